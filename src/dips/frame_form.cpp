#include "dips/frame_form.h"

#include <charconv>
#include <cstring>

#include "blocks/iocom.h"
#include "dips/diagnostics.h"
#include "dips/program_id.h"
#include "textio/format/field_writers.h"
#include "textio/format/layout.h"
#include "textio/units/units.h"

namespace kvx::diag {

namespace {

// The longest frame written in one step; a longer one is written by lines.
constexpr std::size_t kFrameRoom = 4096;
// The most a place takes: a signed 32-bit number, f7.1 (stored as 8 bytes),
// es10.3.
constexpr std::size_t kPlaceRoom = 16;

bool has_place(FrameLine::Kind kind) { return kind != FrameLine::Kind::text; }

// The record number as i5 writes it: right-aligned in five columns, whole
// when longer.
char* put_number(char* p, std::int32_t number) {
  char digits[12];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  const auto len = static_cast<std::size_t>(end - digits);
  const std::size_t pad = len < 5 ? 5 - len : 0;
  std::memset(p, ' ', pad);
  std::memcpy(p + pad, digits, len);
  return p + pad + len;
}

// A value by a layout of one field (the rare values and es10.3).
char* put_by_layout(char* p, const Layout& layout, float v) {
  static std::string field;
  const Item items[] = {Item(v)};
  format_layout(field, layout, items);
  const std::size_t n = field.size() - 1;  // without the line feed
  std::memcpy(p, field.data(), n);
  return p + n;
}

char* put_value(char* p, FrameLine::Kind kind, const FrameValue& v) {
  switch (kind) {
    case FrameLine::Kind::letter:
      *p = v.letter;
      return p + 1;
    case FrameLine::Kind::value: {
      std::uint64_t x;
      if (fixed_1_common(v.value, 7, x)) {
        std::memcpy(p, &x, 8);
        return p + 7;
      }
      static const Layout f7{"(f7.1)"};
      return put_by_layout(p, f7, v.value);
    }
    case FrameLine::Kind::sci: {
      static const Layout es{"(es10.3)"};
      return put_by_layout(p, es, v.value);
    }
    case FrameLine::Kind::text:
      break;
  }
  return p;
}

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

void write_screen(std::string_view text) {
  take_branch(write_lines(iocom.istdout, text), no_branch, Stmt::write, iocom.istdout);
}

}  // namespace

FrameForm::FrameForm(FrameKind kind, std::string_view comment,
                     std::initializer_list<FrameLine> lines)
    : kind_(kind), comment_(comment), lines_(lines) {
  for (const FrameLine& line : lines_) places_ += has_place(line.kind) ? 1 : 0;
}

namespace {

// The value of place i, or the default when the caller gave fewer.
FrameValue value_at(std::initializer_list<FrameValue> values, std::size_t i) {
  return i < values.size() ? values.begin()[i] : FrameValue(0.0f);
}

}  // namespace

void FrameForm::build() const {
  // The head, the record-number line up to its number, then each line: its
  // text up to its place, and after the place the rest of it; the error's
  // closing line after the last.
  std::string piece(frame_head_text(kind_, korvandelix_id));
  piece += " while reading data nb ";
  pieces_.push_back(std::move(piece));
  piece.clear();
  for (const FrameLine& line : lines_) {
    if (!has_place(line.kind)) {
      piece += "\n ";
      piece += line.text;
      continue;
    }
    piece += "\n ";
    piece += line.text;
    piece += ' ';
    pieces_.push_back(std::move(piece));
    piece.clear();
    if (line.kind == FrameLine::Kind::sci) {
      piece += ' ';
      piece += line.closing;
    }
  }
  piece += '\n';
  if (kind_ == FrameKind::error) piece += " ===> NO CONVERSION\n";
  pieces_.push_back(std::move(piece));
  for (const std::string& each : pieces_) room_ += each.size() + kPlaceRoom;
  built_ = true;
}

RecordOutcome FrameForm::write(DipRecord& rec, std::int32_t nread,
                               std::initializer_list<FrameValue> values) const {
  if (!built_) build();
  // One text to one unit, the tail in it: else line by line.
  if (iocom.ierrout != iocom.istdout || frame_tail_waits()) {
    return write_by_lines(rec, nread, values);
  }
  if (ending_pause_ != iocom.lpause || ending_commands_ != iocom.lcmdopen || ending_.empty()) {
    // The last piece with the tail, for this state of the tail's texts.
    std::string_view prompt, closing;
    frame_tail_text(kind_, prompt, closing);
    ending_.assign(pieces_.back()).append(prompt).append(closing);
    ending_pause_ = iocom.lpause;
    ending_commands_ = iocom.lcmdopen;
  }
  if (room_ + ending_.size() > kFrameRoom) return write_by_lines(rec, nread, values);
  rec.comment = comment_;
  char text[kFrameRoom];
  // The pieces, the last one with the tail.
  const std::size_t last = pieces_.size() - 1;
  const auto piece = [&](std::size_t i) {
    return i == last ? std::string_view(ending_) : std::string_view(pieces_[i]);
  };
  char* p = put(text, pieces_[0]);
  p = put_number(p, nread);
  p = put(p, piece(1));
  std::size_t next = 2;
  for (const FrameLine& line : lines_) {
    if (!has_place(line.kind)) continue;
    p = put_value(p, line.kind, value_at(values, next - 2));
    p = put(p, piece(next++));
  }
  write_screen(std::string_view(text, static_cast<std::size_t>(p - text)));
  return kind_ == FrameKind::error ? RecordOutcome::rejected : RecordOutcome::converted;
}

RecordOutcome FrameForm::write_by_lines(DipRecord& rec, std::int32_t nread,
                                        std::initializer_list<FrameValue> values) const {
  if (kind_ == FrameKind::error) {
    open_error(rec, comment_, nread);
  } else {
    open_warning(rec, comment_, nread);
  }
  std::size_t i = 0;
  for (const FrameLine& line : lines_) {
    switch (line.kind) {
      case FrameLine::Kind::text:
        text_line(line.text);
        break;
      case FrameLine::Kind::letter:
        letter_line(line.text, value_at(values, i++).letter);
        break;
      case FrameLine::Kind::value:
        value_line(line.text, value_at(values, i++).value);
        break;
      case FrameLine::Kind::sci:
        sci_line(line.text, value_at(values, i++).value, line.closing);
        break;
    }
  }
  if (kind_ == FrameKind::error) return close_error();
  close_warning();
  return RecordOutcome::converted;
}

}  // namespace kvx::diag
