#include "plot/cli/kinematic_options.h"

#include <charconv>
#include <cmath>

#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// A whole finite number, nothing before or after it.
bool number_of(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

orient::KinematicSettings KinematicOptions::settings(std::size_t face) const {
  return {slopes.at(face), friction, lateral,
          curved ? orient::LateralLimits::curved : orient::LateralLimits::straight};
}

std::array<bool, orient::kKinematicModes> KinematicOptions::analysed() const {
  if (modes_given) return modes;
  std::array<bool, orient::kKinematicModes> all{};
  all.fill(true);
  return all;
}

bool read_slope(std::string_view value, orient::SlopeFace& face, std::string& error) {
  const std::size_t slash = value.find('/');
  double dip_direction = 0.0;
  double dip = 0.0;
  if (slash == std::string_view::npos || !number_of(value.substr(0, slash), dip_direction) ||
      !number_of(value.substr(slash + 1), dip) || dip_direction < 0.0 || dip_direction > 360.0 ||
      dip < 0.0 || dip > 90.0) {
    error = "--slope '" + shown_name(value) +
            "': not the face's DIPDIR/DIP in degrees (a dip direction from 0 to 360, a dip "
            "from 0 to 90)";
    return false;
  }
  face = {dip_direction == 360.0 ? 0.0 : dip_direction, dip};
  return true;
}

bool read_modes(std::string_view value, std::array<bool, orient::kKinematicModes>& modes,
                std::string& error) {
  modes = {};
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    bool known = false;
    for (std::size_t k = 0; k < std::size(kModeWords); ++k) {
      if (word != kModeWords[k] || modes[k]) continue;
      modes[k] = true;
      known = true;
    }
    if (!known) {
      error = "--kinematics '" + shown_name(value) +
              "': not a list of planar, wedge, flexural and direct, each once";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

bool read_kinematic_angle(std::string_view option, std::string_view value, double& angle,
                          std::string& error) {
  double v = 0.0;
  if (!number_of(value, v) || v < 0.0 || v > 90.0) {
    error = "--" + std::string(option) + ": " + shown_name(value) +
            " is not an angle in degrees from 0 to 90";
    return false;
  }
  angle = v;
  return true;
}

}  // namespace kvx::plot
