#include "plot/input/result_line.h"

#include <span>

#include "textio/format/free_text.h"
#include "textio/format/freeform_numbers.h"

namespace kvx::plot {

namespace {

// The columns before the comment.
constexpr std::size_t kColumns = 6;

// One column holding one number, read free-form as korvandelix reads its
// values.
ColumnValue read_number(std::string_view text, float& value) {
  value = 0.0f;
  float read = 0.0f;
  const IoStatus status = parse_free_text(text, {ReadItem(read)});
  if (status.is_end()) return ColumnValue::blank;
  if (!status.ok()) return ColumnValue::bad;
  value = read;
  return ColumnValue::number;
}

// The four measured columns (the text before the strike column), read in one
// free-form read as korvandelix reads a record of the format the second
// column shows. Values that do not read leave the record unreadable; it is
// still drawn from its strike and dip.
void read_measured(std::string_view text, MeasuredValues& m) {
  const std::size_t tab = text.find('\t');
  const std::size_t second = text.find_first_not_of(" \t", tab == std::string_view::npos ? 0 : tab);
  const bool letters = second != std::string_view::npos && text[second] == '\'';
  m.format = letters ? DataFormat::alphanumerical : DataFormat::numerical;
  m.azimuth1 = m.azimuth2 = 0.0f;
  char l1[1] = {' '};
  char l2[1] = {' '};
  if (letters) {
    m.readable = parse_free_text(text, {ReadItem(m.dipa1), ReadItem(std::span<char>(l1)),
                                        ReadItem(m.dipa2), ReadItem(std::span<char>(l2))})
                     .ok();
  } else {
    m.readable = parse_free_text(text, {ReadItem(m.dipa1), ReadItem(m.azimuth1), ReadItem(m.dipa2),
                                        ReadItem(m.azimuth2)})
                     .ok();
  }
  m.letter1 = l1[0];
  m.letter2 = l2[0];
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The fixed columns, each ended by its tab; p moves past the tab when the
// column is of the form, and the caller gives up on the line otherwise.
class FixedColumns {
 public:
  explicit FixedColumns(std::string_view line) : p_(line.data()), end_(p_ + line.size()) {}

  // Blanks, an optional minus, digits with at most one point among them
  // (at least one digit, at most 18): converted as the free-form reader
  // converts them (exact_decimal, the same double rounded to binary32).
  bool number(float& value) {
    const char* p = p_;
    while (p != end_ && *p == ' ') ++p;
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    std::uint64_t w = 0;
    const char* const digits_begin = p;
    for (; p != end_ && is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    std::ptrdiff_t digits = p - digits_begin;
    std::ptrdiff_t decimals = 0;
    if (p != end_ && *p == '.') {
      const char* const fraction = ++p;
      for (; p != end_ && is_digit(*p); ++p) w = w * 10 + static_cast<std::uint64_t>(*p - '0');
      decimals = p - fraction;
      digits += decimals;
    }
    if (p == end_ || *p != '\t' || digits == 0 || digits > 18) return false;
    if (!freeform_detail::exact_decimal(w, digits, -decimals, negative, value)) return false;
    p_ = p + 1;
    return true;
  }

  // A number as korvandelix writes it (f6.1: six characters, the point at
  // the fifth), else one of the form of number() above.
  bool written_number(float& value) {
    if (end_ - p_ < 7 || p_[6] != '\t' || p_[4] != '.' || !is_digit(p_[5])) return number(value);
    // The four before the point: blanks, an optional minus, then digits.
    const char* p = p_;
    const char* const point = p_ + 4;
    while (p != point && *p == ' ') ++p;
    const bool negative = p != point && *p == '-';
    if (negative) ++p;
    if (p == point) return false;
    std::uint64_t w = 0;
    const std::ptrdiff_t digits = point - p + 1;
    for (; p != point; ++p) {
      if (!is_digit(*p)) return false;
      w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    w = w * 10 + static_cast<std::uint64_t>(point[1] - '0');
    if (!freeform_detail::exact_decimal(w, digits, -1, negative, value)) return false;
    p_ += 7;
    return true;
  }

  // A letter between single quotes, neither a quote nor a tab itself.
  bool letter(char& c) {
    if (end_ - p_ < 4 || p_[0] != '\'' || p_[2] != '\'' || p_[3] != '\t') return false;
    if (p_[1] == '\'' || p_[1] == '\t') return false;
    c = p_[1];
    p_ += 4;
    return true;
  }

  // Blanks alone (none at all too).
  bool blank() {
    const char* p = p_;
    while (p != end_ && *p == ' ') ++p;
    if (p == end_ || *p != '\t') return false;
    p_ = p + 1;
    return true;
  }

  // A number, or a blank column.
  bool number_or_blank(float& value, ColumnValue& kind) {
    value = 0.0f;
    kind = ColumnValue::number;
    if (written_number(value)) return true;
    kind = ColumnValue::blank;
    return blank();
  }

  std::string_view rest() const { return {p_, static_cast<std::size_t>(end_ - p_)}; }

 private:
  const char* p_;
  const char* const end_;
};

}  // namespace

void read_result_line(std::string_view line, ResultLine& out) {
  // The first six tab-separated columns; the comment may be missing.
  std::string_view columns[kColumns];
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < kColumns) {
    const std::size_t tab = line.find('\t', start);
    columns[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) {
      start = line.size();
      break;
    }
    start = tab + 1;
  }
  out.columns = count;
  if (count < kColumns) return;
  read_measured(line.substr(0, static_cast<std::size_t>(columns[4].data() - line.data())),
                out.measured);
  out.strike_column = read_number(columns[4], out.strike);
  out.dip_column = read_number(columns[5], out.dip);
  out.comment = line.substr(start);
}

// Measured against the general reader for every line (callgrind, 100,000
// records, ResultsFile::next with its line reading): 2,915 -> 763
// instructions a record on numerical field records, 2,624 -> 626 on
// alphanumerical ones, 2,827 -> 748 on dip-and-strike planes.
bool read_fixed_result_line(std::string_view line, ResultLine& out) {
  FixedColumns c(line);
  MeasuredValues m;
  m.readable = true;
  if (!c.written_number(m.dipa1)) return false;
  if (c.letter(m.letter1)) {
    m.format = DataFormat::alphanumerical;
    if (!c.written_number(m.dipa2) || !c.letter(m.letter2)) return false;
  } else {
    m.format = DataFormat::numerical;
    if (!c.written_number(m.azimuth1) || !c.written_number(m.dipa2) ||
        !c.written_number(m.azimuth2)) {
      return false;
    }
  }
  float strike = 0.0f;
  float dip = 0.0f;
  ColumnValue strike_column = ColumnValue::blank;
  ColumnValue dip_column = ColumnValue::blank;
  if (!c.number_or_blank(strike, strike_column) || !c.number_or_blank(dip, dip_column)) {
    return false;
  }
  out.columns = kColumns;
  out.measured = m;
  out.strike_column = strike_column;
  out.dip_column = dip_column;
  out.strike = strike;
  out.dip = dip;
  out.comment = c.rest();
  return true;
}

}  // namespace kvx::plot
