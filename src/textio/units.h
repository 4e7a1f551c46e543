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

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "textio/fixed_text.h"
#include "textio/io_status.h"

namespace kvx {

inline constexpr int stderr_unit = 0;
inline constexpr int keyboard_unit = 5;
inline constexpr int screen_unit = 6;

// Size of the blocks read from a file or standard input, and of the output
// buffer of a file unit.
inline constexpr std::size_t read_block_size = 65536;
inline constexpr std::size_t file_buffer_size = 8192;

// The longest line read_line delivers, counted after tab expansion: 16 MiB.
// It bounds the memory of a run whatever the input (/dev/zero, a sparse
// file, a file of tabs).
inline constexpr std::size_t max_line_length = std::size_t{16} << 20;

// Connects unit to a file. status is "old" (the file must exist) or "new"
// (the file must not exist; it is created with rights 664 less the umask),
// compared without regard to case and trailing blanks.
//   name empty (no characters): the user chooses the file with the file
//     chooser; `suggested` is the name it offers (Return keeps it).
//   name of blanks only: error 10014.
//   "new" on an existing file: error 10032, the file is left untouched.
//   "old": the file is opened for reading only (a FIFO or /dev/stdin works);
//     a folder is EISDIR.
//   "new" on a file that a connected unit has open (same device and inode,
//     by any name): error 10062, nothing is touched.
//   any other status word: EINVAL.
// A file the chooser was allowed to replace is removed and created anew only
// when it is a regular file; a device, FIFO or link is written as it is.
// A unit already connected is closed first. The outcome is returned as is;
// the caller applies its branches.
IoStatus open_unit(int unit, std::string_view name, std::string_view status,
                   std::string_view suggested = {});

// Writes out what is buffered and disconnects the unit; the file stays.
// Closing a unit that is not connected does nothing.
IoStatus close_unit(int unit);

// Puts the full name of the unit's file into field (left-aligned, cut or
// padded). A unit that is not connected leaves the field unchanged.
IoStatus unit_file_name(int unit, FixedText& field);

// Reads the next line of the unit into line (without its line feed).
IoStatus read_line(int unit, std::string& line);

// Appends line and a line feed to the unit. A write that fails on a file
// cuts the file back to its last whole line; nothing more is written to it.
IoStatus write_line(int unit, std::string_view line);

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

// The full name of the file that the last open_unit tried to open, whether
// the open succeeded or not, also a folder or an existing file that the user
// refused in the file chooser; empty when the chooser was cancelled. A
// dialogue that reports a failed open shows this name.
std::string_view attempted_file_name();

// Closes every unit, writing out buffered output; errors are ignored. Used at
// every end of the program.
void close_all_units();

// Writes out the buffered lines of every file unit and nothing else: no
// memory is freed and the table is not changed. For a signal handler that
// ends the process while the program waits for input.
void write_out_files_now();

// The two normal ends of the program: close all units, exit with status 0,
// write nothing.
[[noreturn]] void stop_program();
[[noreturn]] void end_program();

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
// calls back. Every member behaves as the POSIX call of the same name.
struct SystemCalls {
  ssize_t (*read)(int fd, void* buf, std::size_t n);
  ssize_t (*write)(int fd, const void* buf, std::size_t n);
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
};
SystemCalls& system_calls();
void reset_system_calls();

}  // namespace kvx
