#include "plot/text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "textio/base/powers_of_ten.h"

namespace kvx::plot {

void append_scaled(std::string& out, std::int64_t units, int decimals) {
  char text[48];
  char* const end = text + sizeof text;
  char* p = end;
  std::uint64_t rest =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  bool fraction = false;
  for (int i = 0; i < decimals; ++i) {
    const auto digit = static_cast<char>('0' + rest % 10);
    rest /= 10;
    if (fraction || digit != '0') {
      *--p = digit;
      fraction = true;
    }
  }
  if (fraction) *--p = '.';
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (units < 0) *--p = '-';
  out.append(p, end);
}

void append_number(std::string& out, double value, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  const double units = std::round(value * scale);
  // Below 2^52 (4.5e15) the decimals of units / scale, rounded, are those of units
  // itself: written from the integer, the common case and the fast one.
  if (std::fabs(units) < 4.5e15 && decimals <= 15) {
    append_scaled(out, static_cast<std::int64_t>(units), decimals);
    return;
  }
  char text[400];
  double rounded = units / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  const auto result =
      std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
  char* end = result.ptr;
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  out.append(text, end);
}

std::string number_text(double value, int decimals) {
  std::string out;
  append_number(out, value, decimals);
  return out;
}

namespace {

// write_fixed beyond 2^52 units, where every double is a whole number of
// units already: its digits, exactly, with the point put in.
char* write_fixed_large(char* at, double scaled, int decimals) {
  char text[kFixedTextMax];
  const auto result = std::to_chars(text, text + sizeof text, scaled, std::chars_format::fixed, 0);
  const auto length = static_cast<std::size_t>(result.ptr - text);
  if (!std::isfinite(scaled)) return std::copy(text, result.ptr, at);
  const std::size_t point = length - static_cast<std::size_t>(decimals);
  at = std::copy(text, text + point, at);
  if (decimals > 0) {
    *at++ = '.';
    at = std::copy(text + point, result.ptr, at);
  }
  return at;
}

}  // namespace

namespace numbers_detail {

// The long way, for every value: below 2^52 units the rounding as in
// write_fixed, the digits one at a time; beyond, the exact digits.
char* write_fixed_long(char* at, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  const double scaled = value * pow10_double(static_cast<std::size_t>(decimals));
  const double magnitude = std::fabs(scaled);
  if (!(magnitude < 0x1p52)) return write_fixed_large(at, scaled, decimals);
  auto units = static_cast<std::uint64_t>(magnitude);
  units += magnitude - static_cast<double>(units) >= 0.5 ? 1 : 0;
  if (scaled < 0.0 && units != 0) *at++ = '-';
  // At least one digit before the point; units < 2^52 + 1 < 10^16.
  auto digits = static_cast<std::size_t>(decimals) + 1;
  while (digits < 16 && units >= kPow10[digits]) ++digits;
  char* const end = at + digits + (decimals > 0 ? 1 : 0);
  char* p = end;
  for (int k = 0; k < decimals; ++k) {
    const std::uint64_t q = units / 10;
    *--p = static_cast<char>('0' + (units - q * 10));
    units = q;
  }
  if (decimals > 0) *--p = '.';
  while (p != at) {
    const std::uint64_t q = units / 10;
    *--p = static_cast<char>('0' + (units - q * 10));
    units = q;
  }
  return end;
}

}  // namespace numbers_detail

void append_fixed(std::string& out, double value, int decimals) {
  char text[kFixedTextMax];
  out.append(text, write_fixed(text, value, decimals));
}

std::string fixed_text(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string general_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string degrees_text(double value) {
  // to_chars with a precision rounds the binary value as printf's %.1f and
  // %.0f do (9.25 -> "9.2", 12.5 -> "12"): 1,800 -> 660 instructions a call.
  char text[kFixedTextMax + 2];
  char* const end = std::to_chars(text, text + kFixedTextMax, value, std::chars_format::fixed,
                                  value < 9.95 ? 1 : 0)
                        .ptr;
  return std::string(text, end) + "\xC2\xB0";
}

std::string strike_dip_text(const orient::StrikeDip& sd) {
  const long strike = std::lround(sd.strike) % 360;
  const long dip = std::lround(sd.dip);
  char text[32];
  std::snprintf(text, sizeof text, "%03ld/%02ld", strike, dip);
  return text;
}

std::string dip_direction_dip_text(const orient::StrikeDip& sd) {
  // Rounded before the turn, so that the two forms of one plane agree:
  // 269.6/40 is 270/40 and 000/40.
  return strike_dip_text({static_cast<double>(std::lround(sd.strike) % 360 + 90), sd.dip});
}

std::string plane_text(const orient::StrikeDip& sd, Notation notation) {
  return notation == Notation::dip_direction ? dip_direction_dip_text(sd) : strike_dip_text(sd);
}

std::string trend_plunge_text(const orient::Vec3& axis) {
  const orient::TrendPlunge tp = orient::axis_trend_plunge(axis);
  return strike_dip_text({tp.trend, tp.plunge});
}

std::string colour_text(int red, int green, int blue) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  return text;
}

}  // namespace kvx::plot
