#include "plot/cli/option_values.h"

#include <charconv>

namespace kvx::plot {

bool read_double(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

std::optional<orient::SetWindow> parse_set_window(std::string_view text, std::string& error) {
  const std::string shape = "a set window is NAME=TREND/PLUNGE/RADIUS: ";
  const std::size_t eq = text.find('=');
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
