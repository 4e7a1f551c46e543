#include "dips/diagnostics.h"

#include <charconv>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dips/message_lines.h"
#include "dips/program_id.h"
#include "textio/layout.h"
#include "textio/units.h"

namespace kvx::diag {

namespace {

// A number as i5 writes it, right-aligned in five columns, or whole when it
// needs more columns than five.
class NumberField {
 public:
  explicit NumberField(std::int32_t n) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    const std::size_t len = static_cast<std::size_t>(end - digits);
    const std::size_t pad = len < 5 ? 5 - len : 0;
    for (std::size_t i = 0; i < pad; ++i) text_[i] = ' ';
    for (std::size_t i = 0; i < len; ++i) text_[pad + i] = digits[i];
    size_ = pad + len;
  }
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[16];
  std::size_t size_;
};

const Layout& number_layout() {
  static const Layout kR{"(1x,a,1x,a,1x,a)"};
  return kR;
}
const Layout& text_layout() {
  static const Layout kT{"(3(1x,a))"};
  return kT;
}

// The message lines of the open frame: built straight into one text
// (message_lines.h) and written in one step before the frame's tail, the
// same bytes as a write of each line by its layout. With the frame heads
// and tails written as pre-built blocks (dialogue/frames.cpp), measured
// against the writes line by line, 100k records, callgrind: see
// doc/performance.md (FRAME_GAIN).
struct OpenFrame {
  std::string text;
  bool open = false;
};

OpenFrame& frame() {
  static OpenFrame f;
  return f;
}

void start_frame(std::int32_t nread) {
  OpenFrame& f = frame();
  f.text.clear();
  f.open = true;
  append_number_line(f.text, "while reading data nb", nread);
}

// Writes the message lines of the open frame and closes it.
void end_frame() {
  OpenFrame& f = frame();
  f.open = false;
  take_branch(write_lines(iocom.istdout, f.text), no_branch, Stmt::write, iocom.istdout);
}

}  // namespace

void number_line(std::string_view text, std::int32_t number) {
  write_layout(iocom.istdout, number_layout(), {Item(text), Item(NumberField(number).view())});
}

void number_line(std::string_view text, std::int32_t number, std::string_view closing) {
  write_layout(iocom.istdout, number_layout(),
               {Item(text), Item(NumberField(number).view()), Item(closing)});
}

void open_error(DipRecord& rec, std::string_view text, std::int32_t nread) {
  rec.comment = text;
  errorhead(korvandelix_id);
  start_frame(nread);
}

void open_warning(DipRecord& rec, std::string_view text, std::int32_t nread) {
  rec.comment = text;
  warninghead(korvandelix_id);
  start_frame(nread);
}

RecordOutcome close_error() {
  text_line("===> NO CONVERSION");
  end_frame();
  errortail00();
  return RecordOutcome::rejected;
}

void close_warning() {
  end_frame();
  warningtail00();
}

void text_line(std::string_view text) {
  if (frame().open) return append_text_line(frame().text, text);
  write_layout(iocom.istdout, text_layout(), {Item(text)});
}

void letter_line(std::string_view text, char letter) {
  if (frame().open) return append_letter_line(frame().text, text, letter);
  write_layout(iocom.istdout, text_layout(), {Item(text), Item(std::string_view(&letter, 1))});
}

void value_line(std::string_view text, float value) {
  if (frame().open) return append_value_line(frame().text, text, value);
  static const Layout kV{"(1x,a,1x,f7.1)"};
  write_layout(iocom.istdout, kV, {Item(text), Item(value)});
}

void sci_line(std::string_view text, float value, std::string_view closing) {
  static const Layout kM{"(1x,a,1x,es10.3,1x,a)"};
  if (frame().open) {
    std::string line;
    const Item items[] = {Item(text), Item(value), Item(closing)};
    format_layout(line, kM, items);
    frame().text += line;
    return;
  }
  write_layout(iocom.istdout, kM, {Item(text), Item(value), Item(closing)});
}

}  // namespace kvx::diag
