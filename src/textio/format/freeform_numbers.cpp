#include "textio/format/freeform_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace kvx::freeform_detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The normalised copy of a real number, kept from one statement to the next.
std::string& number_buffer() {
  static std::string buffer;
  return buffer;
}

// Where the parts of a real token stand in it (each [begin, end)).
struct RealParts {
  bool negative = false;
  std::size_t int_begin = 0, int_end = 0;
  std::size_t frac_begin = 0, frac_end = 0;
  bool apply_exponent = true;  // false after the letter Q
  bool exp_negative = false;
  std::size_t exp_begin = 0, exp_end = 0;
  // The first digit that is not a leading zero, of the integer part and of
  // the fraction (the fraction's is looked for only when the integer part
  // is all zeros).
  std::size_t lead = 0, frac_lead = 0;

  bool has_exponent() const { return apply_exponent && exp_end > exp_begin; }
};

// The exponent of a token that follows its digits at i; false when anything
// else follows.
bool scan_exponent(std::string_view token, std::size_t i, RealParts& p) {
  const std::size_t n = token.size();
  p.exp_begin = p.exp_end = i;
  if (i == n) return true;
  const char c = token[i];
  const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
  if (!letter && c != '+' && c != '-') return false;
  if (letter) {
    p.apply_exponent = c != 'Q' && c != 'q';
    ++i;
  }
  if (i < n && (token[i] == '+' || token[i] == '-')) {
    p.exp_negative = token[i] == '-';
    ++i;
  }
  p.exp_begin = i;
  while (i < n && is_digit(token[i])) ++i;
  p.exp_end = i;
  return i == n;
}

// The parts of a token after its sign at i; false for an illegal token.
bool scan_real(std::string_view token, std::size_t i, RealParts& p) {
  const std::size_t n = token.size();
  p.int_begin = i;
  while (i < n && is_digit(token[i])) ++i;
  p.int_end = p.frac_begin = p.frac_end = i;
  if (i < n && token[i] == '.') {
    p.frac_begin = ++i;
    while (i < n && is_digit(token[i])) ++i;
    p.frac_end = i;
  }
  if (!scan_exponent(token, i, p)) return false;
  p.lead = p.int_begin;
  while (p.lead < p.int_end && token[p.lead] == '0') ++p.lead;
  p.frac_lead = p.frac_begin;
  if (p.lead == p.int_end) {
    while (p.frac_lead < p.frac_end && token[p.frac_lead] == '0') ++p.frac_lead;
  }
  return true;
}

// The exact path: the digits as one integer, leading zeros of the fraction
// left out, while they fit it (more than 19 digits never take it).
bool convert_exactly(std::string_view token, const RealParts& p, float& value) {
  std::uint64_t w = 0;
  std::ptrdiff_t digits = 0;
  for (std::size_t k = p.lead; k < p.int_end && digits <= 19; ++k, ++digits)
    w = w * 10 + static_cast<std::uint64_t>(token[k] - '0');
  for (std::size_t k = p.lead < p.int_end ? p.frac_begin : p.frac_lead;
       k < p.frac_end && digits <= 19; ++k, ++digits)
    w = w * 10 + static_cast<std::uint64_t>(token[k] - '0');
  std::int64_t e10 = -static_cast<std::int64_t>(p.frac_end - p.frac_begin);
  if (p.has_exponent()) {
    if (p.exp_end - p.exp_begin > 4) digits = 20;  // beyond the exact path
    std::int64_t exponent = 0;
    for (std::size_t k = p.exp_begin; k < p.exp_end && k < p.exp_begin + 4; ++k)
      exponent = exponent * 10 + (token[k] - '0');
    e10 += p.exp_negative ? -exponent : exponent;
  }
  return exact_decimal(w, digits, e10, p.negative, value);
}

// Every other number: a normalised copy, -ddd.ddde-ddd, read by from_chars.
// False when from_chars refuses it.
bool convert_by_from_chars(std::string_view token, const RealParts& p, float& value) {
  std::string& text = number_buffer();
  text.clear();
  if (p.negative) text += '-';
  if (p.lead < p.int_end) {
    text.append(token.data() + p.lead, p.int_end - p.lead);
  } else {
    text += '0';
  }
  text += '.';
  text.append(token.data() + p.frac_begin, p.frac_end - p.frac_begin);
  if (p.has_exponent()) {
    text += 'e';
    if (p.exp_negative) text += '-';
    text.append(token.data() + p.exp_begin, p.exp_end - p.exp_begin);
  }

  double number = 0.0;
  const std::errc ec = std::from_chars(text.data(), text.data() + text.size(), number).ec;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the decimal order of the first
    // significant digit tells which.
    std::int64_t order = p.lead < p.int_end
                             ? static_cast<std::int64_t>(p.int_end - p.lead)
                             : -static_cast<std::int64_t>(p.frac_lead - p.frac_begin);
    if (p.apply_exponent) {
      std::int64_t exponent = 0;
      for (std::size_t k = p.exp_begin; k < p.exp_end && exponent < 1'000'000'000; ++k) {
        exponent = exponent * 10 + (token[k] - '0');
      }
      order += p.exp_negative ? -exponent : exponent;
    }
    const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    number = p.negative ? -magnitude : magnitude;
  } else if (ec != std::errc()) {
    return false;
  }
  value = static_cast<float>(number);
  return true;
}

}  // namespace

bool convert_integer(std::string_view token, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  if (i == token.size()) return false;
  constexpr std::int64_t limit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (!is_digit(token[i])) return false;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return false;
  }
  if (!negative && magnitude == limit) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

bool convert_real(std::string_view token, float& value) {
  RealParts p;
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    p.negative = token[i] == '-';
    ++i;
  }
  if (i < token.size()) {
    const char c = token[i];
    if (c == 'I' || c == 'i') {
      value = p.negative ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
      return true;
    }
    if (c == 'N' || c == 'n') {
      value = std::copysign(std::numeric_limits<float>::quiet_NaN(), p.negative ? -1.0f : 1.0f);
      return true;
    }
  }
  if (!scan_real(token, i, p)) return false;
  if (p.lead == p.int_end && p.frac_lead == p.frac_end) {
    value = p.negative ? -0.0f : 0.0f;  // no digit but zeros
    return true;
  }
  return convert_exactly(token, p, value) || convert_by_from_chars(token, p, value);
}

}  // namespace kvx::freeform_detail
