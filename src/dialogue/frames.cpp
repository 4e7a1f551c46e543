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
// layout with the items each time.
class KeptLine {
 public:
  // The line with its line feed.
  std::string_view text(const Layout& layout, std::string_view item) {
    if (!built_) {
      const Item items[] = {Item(item)};
      format_layout(text_, layout, items);
      built_ = true;
    }
    return text_;
  }
  void write(int unit, const Layout& layout, std::string_view item) {
    take_branch(write_lines(unit, text(layout, item)), no_branch, Stmt::write, unit);
  }

 private:
  std::string text_;
  bool built_ = false;
};

// The lines of a frame's head or tail, built from their layouts once and
// written as one text (write_lines): the same bytes as writing each layout
// with its items, in one write instead of one a line. The head of another
// routine name is built again. The record frames of the dip program take
// the same texts into their own (frame_head_text, frame_tail_text).
class KeptBlock {
 public:
  // Writes the block, built by build(text) when first written and whenever
  // key differs from the key it was built for.
  template <class Build>
  std::string_view text(std::string_view key, Build&& build) {
    if (!built_ || key != key_) {
      key_.assign(key);
      text_.clear();
      build(text_);
      built_ = true;
    }
    return text_;
  }
  template <class Build>
  void write(int unit, std::string_view key, Build&& build) {
    take_branch(write_lines(unit, text(key, build)), no_branch, Stmt::write, unit);
  }

 private:
  std::string text_;
  std::string key_;
  bool built_ = false;
};

// Appends the lines of a layout with its items to text.
void add_lines(std::string& text, const Layout& layout, std::initializer_list<Item> items = {}) {
  std::string lines;
  format_layout(lines, layout, std::span<const Item>(items.begin(), items.size()));
  text += lines;
}

// The heads and tails of the error and warning frames, and the prompts.
struct KeptLines {
  KeptBlock error_head, error_tail, warning_head, warning_tail;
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
// The prompt of the tails, with its line feed.
std::string_view prompt_text() {
  const FrameLayouts& k = layouts();
  if (iocom.lcmdopen != 0) {
    return kept().prompt_commands.text(k.prompt, "===> HIT RETURN TO RESUME COMMANDS");
  }
  return kept().prompt_continue.text(k.prompt, "===> HIT RETURN TO CONTINUE");
}

void wait_for_return() {
  if (iocom.lpause == 0) return;
  const FrameLayouts& k = layouts();
  const EditingHistory history(HistoryKind::other);  // not an answer to keep
  for (;;) {
    take_branch(write_lines(iocom.ierrout, prompt_text()), no_branch, Stmt::write, iocom.ierrout);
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

namespace {

std::string_view error_head(const RoutineId& id) {
  return kept().error_head.text(id.name, [&](std::string& text) {
    const FrameLayouts& k = layouts();
    add_lines(text, k.star_line);
    add_lines(text, k.star_line);
    add_lines(text, k.star_middle, {" "});
    add_lines(text, k.star_name, {id.name});
    add_lines(text, k.star_middle, {"ERROR "});
    add_lines(text, k.star_middle, {" "});
    add_lines(text, k.star_line);
    add_lines(text, k.star_line);
  });
}

std::string_view error_tail() {
  return kept().error_tail.text({}, [](std::string& text) {
    const FrameLayouts& k = layouts();
    add_lines(text, k.star_line);
    add_lines(text, k.star_end, {"ERROR END "});
    add_lines(text, k.star_line);
  });
}

std::string_view warning_head(const RoutineId& id) {
  return kept().warning_head.text(id.name, [&](std::string& text) {
    const FrameLayouts& k = layouts();
    add_lines(text, k.slash_line);
    add_lines(text, k.slash_name, {id.name});
    add_lines(text, k.slash_warning, {"WARNING "});
    add_lines(text, k.slash_line);
  });
}

std::string_view warning_tail() {
  return kept().warning_tail.text({}, [](std::string& text) {
    const FrameLayouts& k = layouts();
    add_lines(text, k.slash_line);
    add_lines(text, k.slash_end, {"WARNING END "});
    add_lines(text, k.slash_line);
  });
}

void write_frame_lines(std::string_view text) {
  take_branch(write_lines(iocom.ierrout, text), no_branch, Stmt::write, iocom.ierrout);
}

}  // namespace

void errorhead(const RoutineId& id) { write_frame_lines(error_head(id)); }

void errortail00() {
  wait_for_return();
  write_frame_lines(error_tail());
}

void warninghead(const RoutineId& id) { write_frame_lines(warning_head(id)); }

void warningtail00() {
  wait_for_return();
  write_frame_lines(warning_tail());
}

std::string_view frame_head_text(FrameKind kind, const RoutineId& id) {
  return kind == FrameKind::error ? error_head(id) : warning_head(id);
}

bool frame_tail_waits() { return iocom.lpause != 0 && !input_ended(iocom.ierrin); }

void frame_tail_text(FrameKind kind, std::string_view& prompt, std::string_view& closing) {
  prompt = iocom.lpause != 0 ? prompt_text() : std::string_view();
  closing = kind == FrameKind::error ? error_tail() : warning_tail();
}

}  // namespace kvx
