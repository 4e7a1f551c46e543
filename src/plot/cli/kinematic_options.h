// The options of the kinematic analysis of a slope face (orient/kinematics.h):
// --slope, --friction, --lateral-limits, --curved-limits, --kinematics,
// --kinematic-table, --wedge-table, --friction-curve (rows of the one option
// table, option_table.cpp).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "orient/kinematics.h"

namespace kvx::plot {

struct KinematicOptions {
  std::vector<orient::SlopeFace> slopes;  // --slope, in their order
  double friction = 30.0;
  double lateral = 20.0;
  bool curved = false;
  // --kinematics: the modes asked, by orient::KinematicMode; none given:
  // all four.
  std::array<bool, orient::kKinematicModes> modes{};
  bool modes_given = false;
  std::string table;        // --kinematic-table FILE ("-": standard output)
  std::string wedge_table;  // --wedge-table FILE
  bool friction_curve = false;
  // The first of the options above but --slope that was given ("--friction"),
  // for the message when --slope is not.
  std::string first_given;

  bool active() const { return !slopes.empty(); }
  orient::KinematicSettings settings(std::size_t face) const;
  // The modes analysed: those asked, or all four.
  std::array<bool, orient::kKinematicModes> analysed() const;
};

// Reads "planar,wedge,flexural,direct", any of them, each once (the rest of
// the options' values are read as the option table reads angles); returns
// false, with the command line's message in `error`, for a value it
// refuses.
bool read_modes(std::string_view value, std::array<bool, orient::kKinematicModes>& modes,
                std::string& error);

// The words of --kinematics, for the completion.
inline constexpr std::string_view kModeWords[] = {"planar", "wedge", "flexural", "direct"};

}  // namespace kvx::plot
