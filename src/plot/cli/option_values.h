// The readers of option values that are more than one number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orient/sets.h"

namespace kvx::plot {

// A whole number as from_chars reads it (infinity and NaN too), nothing
// before or after it.
bool read_double(std::string_view text, double& value);

// Reads NAME=TREND/PLUNGE/RADIUS in degrees (trend 0 to 360, plunge 0 to
// 90, radius above 0 up to 90; the name not empty), e.g. "J1=120/10/25". On
// a fault: nullopt, and the reason in error.
std::optional<orient::SetWindow> parse_set_window(std::string_view text, std::string& error);

}  // namespace kvx::plot
