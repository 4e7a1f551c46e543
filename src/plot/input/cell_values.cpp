/*
 * Reads the text of one cell into numbers, handing results back through references and success as
 * a bool; nothing is kept between calls. Numbers end up in parse_number: quadrant_bearing and
 * sided_angle first cut away the letters and blanks round the digits. The letters after an angle
 * go through compass_point, whose azimuth is the kind of side dips_right weighs against a strike.
 * After false an output may already have been written, so it must not be used.
 */
#include "plot/input/cell_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "textio/base/fixed_text.h"

namespace kvx::plot {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only a is lowered, so b must already be in lower case.
bool same_words(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == y; });
}

// A spreadsheet's error value: "#" and capitals, digits, '/' or '_' closed
// by "!" or "?" (#VALUE!, #DIV/0!, #NAME?), or #N/A and #GETTING_DATA, which
// have no mark at the end; LibreOffice's "Err:" and a number (Err:502).
bool is_spreadsheet_error(std::string_view cell) {
  if (cell.starts_with("Err:") && cell.size() > 4) {
    return std::all_of(cell.begin() + 4, cell.end(), is_digit);
  }
  if (cell.size() < 3 || cell.front() != '#') return false;
  if (cell == "#N/A" || cell == "#GETTING_DATA") return true;
  if (cell.back() != '!' && cell.back() != '?') return false;
  return std::all_of(cell.begin() + 1, cell.end() - 1, [](char c) {
    return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '/' || c == '_';
  });
}

}  // namespace

// With decimal_comma "3,8" is read as 3.8, while "1,234.5" becomes "1.234.5" and is refused at its
// second point. Blanks are not skipped, so the text must come stripped.
bool parse_number(std::string_view text, bool decimal_comma, double& value) {
  char copy[64];
  if (decimal_comma && text.find(',') != std::string_view::npos) {
    if (text.size() > sizeof copy) return false;
    for (std::size_t k = 0; k < text.size(); ++k) copy[k] = text[k] == ',' ? '.' : text[k];
    text = std::string_view(copy, text.size());
  }
  // from_chars takes a minus but no plus. Once the plus is dropped, "+-5" would pass as -5 if it
  // were not refused here.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Tested before the range error, so that "1e999x" is refused and not taken for infinity.
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) {
    // Beyond the range of a double: as large as infinity, or as small as 0.
    const bool tiny =
        text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
    value = tiny ? 0.0 : HUGE_VAL;
    return true;
  }
  // Empty text gets this far, since stop equals end, and is refused by its error.
  return error == std::errc();
}

bool is_missing(std::string_view cell) {
  static constexpr std::string_view kWords[] = {"na", "n/a", "n.a.", "-",   "--",
                                                "?",  "nan", "null", "none"};
  cell = stripped(cell);
  if (cell.empty()) return true;
  // Most cells are numbers: no marker starts with a digit.
  if (is_digit(cell.front())) return false;
  // Whole cells are compared, so "-" is missing but "-5" is not.
  for (const std::string_view word : kWords) {
    if (same_words(cell, word)) return true;
  }
  return is_spreadsheet_error(cell);
}

bool compass_point(std::string_view text, double& azimuth) {
  static constexpr std::string_view kPoints[] = {"n", "nne", "ne", "ene", "e", "ese", "se", "sse",
                                                 "s", "ssw", "sw", "wsw", "w", "wnw", "nw", "nnw"};
  if (text.empty() || text.size() > 3) return false;
  for (std::size_t k = 0; k < std::size(kPoints); ++k) {
    if (same_words(text, kPoints[k])) {
      // The points run clockwise from north in steps of 22.5 degrees: "ese", at index 5, is 112.5.
      azimuth = 22.5 * static_cast<double>(k);
      return true;
    }
  }
  return false;
}

bool quadrant_bearing(std::string_view text, bool decimal_comma, double& azimuth) {
  text = stripped(text);
  if (text.size() < 3) return false;
  const char from = lower(text.front());
  const char toward = lower(text.back());
  if ((from != 'n' && from != 's') || (toward != 'e' && toward != 'w')) return false;
  const std::string_view middle = stripped(text.substr(1, text.size() - 2));
  double angle = 0.0;
  // Asking for a digit first keeps out signs, "nan" and "inf", which parse_number would accept.
  if (middle.empty() || !is_digit(middle.front()) || !parse_number(middle, decimal_comma, angle) ||
      !(angle >= 0.0 && angle <= 90.0)) {
    return false;
  }
  if (from == 'n') {
    azimuth = toward == 'e' ? angle : 360.0 - angle;
  } else {
    azimuth = toward == 'e' ? 180.0 - angle : 180.0 + angle;
  }
  // "N0W" gives 360 - 0, which becomes 0 to stay within [0, 360).
  if (azimuth >= 360.0) azimuth -= 360.0;
  return true;
}

bool sided_angle(std::string_view text, bool decimal_comma, SidedAngle& angle) {
  // A reused angle must not keep the side of an earlier cell.
  angle = SidedAngle{};
  // Most dips are plain numbers.
  if (!text.empty() && is_digit(text.back()) && is_digit(text.front())) {
    return parse_number(text, decimal_comma, angle.value);
  }
  text = stripped(text);
  std::size_t letters = 0;
  while (letters < text.size() && is_letter(text[text.size() - 1 - letters])) ++letters;
  const std::string_view number = stripped(text.substr(0, text.size() - letters));
  // All letters ("nan", "inf") or none: a plain number.
  if (letters == 0 || number.empty()) return parse_number(text, decimal_comma, angle.value);
  if (!compass_point(text.substr(text.size() - letters), angle.side)) return false;
  angle.sided = true;
  return parse_number(number, decimal_comma, angle.value);
}

// Both parts are views into text and may be empty: "73/" gives "73" and an empty second.
bool split_pair(std::string_view text, std::string_view& first, std::string_view& second) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) {
    return false;
  }
  first = stripped(text.substr(0, slash));
  second = stripped(text.substr(slash + 1));
  return true;
}

// 350 and 10 are 340 apart, so 20 the short way round. The remainder lets an azimuth pass 360, as
// strike + 90 may in dips_right.
double azimuth_difference(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

bool dips_right(double strike, double side, bool& right) {
  // Along the strike within rounding: no side to choose.
  constexpr double kAlong = 1e-9;
  // Strike 350 with side 90 (E) compares 440 with 90, 10 off: right. Strike 53 with side 45 (NE)
  // compares 143 with 45, 98 off: left.
  const double off = azimuth_difference(strike + 90.0, side);
  if (std::fabs(off - 90.0) <= kAlong) return false;
  right = off < 90.0;
  return true;
}

}  // namespace kvx::plot
