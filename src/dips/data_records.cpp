#include "dips/data_records.h"

#include <span>
#include <string>

#include "textio/format/layout.h"
#include "textio/records/freeform.h"
#include "textio/records/record_reader.h"

namespace kvx {

namespace {

const Layout& text_lines() {
  static const Layout layout{"(3(1x,a))"};
  return layout;
}

constexpr std::string_view dashes43 = "-------------------------------------------";

std::span<char> letter(DipRecord& rec, int i) { return {&rec.dipda[i], 1}; }
std::string_view letter(const DipRecord& rec, int i) { return {&rec.dipda[i], 1}; }

// A letter as written between quotes: an apostrophe doubled, as the reader
// takes it back, any other letter as it is.
std::string_view quoted_letter(const DipRecord& rec, int i) {
  return rec.dipda[i] == '\'' ? std::string_view("''") : letter(rec, i);
}

}  // namespace

bool read_input_header(int unit, FixedText& title) {
  if (!read_free(unit, {ReadItem(title)}, err_branch).ok()) return false;
  FixedText column_names(1);
  return read_free(unit, {ReadItem(column_names)}, err_branch).ok();
}

IoStatus read_record(int unit, DataFormat format, DipRecord& rec) {
  if (format == DataFormat::alphanumerical) {
    return read_free_record(unit, {rec.dipa1, letter(rec, 0), rec.dipa2, letter(rec, 1)},
                            err_branch | end_branch);
  }
  return read_free_record(unit, {rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]},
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

IoStatus write_result_line(int unit, DataFormat format, RecordOutcome outcome, const DipRecord& rec,
                           unsigned branches) {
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
