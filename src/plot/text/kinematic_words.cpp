/*
 * Turns kinematic verdicts, modes and slope faces into the fixed words and figures used in output.
 * The name functions return string literals, which the caller need not free; slope_text builds a
 * new string.
 */
#include "plot/text/kinematic_words.h"

#include <cmath>
#include <cstdio>

#include "plot/text/numbers.h"

namespace kvx::plot {

const char* verdict_name(orient::Verdict verdict) {
  switch (verdict) {
    case orient::Verdict::critical:
      return "critical";
    case orient::Verdict::secondary:
      return "secondary";
    // Breaks to the shared return below, so a value outside the enumeration also gives the empty
    // string.
    case orient::Verdict::none:
      break;
  }
  return "";
}

const char* mode_title(orient::KinematicMode mode) {
  switch (mode) {
    case orient::KinematicMode::planar:
      return "Planar sliding";
    case orient::KinematicMode::wedge:
      return "Wedge sliding";
    case orient::KinematicMode::flexural_toppling:
      return "Flexural toppling";
    // The last mode's name stands after the switch, so every path returns a string, never null.
    case orient::KinematicMode::direct_toppling:
      break;
  }
  return "Direct toppling";
}

const char* mode_key(orient::KinematicMode mode) {
  switch (mode) {
    case orient::KinematicMode::planar:
      return "planar";
    case orient::KinematicMode::wedge:
      return "wedge";
    case orient::KinematicMode::flexural_toppling:
      return "flexural_toppling";
    case orient::KinematicMode::direct_toppling:
      break;
  }
  return "direct_toppling";
}

std::string slope_text(const orient::SlopeFace& face) {
  // Whole digits padded, then the decimals given, to thousandths.
  auto part = [](double value, int width) {
    // Rounding before the split lets a carry reach the whole degrees: 69.9996 becomes 70000 and is
    // written 70.
    const long long thousandths = std::llround(value * 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, thousandths / 1000);
    std::string out = text;
    if (thousandths % 1000 != 0) {
      out += '.';
      std::string decimals;
      // For 74.5 the whole part is 074 and the remainder 500; only what follows the point in "0.5"
      // is kept, giving 074.5.
      append_scaled(decimals, thousandths % 1000, 3);  // "0.5" from 500
      out += decimals.substr(decimals.find('.') + 1);
    }
    return out;
  };
  return part(face.dip_direction, 3) + "/" + part(face.dip, 2);
}

}  // namespace kvx::plot
