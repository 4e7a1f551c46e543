/*
 * Writes the message lines of the record diagnostics through fixed layouts to iocom.istdout,
 * between a frame head and a frame tail. A diagnostic opens its frame, which also stores the text
 * in the record's comment, then writes its lines and closes the frame with the matching call.
 * Closing an error yields the rejected outcome, while closing a warning leaves the outcome to the
 * caller.
 */
#include "dips/diagnostics.h"

#include <charconv>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dips/program_id.h"
#include "textio/format/layout.h"

namespace kvx::diag {

namespace {

// A number as i5 writes it, right-aligned in five columns, or whole when it
// needs more columns than five.
class NumberField {
 public:
  // The longest 32-bit number, -2147483648, takes 11 characters, so to_chars cannot run out of
  // room and ec needs no test. 7 becomes four blanks and the digit; 123456 gets no padding and
  // stays whole.
  explicit NumberField(std::int32_t n) {
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    const std::size_t len = static_cast<std::size_t>(end - digits);
    const std::size_t pad = len < 5 ? 5 - len : 0;
    for (std::size_t i = 0; i < pad; ++i) text_[i] = ' ';
    for (std::size_t i = 0; i < len; ++i) text_[pad + i] = digits[i];
    size_ = pad + len;
  }
  // The view points into this object, so it must not outlive it; a temporary lasts until the end
  // of the write_layout call it is passed to.
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[16];
  std::size_t size_;
};

// The number goes through a text field, since i5 would print asterisks for 123456.
const Layout& number_layout() {
  static const Layout kR{"(1x,a,1x,a,1x,a)"};
  return kR;
}
const Layout& text_layout() {
  static const Layout kT{"(3(1x,a))"};
  return kT;
}

void record_line(std::int32_t nread) { number_line("while reading data nb", nread); }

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
  record_line(nread);
}

void open_warning(DipRecord& rec, std::string_view text, std::int32_t nread) {
  rec.comment = text;
  warninghead(korvandelix_id);
  record_line(nread);
}

RecordOutcome close_error() {
  text_line("===> NO CONVERSION");
  errortail00();
  return RecordOutcome::rejected;
}

void close_warning() { warningtail00(); }

void text_line(std::string_view text) { write_layout(iocom.istdout, text_layout(), {Item(text)}); }

void letter_line(std::string_view text, char letter) {
  write_layout(iocom.istdout, text_layout(), {Item(text), Item(std::string_view(&letter, 1))});
}

// One decimal in seven columns: 283.5 is written with two blanks before it.
void value_line(std::string_view text, float value) {
  static const Layout kV{"(1x,a,1x,f7.1)"};
  write_layout(iocom.istdout, kV, {Item(text), Item(value)});
}

// The exponent form keeps small values readable: 1e-4 shows as 1.000E-04, where value_line would
// give 0.0.
void sci_line(std::string_view text, float value, std::string_view closing) {
  static const Layout kM{"(1x,a,1x,es10.3,1x,a)"};
  write_layout(iocom.istdout, kM, {Item(text), Item(value), Item(closing)});
}

}  // namespace kvx::diag
