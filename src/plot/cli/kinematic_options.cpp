/*
 * Turns the kinematic options into what the analysis takes: the settings for one slope face, and a
 * flag for each mode, read from a comma-separated list or all on when none was given.
 */
#include "plot/cli/kinematic_options.h"

#include "textio/format/shown_name.h"

namespace kvx::plot {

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

bool read_modes(std::string_view value, std::array<bool, orient::kKinematicModes>& modes,
                std::string& error) {
  modes = {};
  for (std::string_view rest = value;;) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    bool known = false;
    for (std::size_t k = 0; k < std::size(kModeWords); ++k) {
      // A mode already set leaves known false, so wedge,wedge is refused like an unknown word, and
      // so is the empty word after a trailing comma.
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

}  // namespace kvx::plot
