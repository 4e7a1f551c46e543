// The system calls the units go through, and the seams by which a test puts
// a unit on text in memory or makes a standard stream act as a terminal.
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx {

using unit_detail::find_unit;
using unit_detail::table;
using unit_detail::Unit;

namespace {

ssize_t sys_read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t sys_write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
// open is variadic in C, so its address does not fit the three-argument member; this wrapper gives
// it that type.
int sys_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int sys_close(int fd) { return ::close(fd); }
int sys_ppoll(pollfd* fds, nfds_t n, const timespec* timeout, const sigset_t* mask) {
  return ::ppoll(fds, n, timeout, mask);
}

constexpr SystemCalls kOrdinaryCalls{sys_read, sys_write, sys_open, sys_close, sys_ppoll};

}  // namespace

SystemCalls& system_calls() {
  // Plain function pointers need no destruction, so the table's destructor can still close units
  // through them at exit.
  static SystemCalls calls = kOrdinaryCalls;
  return calls;
}

void reset_system_calls() { system_calls() = kOrdinaryCalls; }

void connect_unit_to_text(int unit, std::string text) {
  // Closing writes out the old unit's text and empties the cache of recent pointers; fd then stays
  // -1, so reading ends where the text does.
  close_unit(unit);
  Unit u;
  u.capture = true;
  u.readable = true;
  u.writable = true;
  // The size is taken before the move empties text.
  u.in_end = text.size();
  u.in = std::move(text);
  table().units[unit] = std::move(u);
}

void connect_unit_to_capture(int unit) { connect_unit_to_text(unit, {}); }

std::string take_captured(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->capture) return {};
  return std::exchange(u->out, {});
}

void treat_stream_as_terminal(int unit, bool terminal) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->stream) return;
  if (!terminal) unit_detail::flush_unit(*u);
  u->tty = terminal;
  u->immediate = terminal && u->writable;
  // While at_end is set, refill answers 0 without a read; clearing it lets the next read ask the
  // descriptor again.
  u->at_end = false;
}

void reset_unit_table() {
  // Closing comes first, so text still buffered goes out through any replaced calls.
  close_all_units();
  reset_system_calls();
  unit_detail::connect_terminals(table().units);
}

}  // namespace kvx
