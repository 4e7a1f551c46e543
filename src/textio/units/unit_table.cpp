// The unit table: the standard streams connected at the start, disconnecting
// a unit, and the close of every unit at the ends of the program.
#include "textio/units/unit_table.h"

#include <cerrno>
#include <unistd.h>

#include "textio/terminal/interrupt.h"
#include "textio/terminal/progress_line.h"
#include "textio/terminal/terminal_modes.h"
#include "textio/units/units.h"

namespace kvx {

namespace unit_detail {

namespace {

Unit terminal_unit(int fd, bool reading, const char* name) {
  Unit u;
  u.fd = fd;
  u.stream = true;
  u.tty = ::isatty(fd) == 1;
  u.immediate = !reading && u.tty;
  u.readable = reading;
  u.writable = !reading;
  u.name = name;
  return u;
}

}  // namespace

void connect_terminals(std::map<int, Unit>& units) {
  units[stderr_unit] = terminal_unit(2, false, "/dev/stderr");
  units[keyboard_unit] = terminal_unit(0, true, "/dev/stdin");
  units[screen_unit] = terminal_unit(1, false, "/dev/stdout");
}

UnitTable::~UnitTable() { close_all_units(); }

void erase_unit(int unit) {
  UnitTable& t = table();
  t.recent.fill(nullptr);
  t.units.erase(unit);
}

IoStatus disconnect(Unit& u) {
  IoStatus st = flush_unit(u);
  if (u.owns_fd && u.fd >= 0) {
    unwatch_output_file(u.fd);  // its lines are out: no signal cuts it any more
    if (system_calls().close(u.fd) != 0 && st.ok() && errno != EINTR) {
      st = IoStatus::failed(errno);
    }
  }
  u.fd = -1;
  u.owns_fd = false;
  return st;
}

}  // namespace unit_detail

using unit_detail::find_unit;
using unit_detail::table;
using unit_detail::Unit;

bool unit_connected(int unit) { return find_unit(unit) != nullptr; }

void connect_unit_to_nothing(int unit) {
  close_unit(unit);
  Unit u;
  u.capture = true;
  u.discard = true;
  u.readable = true;
  u.writable = true;
  table().units[unit] = std::move(u);
}

IoStatus close_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IoStatus::success();
  const IoStatus st = unit_detail::disconnect(*u);
  unit_detail::erase_unit(unit);
  return st;
}

void close_all_units() {
  erase_progress_line();
  release_echo();  // held while a progress line was drawn
  unit_detail::UnitTable& t = table();
  // Files first: a screen that no longer drains does not keep them open.
  for (auto& [number, u] : t.units) {
    if (!u.stream) unit_detail::disconnect(u);
  }
  for (auto& [number, u] : t.units) unit_detail::disconnect(u);
  t.recent.fill(nullptr);
  t.units.clear();
}

}  // namespace kvx
