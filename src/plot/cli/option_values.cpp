/*
 * Turns the text of an option's value into numbers, angles, lists of levels and word indexes.
 * Every number goes through read_double, which wants the whole text used up; the readers that
 * throw a UsageError add read_number on top to refuse infinity and NaN. parse_set_window works
 * differently: it returns nullopt with the reason in error, leaves the throwing to its caller, and
 * relies on its own range checks to refuse what is not finite.
 */
#include "plot/cli/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// A whole finite number, nothing before or after it.
bool read_number(std::string_view text, double& value) {
  // NaN has to be stopped here: it is neither below low nor above high, so the callers' range
  // tests would let it pass.
  return read_double(text, value) && std::isfinite(value);
}

}  // namespace

bool read_double(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

double number_in(std::string_view option, std::string_view value, double low, double high,
                 std::string_view what) {
  double number = 0.0;
  if (!read_number(value, number) || number < low || number > high) {
    throw UsageError{"--" + std::string(option) + " '" + shown_name(value) + "': not " +
                     std::string(what)};
  }
  return number;
}

std::vector<double> read_levels(std::string_view value) {
  std::vector<double> levels;
  // Made before the loop from the whole value, so the message quotes the full list and not just
  // the item at fault.
  const UsageError bad{"--levels '" + shown_name(value) +
                       "': not a list of levels above 0 such as 2,4,6"};
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    double level = 0.0;
    // For the last item comma is npos and substr takes all that is left. An empty item holds no
    // number, so "2,,4" and "2,4," are both refused.
    if (!read_number(rest.substr(0, comma), level) || level <= 0.0) throw bad;
    levels.push_back(level);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  std::sort(levels.begin(), levels.end());
  // unique drops only equal neighbours, hence the sort first. The limit below therefore counts
  // distinct levels.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  if (levels.size() > kMaxLevels) {
    throw UsageError{"--levels: more than " + std::to_string(kMaxLevels) + " levels"};
  }
  return levels;
}

double angle_value(std::string_view option, std::string_view value, double most) {
  double v = 0.0;
  if (!read_number(value, v) || v < 0.0 || v > most) {
    // The limit is printed as an int, so `most` should be a whole number of degrees.
    throw UsageError{"--" + std::string(option) + ": " + shown_name(value) +
                     " is not an angle in degrees from 0 to " +
                     std::to_string(static_cast<int>(most))};
  }
  return v;
}

std::size_t word_of(std::string_view option, std::string_view value,
                    std::span<const std::string_view> words) {
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (words[k] == value) return k;
  }
  std::string list;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // Puts "or" before the last word and commas between the others: "right or left", "beside,
    // below or none".
    if (k > 0) list += k + 1 == words.size() ? " or " : ", ";
    list += words[k];
  }
  throw UsageError{"--" + std::string(option) + " '" + shown_name(value) + "': not " + list};
}

std::pair<double, double> angle_pair(std::string_view option, std::string_view value,
                                     std::string_view shape) {
  const std::size_t slash = value.find('/');
  double a = 0.0;
  double b = 0.0;
  // The slash is tested first because the substr calls depend on it. A second slash is refused by
  // read_number, since "10/5" is not a number.
  if (slash == std::string_view::npos || !read_number(value.substr(0, slash), a) ||
      !read_number(value.substr(slash + 1), b) || a < 0.0 || a > 360.0 || b < 0.0 || b > 90.0) {
    throw UsageError{"--" + std::string(option) + " '" + shown_name(value) + "': not " +
                     std::string(shape)};
  }
  return {a, b};
}

std::optional<orient::SetWindow> parse_set_window(std::string_view text, std::string& error) {
  const std::string shape = "a set window is NAME=TREND/PLUNGE/RADIUS: ";
  const std::size_t eq = text.find('=');
  // Each search starts only if the one before found something, so npos carries through and testing
  // slash2 covers all three marks. In "J1=120/10/25" they are at 2, 6 and 9.
  const std::size_t slash1 = eq == std::string_view::npos ? eq : text.find('/', eq + 1);
  const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : text.find('/', slash1 + 1);
  orient::SetWindow w;
  if (eq == 0 || slash2 == std::string_view::npos ||
      !read_double(text.substr(eq + 1, slash1 - eq - 1), w.trend) ||
      !read_double(text.substr(slash1 + 1, slash2 - slash1 - 1), w.plunge) ||
      !read_double(text.substr(slash2 + 1), w.radius)) {
    error = shape + std::string(text);
    return std::nullopt;
  }
  w.name = std::string(text.substr(0, eq));
  // Written as "not within" so that NaN, which read_double accepts, fails the test; asking for
  // below 0 or above 360 would let it through.
  if (!(w.trend >= 0.0 && w.trend <= 360.0)) {
    error = "the trend of a set window is 0 to 360: " + std::string(text);
  } else if (!(w.plunge >= 0.0 && w.plunge <= 90.0)) {
    error = "the plunge of a set window is 0 to 90: " + std::string(text);
  } else if (!(w.radius > 0.0 && w.radius <= 90.0)) {
    error = "the radius of a set window is above 0 and at most 90: " + std::string(text);
  } else {
    return w;
  }
  return std::nullopt;
}

}  // namespace kvx::plot
