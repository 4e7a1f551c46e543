// The readers of the options' values for the option table
// (option_table.cpp): numbers within bounds, angles, lists of levels, one
// of a few words, pairs of angles and set windows. Those that take the
// option's name refuse a value by a UsageError with the command line's
// message, which names the option and quotes the value.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orient/sets.h"
#include "plot/cli/command_line.h"

namespace kvx::plot {

// A whole number as from_chars reads it (infinity and NaN too), nothing
// before or after it.
bool read_double(std::string_view text, double& value);

// The number of an option's value, finite and within [low, high]; else
// "--NAME 'VALUE': not WHAT".
double number_in(std::string_view option, std::string_view value, double low, double high,
                 std::string_view what);

// "2,4,6" (--levels): levels above 0, sorted, each once, at most kMaxLevels.
std::vector<double> read_levels(std::string_view value);

// An angle in degrees given to an option: a finite number from 0 to `most`;
// else "--NAME: VALUE is not an angle in degrees from 0 to MOST".
double angle_value(std::string_view option, std::string_view value, double most);

// The index of an option's value among its words; else "--NAME 'VALUE': not
// A, B or C".
std::size_t word_of(std::string_view option, std::string_view value,
                    std::span<const std::string_view> words);

// "A/B": two angles in degrees, the first 0 to 360, the second 0 to 90;
// else "--NAME 'VALUE': not SHAPE".
std::pair<double, double> angle_pair(std::string_view option, std::string_view value,
                                     std::string_view shape);

// Reads NAME=TREND/PLUNGE/RADIUS in degrees (trend 0 to 360, plunge 0 to
// 90, radius above 0 up to 90; the name not empty), e.g. "J1=120/10/25". On
// a fault: nullopt, and the reason in error.
std::optional<orient::SetWindow> parse_set_window(std::string_view text, std::string& error);

}  // namespace kvx::plot
