// One data record of the dip conversion, its checks and its conversion.
//
// A record is two apparent dips, each with the direction it was measured
// along, or one apparent dip with its direction and the strike of the plane.
// The conversion gives the plane's true dip and its strike, the strike with
// the dip to its right (dip direction = strike + 90). Angles are degrees,
// azimuths clockwise from north; all arithmetic is binary32.
//
// Alphanumerical records carry compass letters:
//   16 'E' 50 'N'    two dips: 16 towards E, 50 towards N
//   16 'W' 200 'A'   dip 16 towards W, strike 200 ('A' marks the strike)
// numerical records carry azimuths:
//   16 90 50 0       the same two dips
//   16 180 0 200     dip 16 towards 180, strike 200 (second dip 0 marks it)
//
// Every diagnostic sets comment to its text and shows its message lines on
// iocom.istdout inside a frame on iocom.ierrout. An error ends with the line
// "===> NO CONVERSION" and the error tail, and the record is rejected; a
// warning ends with its tail and the conversion goes on. A good record
// writes nothing and allocates nothing.
#pragma once

#include <cstdint>

#include "textio/base/fixed_text.h"

namespace kvx {

enum class DataFormat : std::int32_t { alphanumerical = 1, numerical = 2 };
enum class RecordOutcome { converted, rejected };

struct DipRecord {
  float dipa1 = 0.0f;
  char dipda[2] = {' ', ' '};  // direction letters (alphanumerical format)
  float dipa2 = 0.0f;
  float ddir[2] = {0.0f, 0.0f};  // azimuths (numerical: as read; alphanumerical: filled here)
  float strike = 0.0f;
  float dip = 0.0f;
  FixedText comment{55};
};

// The tolerance of the zero tests on dips and directions: the binary32
// value nearest to 1e-4 (9.9999997e-5).
inline constexpr float dip_tolerance = 1e-4f;

// The checks in their fixed order (truedip/checks.h); the first that fails
// reports the record (nread is its number) and gives rejected, no later check
// runs. A record that passes them all gives converted (its conversion may
// follow). Alphanumerical: first letter E,W,N,S; second letter E,W,N,S,A; the
// two letters not on one axis; second dip in [0, 90], or with 'A' a finite
// strike; first dip in [0, 90]. Numerical: second dip in [0, 90]; both
// directions (or the strike) finite; the two directions not equal modulo 180
// (within the tolerance); first dip in [0, 90]. Letters are upper case only;
// 0 and 90 pass the range tests, a NaN fails them.
RecordOutcome check_record(DataFormat format, std::int32_t nread, DipRecord& rec);

// The conversion of a record that passed the checks, computed by
// truedip::solve in binary32: fills strike, dip and comment (alphanumerical:
// ddir from the letters first), or rejects a record that is geometrically
// impossible. A strike given with the dip to its left is turned round once
// (ddir[1] + 180, with a warning); when the turned strike still has the dip
// to its left, as happens in binary32 for huge azimuths, the record is
// rejected like a strike parallel to the direction. The frames are written
// from the solution's diagnosis, in the order the computation meets them.
RecordOutcome convert_record(DataFormat format, std::int32_t nread, DipRecord& rec);

// Both, as the record loop runs them. The caller has blanked the comment.
RecordOutcome process_record(DataFormat format, std::int32_t nread, DipRecord& rec);

}  // namespace kvx
