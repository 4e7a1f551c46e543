// The values of a table's cells as field notebooks and spreadsheets write
// them: numbers, the markers of a value that is missing, quadrant bearings
// ("N37W"), dips with the side they dip to ("73NE", "19 E"), compass points,
// and two values in one cell ("73/053"). Pure: text in, numbers out.
#pragma once

#include <string_view>

namespace kvx::plot {

// A number as a cell holds it: a sign, digits with a decimal point (or a
// decimal comma where allowed), an exponent; "nan", "inf". False for
// anything else.
bool parse_number(std::string_view text, bool decimal_comma, double& value);

// True for a cell that says its value is missing, whatever its case: empty,
// "NA", "N/A", "n.a.", "-", "--", "?", "nan", "null", "none", and the error
// values spreadsheets write in a cell whose formula failed ("#VALUE!",
// "#N/A", "#DIV/0!", "#REF!", "#NAME?", "#NUM!", "#NULL!", "#SPILL!",
// "#CALC!", "Err:502"...).
bool is_missing(std::string_view cell);

// A compass point of 1 to 3 letters, whatever its case: N, NNE, NE, ENE, E
// ... NNW; its azimuth in degrees (NE 45). False for anything else.
bool compass_point(std::string_view text, double& azimuth);

// A quadrant bearing: N or S, an angle from 0 to 90, E or W, blanks allowed
// between them ("N37W", "S 20.5 E", "n90e"): its azimuth in [0, 360) (N37W
// 323, S20E 160, S20W 200). False for anything else.
bool quadrant_bearing(std::string_view text, bool decimal_comma, double& azimuth);

// An angle a cell holds: a number, or a number followed by a compass point,
// blanks allowed between ("73NE", "19 E"): the side the plane dips to.
struct SidedAngle {
  double value = 0.0;
  bool sided = false;
  double side = 0.0;  // the compass point's azimuth
};
bool sided_angle(std::string_view text, bool decimal_comma, SidedAngle& angle);

// The two values of a cell that holds two, split at its one slash ("73/053",
// "N37W / 73NE"), blanks round each dropped. False without exactly one
// slash.
bool split_pair(std::string_view text, std::string_view& first, std::string_view& second);

// The side to which a plane whose strike (an azimuth, written by either
// rule) and side of dip (a compass point's azimuth) are given dips: right
// (by the right-hand rule) when the side lies within 90 degrees of the
// strike plus 90, left within 90 of the strike minus 90. False when the side
// lies along the strike (90 degrees from both).
bool dips_right(double strike, double side, bool& right);

// The angle between two azimuths, 0 to 180 degrees.
double azimuth_difference(double a, double b);

}  // namespace kvx::plot
