// Standard output and standard error. On a terminal each line is written as
// soon as it is complete; otherwise the two collect their lines and write
// them out before any wait for the keyboard, before the other of the two is
// written to (so their order stays), when the buffer is full and at every
// end of the program.
#include "textio/terminal/progress_line.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx::unit_detail {

namespace {

// Standard output and standard error collect their lines in a buffer when
// they are not a terminal; see flush_streams for when it is written out.
inline constexpr std::size_t stream_buffer_size = 65536;

}  // namespace

IoStatus append_stream_text(int unit, Unit& u, std::string_view text, bool line_feed) {
  if (u.immediate) {
    if (progress_line_shown()) erase_progress_line();
    u.scratch.assign(text);
    if (line_feed) u.scratch.push_back('\n');
    std::size_t done = 0;
    return write_all(u.fd, u.scratch.data(), u.scratch.size(), done);
  }
  // The other stream's lines go first, to keep the order of the two.
  const int other = unit == screen_unit ? stderr_unit : screen_unit;
  if (Unit* o = find_unit(other); o != nullptr && o->stream && !o->out.empty()) {
    const IoStatus st = flush_unit(*o);
    if (!st.ok()) fail_unhandled(st, Stmt::write, other);
  }
  u.out.append(text);
  if (line_feed) u.out.push_back('\n');
  if (u.out.size() < stream_buffer_size) return IoStatus::success();
  return flush_unit(u);
}

void flush_streams() {
  for (const int number : {screen_unit, stderr_unit}) {
    Unit* u = find_unit(number);
    if (u == nullptr || !u->stream || u->out.empty()) continue;
    const IoStatus st = flush_unit(*u);
    if (!st.ok()) fail_unhandled(st, Stmt::write, number);
  }
}

}  // namespace kvx::unit_detail
