// The keyboard unit at a terminal: its lines come from the line editor, with
// the question on the screen above the edited line.
#include "textio/terminal/line_editor.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx::unit_detail {

namespace {

// The last line written to the screen on a terminal (kept in its scratch
// text): the question above an edited line, drawn again after a stop.
std::string_view last_screen_line() {
  const Unit* u = find_unit(screen_unit);
  if (u == nullptr || !u->immediate || u->scratch.empty()) return {};
  std::string_view last = u->scratch;
  if (last.back() == '\n') last.remove_suffix(1);
  return last;
}

}  // namespace

// What the screen and standard error hold is written out first, so the
// prompt line shows above the edited line.
IoStatus read_edited_line(std::string& line, std::string& scratch) {
  scratch.clear();
  for (const int shown : {screen_unit, stderr_unit}) {
    if (Unit* u = find_unit(shown)) flush_unit(*u);
  }
  switch (edit_line(line, last_screen_line())) {
    case EditedLine::interrupted:
      end_on_interrupt();
    case EditedLine::end_of_input:
      return IoStatus::end_of_file();
    case EditedLine::line:
      break;
  }
  if (line.size() > max_line_length) {
    std::string().swap(line);
    return IoStatus::failed(ioerr::line_too_long);
  }
  if (line.find_first_of("\r\t") != std::string::npos) {
    if (!append_clean(scratch, line.data(), line.size())) {
      line.clear();
      return IoStatus::failed(ioerr::line_too_long);
    }
    line.swap(scratch);
  }
  return IoStatus::success();
}

}  // namespace kvx::unit_detail
