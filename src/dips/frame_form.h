// The error and warning frames of the records, each pre-built once as text
// with places for its numbers: the frame's head, the record-number line,
// its message lines, "===> NO CONVERSION" for an error, and at write time
// the tail. Writing a frame fills in the record number and the values and
// writes the whole frame in one step.
//
//   static const FrameForm form(FrameKind::warning, "horizontal plane",
//                               {text("horizontal plane"), value("1st dip ="),
//                                value("2nd dip =")});
//   form.write(rec, nread, {rec.dipa1, rec.dipa2});
//
// Measured against every frame written by lines (write_by_lines), 100k
// records of bench/whole_run.sh's files, callgrind: 1888 -> 1689
// instructions per record (alphanumerical, a frame every 14th record), 2170
// -> 1774 (numerical, a frame every 7th).
//
// The bytes are those of the frame written line by line (write_by_lines:
// the frame routines and each line by its layout, diagnostics.h), which
// tests/dips/frame_form_test.cpp compares with them. A frame whose head and
// lines go to two units, or whose tail waits for the keyboard, is written by
// parts in the same order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/frames.h"
#include "dips/dip_record.h"

namespace kvx::diag {

// One message line of a frame, after its record-number line:
//   text    " <text>"                          "(3(1x,a))"
//   letter  " <text> <letter>"                 "(3(1x,a))"
//   value   " <text> <value in f7.1>"          "(1x,a,1x,f7.1)"
//   sci     " <text> <value in es10.3> <closing>"  "(1x,a,1x,es10.3,1x,a)"
struct FrameLine {
  enum class Kind : std::uint8_t { text, letter, value, sci };
  Kind kind = Kind::text;
  std::string_view text;
  std::string_view closing = {};
};
constexpr FrameLine text(std::string_view t) { return {FrameLine::Kind::text, t}; }
constexpr FrameLine letter(std::string_view t) { return {FrameLine::Kind::letter, t}; }
constexpr FrameLine value(std::string_view t) { return {FrameLine::Kind::value, t}; }
constexpr FrameLine sci(std::string_view t, std::string_view closing) {
  return {FrameLine::Kind::sci, t, closing};
}

// The value of a line with a place: a real, or a letter.
struct FrameValue {
  FrameValue(float v) : value(v) {}
  FrameValue(char c) : letter(c) {}
  float value = 0.0f;
  char letter = ' ';
};

class FrameForm {
 public:
  // comment: what the record's comment becomes (the frame's title). The
  // lines' texts must outlive the form: the program's are literals.
  FrameForm(FrameKind kind, std::string_view comment, std::initializer_list<FrameLine> lines);

  // The number of its lines with places (all but the text lines).
  std::size_t places() const { return places_; }

  // Sets rec's comment and writes the frame of record nread with the
  // values of its lines with places, in their order (as many as places();
  // a missing one is taken as 0 or a blank). An error frame gives rejected,
  // a warning converted.
  RecordOutcome write(DipRecord& rec, std::int32_t nread,
                      std::initializer_list<FrameValue> values) const;
  // The same, line by line through the frame routines and the layouts.
  RecordOutcome write_by_lines(DipRecord& rec, std::int32_t nread,
                               std::initializer_list<FrameValue> values) const;

 private:
  // The pre-built text: pieces between the places, built at the first write
  // (the head needs the frame routines' texts).
  void build() const;

  FrameKind kind_;
  std::string comment_;
  std::vector<FrameLine> lines_;  // their texts outlive the form (literals)
  std::size_t places_ = 0;
  mutable std::vector<std::string> pieces_;  // before the number, after each place
  mutable std::size_t room_ = 0;             // of the pieces and the places
  mutable bool built_ = false;
  // The last piece and the tail, for the state of the tail's texts it was
  // built for.
  mutable std::string ending_;
  mutable std::int32_t ending_pause_ = 0;
  mutable std::int32_t ending_commands_ = 0;
};

}  // namespace kvx::diag
