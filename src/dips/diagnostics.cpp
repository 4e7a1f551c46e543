#include "dips/diagnostics.h"

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dips/program_id.h"
#include "textio/layout.h"

namespace kvx::diag {

namespace {

const Layout& record_layout() {
  static const Layout kR{"(1x,a,1x,i5,1x,a)"};
  return kR;
}
const Layout& text_layout() {
  static const Layout kT{"(3(1x,a))"};
  return kT;
}

void record_line(std::int32_t nread) {
  write_layout(iocom.istdout, record_layout(), {Item("while reading data nb"), Item(nread)});
}

}  // namespace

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

void value_line(std::string_view text, float value) {
  static const Layout kV{"(1x,a,1x,f7.1)"};
  write_layout(iocom.istdout, kV, {Item(text), Item(value)});
}

void sci_line(std::string_view text, float value, std::string_view closing) {
  static const Layout kM{"(1x,a,1x,es10.3,1x,a)"};
  write_layout(iocom.istdout, kM, {Item(text), Item(value), Item(closing)});
}

}  // namespace kvx::diag
