// The unit table behind textio/units/units.h, shared by the files of the unit
// layer and by nothing else:
//   unit_table.cpp     the table, the standard streams, disconnecting, the
//                      close of every unit
//   unit_open.cpp      opening rules (status words, replacing, refusals)
//   unit_write.cpp     buffered writes of file units, cut back to the last
//                      whole line when a write fails
//   unit_streams.cpp   standard output and standard error: lines at once on
//                      a terminal, else collected in their order
//   unit_read.cpp      line reading (blocks, line rules, waits for input)
//   unit_keyboard.cpp  the keyboard at a terminal: lines from the editor
//   program_end.cpp    branches, and every end of the program
//   unit_seams.cpp     the system-call seam and the test seams
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

#include "textio/base/io_status.h"

namespace kvx::unit_detail {

// One connected unit. A unit reads from a file descriptor (fd >= 0) or, for a
// memory unit (fd < 0), from the text held in `in`; it writes to the
// descriptor or, when `capture` is set, into `out`.
struct Unit {
  int fd = -1;
  bool owns_fd = false;    // a file opened by open_unit; closed with the unit
  bool immediate = false;  // terminal: every line written at once
  bool stream = false;     // 0, 5 or 6 on the process's own standard stream
  bool tty = false;        // a stream that is a terminal
  bool at_end = false;     // a stream, not a terminal, whose input has ended
  bool capture = false;    // memory unit: writes collected in `out`
  bool discard = false;    // a memory unit whose writes are dropped
  bool readable = false;
  bool writable = false;
  bool write_through = false;  // a file whose every line is written at once
  bool skip_line = false;      // the rest of an over-long line is still to come
  bool broken = false;         // a write failed: the file was cut back, nothing more goes
  int held_error = 0;  // that failure, met before a wait for an answer: the next statement's
  std::string name;

  std::string in;  // read buffer (a block of the file, or the whole text)
  std::size_t in_pos = 0;
  std::size_t in_end = 0;

  std::string out;      // file output waiting to be written, or captured text
  std::string scratch;  // reused for terminal lines

  // Of a file unit: the bytes written to it so far, and where its last whole
  // line ends (the file is cut back there when a write fails).
  off_t written = 0;
  off_t whole = 0;

  // Of a unit that counts its lines (count_unit_lines): the line feeds of
  // the blocks read before the one in `in`, whether the last of those
  // blocks ended inside a line, and the line feeds of the block in `in`
  // counted so far (up to counted_to).
  bool count_lines = false;
  bool block_ended_in_line = false;
  std::int64_t lines_before = 0;
  std::int64_t counted = 0;
  std::size_t counted_to = 0;
};

// Units 0, 5 and 6 on the process's standard streams.
void connect_terminals(std::map<int, Unit>& units);

// The unit table. On a return from main without end_program the files are
// still closed with their buffers written out.
struct UnitTable {
  std::map<int, Unit> units;
  // The units of small numbers as found in the map, filled as they are
  // looked up; emptied whenever a unit leaves the map (map entries never
  // move while they stay).
  static constexpr int kRecent = 128;
  std::array<Unit*, kRecent> recent{};
  UnitTable() { connect_terminals(units); }
  ~UnitTable();
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;
};

inline UnitTable& table() {
  static UnitTable t;
  return t;
}

// The connected unit of that number, or null. Every statement starts here,
// so it stays inline.
inline Unit* find_unit(int unit) {
  UnitTable& t = table();
  const bool small = unit >= 0 && unit < UnitTable::kRecent;
  if (small) {
    if (Unit* u = t.recent[static_cast<std::size_t>(unit)]) return u;
  }
  const auto it = t.units.find(unit);
  if (it == t.units.end()) return nullptr;
  if (small) t.recent[static_cast<std::size_t>(unit)] = &it->second;
  return &it->second;
}

// Takes the unit out of the table (after disconnect).
void erase_unit(int unit);

// Disconnects u; buffered output is written first. Returns the first failure.
IoStatus disconnect(Unit& u);

// Writes all n bytes through the system-call seam. `done` tells how many
// were written, also when the write fails.
IoStatus write_all(int fd, const char* data, std::size_t n, std::size_t& done);

// Writes out what a unit holds (nothing for a memory unit).
IoStatus flush_unit(Unit& u);

// Writes out what every file unit holds, before the program waits for an
// answer: the lines written before a question are then in their files
// whatever signals come during the wait (a second one ends the process from
// its handler, with no time to write them). A failure is held by its unit
// and reported by the unit's next statement, as if met there.
void flush_files();

// Appends text to the screen or standard error unit (a standard stream that
// writes), with a line feed after it when line_feed is set (else the text
// ends with its own): at once on a terminal, else collected behind the other
// stream's lines.
IoStatus append_stream_text(int unit, Unit& u, std::string_view text, bool line_feed);

// Writes out what the screen and standard error units hold, so that the
// text stands in its place before the program waits for the keyboard or
// ends. A failure ends the program as the output statement that wrote the
// text would have: a report naming WRITE on that unit, status 255.
void flush_streams();

// Appends n characters to line, dropping carriage returns and expanding tabs
// to the next multiple of 8 (columns counted from 0 in the resulting line):
// "16\tx" -> "16      x". False, with line left somewhere below the limit,
// when the line would grow beyond max_line_length.
bool append_clean(std::string& line, const char* data, std::size_t n);

// A keyboard line from the line editor (see unit_keyboard.cpp).
IoStatus read_edited_line(std::string& line, std::string& scratch);

}  // namespace kvx::unit_detail
