#include "dips/data_records.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "textio/format/field_writers.h"
#include "textio/format/layout.h"
#include "textio/records/freeform.h"
#include "textio/records/record_reader.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

const Layout& text_lines() {
  static const Layout layout{"(3(1x,a))"};
  return layout;
}

constexpr std::string_view dashes43 = "-------------------------------------------";

std::string_view letter(const DipRecord& rec, int i) { return {&rec.dipda[i], 1}; }

// A letter as written between quotes: an apostrophe doubled, as the reader
// takes it back, any other letter as it is.
std::string_view quoted_letter(const DipRecord& rec, int i) {
  // With the layout's own quotes around it, an apostrophe comes out as four in a row, which reads
  // back as one.
  return rec.dipda[i] == '\'' ? std::string_view("''") : letter(rec, i);
}

}  // namespace

bool read_input_header(int unit, FixedText& title) {
  if (!read_free(unit, {ReadItem(title)}, err_branch).ok()) return false;
  // One character is enough, as the value is dropped; the read only serves to move past the line.
  FixedText column_names(1);
  return read_free(unit, {ReadItem(column_names)}, err_branch).ok();
}

IoStatus read_record(int unit, DataFormat format, DipRecord& rec) {
  if (format == DataFormat::alphanumerical) {
    return read_reals_and_letters(unit, rec.dipa1, rec.dipda[0], rec.dipa2, rec.dipda[1],
                                  err_branch | end_branch);
  }
  return read_four_reals(unit, rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1],
                         err_branch | end_branch);
}

IoStatus write_output_header(int unit, std::string_view title, std::string_view finame,
                             std::string_view cprog, std::string_view csys, std::string_view date,
                             std::string_view time, unsigned branches) {
  static const Layout line1{
      "('''',a,'''',a1,'input file = ',a, 3x, a, 3x, a, 3x, 'Run on ', a10, ' at ', a8)"};
  // The title stands between quotes: an apostrophe in it is written
  // doubled, so the file reads back with the same title.
  IoStatus status;
  if (title.find('\'') == std::string_view::npos) {
    status = write_layout(unit, line1, {title, csep, finame, cprog, csys, date, time}, branches);
  } else {
    std::string doubled;
    for (const char c : title) {
      doubled.push_back(c);
      if (c == '\'') doubled.push_back(c);
    }
    status = write_layout(
        unit, line1, {std::string_view(doubled), csep, finame, cprog, csys, date, time}, branches);
  }
  if (!status.ok()) return status;
  return write_column_names(unit, branches);
}

IoStatus write_column_names(int unit, unsigned branches) {
  static const Layout names{"(7('''',a,'''',a1))"};
  return write_layout(unit, names,
                      {"dipa1", csep, "dipdir1", csep, "dipa2", csep, "dipdir2", csep, "strike",
                       csep, "dip", csep, "comment"},
                      branches);
}

void write_results_block(int unit) {
  write_layout(unit, text_lines(), {dashes43});
  write_layout(unit, text_lines(), {"RESULTS"});
  write_layout(unit, text_lines(), {dashes43});
  write_column_names(unit);
}

namespace {

// The F6.1 field of v and the tab after it, seven characters at p in one
// 8-byte store (the line's room made sure of); the place after them.
[[gnu::always_inline]] inline char* put_value(char* p, float v) {
  std::uint64_t x;
  if (!fixed_1_common(v, 6, x)) x = fixed_1_word(v, 6);
  x |= std::uint64_t{'\t'} << 48;  // bytes 6 and 7 of the word are zero
  std::memcpy(p, &x, 8);
  return p + 7;
}

// A letter between single quotes and the tab after it.
[[gnu::always_inline]] inline char* put_letter(char* p, char letter) {
  const std::uint32_t x = std::uint32_t{'\''} |
                          std::uint32_t{static_cast<unsigned char>(letter)} << 8 |
                          std::uint32_t{'\''} << 16 | std::uint32_t{'\t'} << 24;
  std::memcpy(p, &x, 4);
  return p + 4;
}

// The two blank columns of a rejected record (A6 of "  " each) with their
// tabs.
constexpr std::string_view no_values = "      \t      \t";

}  // namespace

