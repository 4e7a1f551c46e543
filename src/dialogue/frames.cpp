#include "dialogue/frames.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "blocks/iocom.h"
#include "textio/base/fixed_text.h"
#include "textio/base/io_status.h"
#include "textio/format/layout.h"
#include "textio/terminal/line_editor.h"
#include "textio/units/units.h"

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

// A frame line whose items do not change from frame to frame, built from its
// layout once and then written as it is: the same bytes as writing the
// layout with the items each time. The line of a routine name is built again
// when another name comes.
class KeptLine {
 public:
  void write(int unit, const Layout& layout, std::string_view item) {
    if (!built_ || item != item_) {
      item_.assign(item);
      build(layout, {Item(item_)});
    }
    put(unit);
  }
  void write(int unit, const Layout& layout) {
    if (!built_) build(layout, {});
    put(unit);
  }

 private:
  void build(const Layout& layout, std::initializer_list<Item> items) {
    format_layout(text_, layout, std::span<const Item>(items.begin(), items.size()));
    text_.pop_back();  // the line feed: these layouts make one line
    built_ = true;
  }
  void put(int unit) const { take_branch(write_line(unit, text_), no_branch, Stmt::write, unit); }

  std::string text_;
  std::string item_;
  bool built_ = false;
};

// The lines of the error and warning frames.
struct KeptLines {
  KeptLine star_line, star_blank, star_name, star_error, star_end;
  KeptLine slash_line, slash_name, slash_warning, slash_end;
  KeptLine prompt_continue, prompt_commands;
};

KeptLines& kept() {
  static KeptLines k;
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
  const EditingHistory history(HistoryKind::other);  // not an answer to keep
  for (;;) {
    if (iocom.lcmdopen != 0) {
      kept().prompt_commands.write(iocom.ierrout, k.prompt, "===> HIT RETURN TO RESUME COMMANDS");
    } else {
      kept().prompt_continue.write(iocom.ierrout, k.prompt, "===> HIT RETURN TO CONTINUE");
    }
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
  KeptLines& l = kept();
  const int unit = iocom.ierrout;
  l.star_line.write(unit, k.star_line);
  l.star_line.write(unit, k.star_line);
  l.star_blank.write(unit, k.star_middle, " ");
  l.star_name.write(unit, k.star_name, id.name);
  l.star_error.write(unit, k.star_middle, "ERROR ");
  l.star_blank.write(unit, k.star_middle, " ");
  l.star_line.write(unit, k.star_line);
  l.star_line.write(unit, k.star_line);
}

void errortail00() {
  wait_for_return();
  const FrameLayouts& k = layouts();
  KeptLines& l = kept();
  const int unit = iocom.ierrout;
  l.star_line.write(unit, k.star_line);
  l.star_end.write(unit, k.star_end, "ERROR END ");
  l.star_line.write(unit, k.star_line);
}

void warninghead(const RoutineId& id) {
  const FrameLayouts& k = layouts();
  KeptLines& l = kept();
  const int unit = iocom.ierrout;
  l.slash_line.write(unit, k.slash_line);
  l.slash_name.write(unit, k.slash_name, id.name);
  l.slash_warning.write(unit, k.slash_warning, "WARNING ");
  l.slash_line.write(unit, k.slash_line);
}

void warningtail00() {
  wait_for_return();
  const FrameLayouts& k = layouts();
  KeptLines& l = kept();
  const int unit = iocom.ierrout;
  l.slash_line.write(unit, k.slash_line);
  l.slash_end.write(unit, k.slash_end, "WARNING END ");
  l.slash_line.write(unit, k.slash_line);
}

}  // namespace kvx
