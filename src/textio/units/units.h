// Numbered units: the program's channels to the terminal and to its files.
//
// Units 0 (standard error), 5 (standard input, the keyboard) and 6 (standard
// output, the screen) are connected when the program starts. Other units are
// connected to files by open_unit. A file is a sequential text file of lines
// ended by a line feed.
//
// Line rules (read_line): a carriage return is dropped wherever it stands; a
// tab becomes blanks up to the next column that is a multiple of 8 (columns
// from 0); a line longer than max_line_length (after tab expansion) is a
// read failure (10061), and the next read starts after it; a last line
// without line feed is delivered whole. Terminal output is written as soon as a line is complete;
// file output is collected in 8192-byte blocks. Standard output and standard
// error, when they are not a terminal, collect their lines too and write them
// out before any read of standard input, before the other of the two is
// written to (their order stays), when the buffer is full and at every end of
// the program. Standard input that is not a terminal stays at its end once
// it has met it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "textio/base/fixed_text.h"
#include "textio/base/io_status.h"
#include "textio/terminal/interrupt.h"

namespace kvx {

inline constexpr int stderr_unit = 0;
inline constexpr int keyboard_unit = 5;
inline constexpr int screen_unit = 6;

// Size of the blocks read from a file or standard input, and of the output
// buffer of a file unit.
inline constexpr std::size_t read_block_size = 65536;
inline constexpr std::size_t file_buffer_size = 8192;

// read_line delivers lines up to max_line_length (base/io_status.h).

// Connects unit to the file name (blanks around it dropped). status is "old"
// (the file must exist), "new" (the file must not exist; it is created with
// rights 664 less the umask) or "replace" (as "new", but an existing file is
// replaced: the user agreed to it in the file chooser), compared without
// regard to case and trailing blanks.
//   name empty or of blanks only: error 10014.
//   "new" on an existing file: error 10032, the file is left untouched.
//   "old": the file is opened for reading only (a FIFO or /dev/stdin works);
//     a folder is EISDIR.
//   "new" or "replace" on a file that a connected unit has open (same device
//     and inode, by any name): error 10062, nothing is touched.
//   any other status word: EINVAL.
// "replace" removes and creates anew only a regular file; a device, FIFO or
// link is written as it is. The unit's file name is the full, lexically
// normal path (full_path). A unit already connected is closed first. The
// outcome is returned as is; the caller applies its branches.
IoStatus open_unit(int unit, std::string_view name, std::string_view status);

// True when status is the status word (lower case), as open_unit compares
// them: "OLD  " is "old".
bool is_status(std::string_view status, std::string_view word);

// path made full against the current folder and lexically normalised:
//   "in.txt" (in /home/ana)   -> "/home/ana/in.txt"
//   "/tmp/./a/../b.txt"       -> "/tmp/b.txt"
// An empty string when the current folder cannot be found.
std::string full_path(std::string_view path);

// Connects the unit to nothing: every line written to it is dropped, at
// once (the dialogue's lines in a run that shows none); reading it meets
// the end of the file.
void connect_unit_to_nothing(int unit);

// Writes out what is buffered and disconnects the unit; the file stays.
// Closing a unit that is not connected does nothing.
IoStatus close_unit(int unit);

// Puts the full name of the unit's file into field (left-aligned, cut or
// padded). A unit that is not connected leaves the field unchanged.
IoStatus unit_file_name(int unit, FixedText& field);

// Reads the next line of the unit into line (without its line feed).
IoStatus read_line(int unit, std::string& line);

// True when the next read of the unit meets the end of its input at once:
// standard input that is not a terminal and has met its end, or a memory
// unit read to its end.
bool input_ended(int unit);

// The next line of a file or memory unit when it stands whole in the unit's
// read buffer, for a reader that takes the values of a plain line straight
// from there and then the line, or leaves it to read_line, which reads it
// again by the line rules: the reader must refuse what those rules would
// change (a tab within a value, a carriage return). False, and nothing changes, for a
// standard stream, a unit with output waiting or the rest of an over-long
// line to skip, and a line not whole in the buffer (at the end of a block,
// and the last line without line feed).
// read(context, begin, end) reads the line, end at its line feed, and
// gives true to take it (the next read of the unit starts after it) or
// false to leave it. False also when the line is not there to peek.
using BufferedLineReader = bool (*)(void* context, const char* begin, const char* end);
bool read_buffered_line(int unit, BufferedLineReader read, void* context);

// From now on the unit counts the lines its reading passes (from its
// current block on: called right after open_unit, from the file's start).
void count_unit_lines(int unit);

// The number of the line on which the unit's last read ended, counting from
// 1 (a read that ended on a line feed ended on that line): after a statement
// that read lines 3 and 4 it is 4, also when line 4 is the last and has no
// line feed. 0 before any read, and for a unit that does not count.
std::int64_t unit_line_number(int unit);

// Appends line and a line feed to the unit. A write that fails on a file
// cuts the file back to its last whole line; nothing more is written to it.
IoStatus write_line(int unit, std::string_view line);

// Appends whole lines, each ended by its line feed, as that many write_line
// calls would ("a\nb\n" is the lines a and b), in one step: a frame of
// fixed lines goes out at once. Nothing for an empty text.
IoStatus write_lines(int unit, std::string_view lines);

// From now on every line written to the unit goes to its file at once (what
// is buffered goes now): records typed at the keyboard are not lost when the
// run is cut off.
void set_write_through(int unit);

// True when the unit is connected.
bool unit_connected(int unit);

// How far the reading of a file unit has come, in percent of the file's
// size (0 to 100); false when that is not known: a unit that is not a
// connected regular file, or an empty one.
bool unit_read_percent(int unit, int& percent);

// Closes every unit, writing out buffered output; errors are ignored. Used at
// every end of the program.
void close_all_units();

// The normal end of the program, after its closing and after the stop of the
// file opening dialogue alike: closes all units (buffered output written),
// exits with status 0, writes nothing.
[[noreturn]] void end_program();

// Applies the branch rules to the outcome of a statement. Returns the outcome
// the statement goes on with (ok, end of file for an end-of-file branch, or an
// error for an error branch, 10013 for an end of file that only an error
// branch catches). An outcome without a branch does not return.
IoStatus take_branch(IoStatus status, unsigned branches, Stmt stmt, int unit);

// Ends the program on an outcome that no branch handles: closes every unit,
// writes the three report lines on standard error, exits with status 255.
[[noreturn]] void fail_unhandled(IoStatus status, Stmt stmt, int unit);

// Ends the program when memory runs out (std::bad_alloc): as fail_unhandled,
// the third line naming ALLOCATE.
[[noreturn]] void fail_out_of_memory();

// The end of the run on a signal (see textio/terminal/interrupt.h): closes all units,
// then ends by the signal.
[[noreturn]] void end_on_interrupt();

// A safe point: ends the run when a signal has arrived, else returns.
inline void end_if_interrupted() {
  if (interrupt_requested()) end_on_interrupt();
}

// ---------------------------------------------------------------------------
// Test seams. A test can put a unit on text in memory instead of a stream.

// The unit reads its lines from text (as a file holding exactly that text).
void connect_unit_to_text(int unit, std::string text);
// The unit's writes are collected in memory.
void connect_unit_to_capture(int unit);
// Returns and clears what a capturing unit has collected.
std::string take_captured(int unit);
// Makes a standard stream unit (0, 5 or 6) behave as on a terminal (lines
// written one by one, input never held at its end) or as on a file or pipe.
void treat_stream_as_terminal(int unit, bool terminal);
// Back to the start state: every unit closed, 0, 5 and 6 on the process's
// standard streams.
// Also puts back the ordinary system calls (see system_calls below).
void reset_unit_table();

// The system calls the units go through. A test may replace a member, for
// example a write that fails with ENOSPC on its third call, to see what a
// full disk does; reset_unit_table (or reset_system_calls) puts the ordinary
// calls back. Every member behaves as the POSIX call of the same name; ppoll
// is the wait for input before each read of a unit (see wait_for_input in
// textio/terminal/interrupt.h).
struct SystemCalls {
  ssize_t (*read)(int fd, void* buf, std::size_t n);
  ssize_t (*write)(int fd, const void* buf, std::size_t n);
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  PollCall ppoll;
};
SystemCalls& system_calls();
void reset_system_calls();

}  // namespace kvx
