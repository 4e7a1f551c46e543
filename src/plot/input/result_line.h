// One record line of a korvandelix results file, split into what korvanplot
// takes from it: the four measured values, the strike and dip columns and
// the comment. Two readers give the same split:
//
// - read_result_line, the general one: the line cut at its first six tabs,
//   each column read with the program's own free-form reader, as korvandelix
//   reads its values;
// - read_fixed_result_line, the fast one, for the fixed columns korvandelix
//   writes (f6.1 numbers, quoted letters, blank strike and dip on a rejected
//   record):
//     "  19.2\t  59.9\t  36.9\t 109.5\t  33.1\t  37.7\t "
//     "  16.0\t'E'\t  50.0\t'N'\t 283.5\t  50.8\t "
//     "  20.0\t'X'\t  30.0\t'N'\t      \t      \terror: ..."
//   It returns false, having given nothing, for any other line ("******",
//   "   NaN", a comma, a doubled quote, fewer than six tabs...), which the
//   general reader then takes. Where it returns true, the general reader
//   gives the same split bit for bit: fuzz/result_line_fuzz.cpp and
//   tests/plot/input/result_line_test.cpp compare both on random lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvx::plot {

// The data format of a record, told by its second column: a quoted compass
// letter (alphanumerical) or a number (numerical).
enum class DataFormat : std::uint8_t { numerical, alphanumerical };

// The four measured values of a record, as its first four columns hold them.
//   alphanumerical  16.0 'E' 50.0 'N'    two apparent dips along E and N
//                   16.0 'W' 200.0 'A'   an apparent dip along W, strike 200
//   numerical       16.0 90.0 50.0 0.0   two apparent dips along 90 and 0
//                   16.0 180.0 0.0 20.0  a second dip of 0: the fourth value is
//                                        the strike
// In the numerical format a strike given with the dip to its left was turned
// round by 180 degrees, and the fourth column holds the turned value; in the
// alphanumerical one the third column keeps the strike as given.
struct MeasuredValues {
  // False when a column does not read as its value (a value too wide for its
  // column, written as asterisks, or the odd letter of a rejected record).
  bool readable = false;
  DataFormat format = DataFormat::numerical;
  float dipa1 = 0.0f;
  float azimuth1 = 0.0f;  // numerical: the first direction
  float dipa2 = 0.0f;     // the second dip, or the strike before an 'A'
  float azimuth2 = 0.0f;  // numerical: the second direction, or the strike
  char letter1 = ' ';     // alphanumerical: E, W, N, S (as written)
  char letter2 = ' ';     // alphanumerical: E, W, N, S or A
};

// A column holding one number: its value, a blank column, or a text that
// is not a number.
enum class ColumnValue : std::uint8_t { number, blank, bad };

struct ResultLine {
  // The tab-separated columns found before the comment, at most 6; a line of
  // fewer is not a result line (and nothing else below is set).
  std::size_t columns = 0;
  MeasuredValues measured;
  ColumnValue strike_column = ColumnValue::blank;
  ColumnValue dip_column = ColumnValue::blank;
  float strike = 0.0f;  // when strike_column is a number
  float dip = 0.0f;     // when dip_column is a number
  // The text after the sixth tab, as it stands (a part of the line).
  std::string_view comment;
};

// The general reader: every line, whatever it holds.
void read_result_line(std::string_view line, ResultLine& out);

// The fast reader: true, with out filled as read_result_line fills it, for
// a line of korvandelix's fixed columns; false, out unchanged, otherwise.
bool read_fixed_result_line(std::string_view line, ResultLine& out);

}  // namespace kvx::plot
