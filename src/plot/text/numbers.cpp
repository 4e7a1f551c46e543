#include "plot/text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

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

void append_fixed(std::string& out, double value, int decimals) {
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  long long units = std::llround(value * scale);
  if (units < 0) {
    out += '-';
    units = -units;
  }
  char digits[40];
  int n = 0;
  for (int k = 0; k < decimals || units > 0 || k <= decimals; ++k) {
    digits[n++] = static_cast<char>('0' + units % 10);
    units /= 10;
    if (k + 1 == decimals) digits[n++] = '.';
  }
  while (n > 0) out += digits[--n];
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
  char text[32];
  std::snprintf(text, sizeof text, value < 9.95 ? "%.1f\xC2\xB0" : "%.0f\xC2\xB0", value);
  return text;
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