// The result line written field by field into a line of its own, then to
// the unit in one step. Measured against the layouts for every record (the
// same binary with this body replaced by the call of
// write_result_line_by_layout), callgrind on 100k records of
// bench/whole_run.sh's files (bench/dips_speed.sh): 1432 -> 1190
// instructions per record (alphanumerical), 1557 -> 1362 (numerical).
// Compared with the layouts by tests/dips/result_line_test.cpp and the
// record fuzz target.
IoStatus write_result_line(int unit, DataFormat format, RecordOutcome outcome, const DipRecord& rec,
                           unsigned branches) {
  const bool alpha = format == DataFormat::alphanumerical;
  if (alpha && (rec.dipda[0] == '\'' || rec.dipda[1] == '\'')) {
    return write_result_line_by_layout(unit, format, outcome, rec, branches);
  }
  const std::string_view comment = rec.comment.trimmed();
  // The columns before the comment take at most six fields of seven (the
  // last 8-byte store spills one byte into the comment's place), then the
  // comment and the line feed.
  constexpr std::size_t columns_room = 6 * 7;
  constexpr std::size_t comment_room = 64;
  if (comment.size() > comment_room) {
    return write_result_line_by_layout(unit, format, outcome, rec, branches);
  }
  char line[columns_room + comment_room + 1];
  char* p = put_value(line, rec.dipa1);
  if (alpha) {
    p = put_letter(p, rec.dipda[0]);
    p = put_value(p, rec.dipa2);
    p = put_letter(p, rec.dipda[1]);
  } else {
    p = put_value(p, rec.ddir[0]);
    p = put_value(p, rec.dipa2);
    p = put_value(p, rec.ddir[1]);
  }
  if (outcome == RecordOutcome::converted) {
    p = put_value(p, rec.strike);
    p = put_value(p, rec.dip);
  } else {
    std::memcpy(p, no_values.data(), no_values.size());
    p += no_values.size();
  }
  if (comment.size() == 1) {
    *p++ = comment[0];  // the blank comment of a good record
  } else {
    std::memcpy(p, comment.data(), comment.size());
    p += comment.size();
  }
  *p++ = '\n';
  const IoStatus status =
      write_lines(unit, std::string_view(line, static_cast<std::size_t>(p - line)));
  return status.ok() ? status : take_branch(status, branches, Stmt::write, unit);
}

IoStatus write_result_line_by_layout(int unit, DataFormat format, RecordOutcome outcome,
                                     const DipRecord& rec, unsigned branches) {
  static const Layout converted_alpha{"(2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)"};
  static const Layout converted_num{"(6(f6.1,a1),a)"};
  static const Layout rejected_alpha{"(2(f6.1,a1,'''',a1,'''',a1),a6,a1,a6,a1,a)"};
  static const Layout rejected_num{"(4(f6.1,a1),2(a6,a1),a)"};
  constexpr std::string_view no_value = "  ";
  const std::string_view comment = rec.comment.trimmed();

  if (format == DataFormat::alphanumerical) {
    if (rec.dipda[0] == '\'' || rec.dipda[1] == '\'') {
      // A bad record whose letter is an apostrophe (only a check can reject
      // it): the letter doubled, so the line reads back.
      static const Layout quoted_alpha{"(2(f6.1,a1,'''',a,'''',a1),a6,a1,a6,a1,a)"};
      return write_layout(unit, quoted_alpha,
                          {rec.dipa1, csep, quoted_letter(rec, 0), csep, rec.dipa2, csep,
                           quoted_letter(rec, 1), csep, no_value, csep, no_value, csep, comment},
                          branches);
    }
    if (outcome == RecordOutcome::converted) {
      return write_layout(unit, converted_alpha,
                          {rec.dipa1, csep, letter(rec, 0), csep, rec.dipa2, csep, letter(rec, 1),
                           csep, rec.strike, csep, rec.dip, csep, comment},
                          branches);
    }
    return write_layout(unit, rejected_alpha,
                        {rec.dipa1, csep, letter(rec, 0), csep, rec.dipa2, csep, letter(rec, 1),
                         csep, no_value, csep, no_value, csep, comment},
                        branches);
  }
  if (outcome == RecordOutcome::converted) {
    return write_layout(unit, converted_num,
                        {rec.dipa1, csep, rec.ddir[0], csep, rec.dipa2, csep, rec.ddir[1], csep,
                         rec.strike, csep, rec.dip, csep, comment},
                        branches);
  }
  return write_layout(unit, rejected_num,
                      {rec.dipa1, csep, rec.ddir[0], csep, rec.dipa2, csep, rec.ddir[1], csep,
                       no_value, csep, no_value, csep, comment},
                      branches);
}

}  // namespace kvx
