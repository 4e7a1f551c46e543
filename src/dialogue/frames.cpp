#include "dialogue/frames.h"

#include <string>

#include "dialogue/iocom.h"
#include "textio/fixed_text.h"
#include "textio/io_status.h"
#include "textio/layout.h"
#include "textio/units.h"

namespace kvx {
namespace {

// The frame layouts, parsed once on first use.
struct FrameLayouts {
  Layout at_line{"(1x,50('@'))"};
  Layout title_line{"(1x,a33,1x,a5,1x,a10)"};
  Layout at_equals_line{"(1x,1('@'),49('='))"};
  Layout star_line{"(1x,50('*'))"};
  Layout star_middle{"(1x,'***',19x,a6,19x,'***')"};
  Layout star_name{"(1x,'***',10x,'subroutine ',a13,10x,'***')"};
  Layout star_end{"(1x,'***',17x,a10,17x,'***')"};
  Layout slash_line{"(1x,50('/'))"};
  Layout slash_name{"(1x,'///',10x,'subroutine ',a13,10x,'///')"};
  Layout slash_warning{"(1x,'///',18x,a8,18x,'///')"};
  Layout slash_end{"(1x,'///',16x,a12,16x,'///')"};
  Layout prompt{"(5(1x,a))"};
  Layout whole_line{"(a)"};
};

const FrameLayouts& layouts() {
  static const FrameLayouts k;
  return k;
}

// The three head lines of a menu frame. The title is the kind text and the
// whole name, cut or padded to 33; the version label is "v" and the trimmed
// version, cut to 6 and stripped of trailing blanks, shown in 5 columns.
//   " 8.0" -> " v8.0";  "12.345" -> "v12.3" (the sixth character is lost).
void menu_head(std::string_view kind, const RoutineId& id) {
  const FrameLayouts& k = layouts();
  const std::string title = fit(std::string(kind).append(id.name), 33);
  const std::string label = fit(std::string("v").append(trimmed(id.vers)), 6);
  write_layout(iocom.istdout, k.at_line, {});
  write_layout(iocom.istdout, k.title_line, {Item(title), Item(trimmed(label)), Item(id.date)});
  write_layout(iocom.istdout, k.at_equals_line, {});
}

// Waits for Return on the error input unit when pausing is on. Whatever the
// line holds is ignored. A read error asks again; once the keyboard input has
// ended no Return can come, so the wait ends and the frame is closed all the
// same.
void wait_for_return() {
  if (iocom.lpause == 0) return;
  const FrameLayouts& k = layouts();
  for (;;) {
    write_layout(iocom.ierrout, k.prompt,
                 {Item(iocom.lcmdopen != 0 ? "===> HIT RETURN TO RESUME COMMANDS"
                                           : "===> HIT RETURN TO CONTINUE")});
    FixedText answer(1);
    const IoStatus status = read_layout(iocom.ierrin, k.whole_line, answer, err_branch);
    if (status.ok()) return;
    if (status.is_error() && status.number == ioerr::past_end_of_file) return;
  }
}

}  // namespace

void mainmenuhead(const RoutineId& id) { menu_head("@ main program ", id); }

void submenuhead(const RoutineId& id) { menu_head("@ subroutine ", id); }

void menutail() { write_layout(iocom.istdout, layouts().at_line, {}); }

void errorhead(const RoutineId& id) {
  const FrameLayouts& k = layouts();
  const int unit = iocom.ierrout;
  write_layout(unit, k.star_line, {});
  write_layout(unit, k.star_line, {});
  write_layout(unit, k.star_middle, {Item(" ")});
  write_layout(unit, k.star_name, {Item(id.name)});
  write_layout(unit, k.star_middle, {Item("ERROR ")});
  write_layout(unit, k.star_middle, {Item(" ")});
  write_layout(unit, k.star_line, {});
  write_layout(unit, k.star_line, {});
}

void errortail00() {
  wait_for_return();
  const FrameLayouts& k = layouts();
  const int unit = iocom.ierrout;
  write_layout(unit, k.star_line, {});
  write_layout(unit, k.star_end, {Item("ERROR END ")});
  write_layout(unit, k.star_line, {});
}

void warninghead(const RoutineId& id) {
  const FrameLayouts& k = layouts();
  const int unit = iocom.ierrout;
  write_layout(unit, k.slash_line, {});
  write_layout(unit, k.slash_name, {Item(id.name)});
  write_layout(unit, k.slash_warning, {Item("WARNING ")});
  write_layout(unit, k.slash_line, {});
}

void warningtail00() {
  wait_for_return();
  const FrameLayouts& k = layouts();
  const int unit = iocom.ierrout;
  write_layout(unit, k.slash_line, {});
  write_layout(unit, k.slash_end, {Item("WARNING END ")});
  write_layout(unit, k.slash_line, {});
}

}  // namespace kvx
