#include <cmath>

#include "angles/angles.h"
#include "dips/diagnostics.h"
#include "dips/dip_record.h"

namespace kvx {

namespace {

// The azimuth of a compass letter: N 0, E 90, S 180, W 270.
float letter_azimuth(char letter) {
  switch (letter) {
    case 'E':
      return 90.0f;
    case 'S':
      return 180.0f;
    case 'W':
      return 270.0f;
    default:
      return 0.0f;
  }
}

RecordOutcome reject_same_strike(std::int32_t nread, DipRecord& rec) {
  diag::open_error(rec, "error: same dip direction [modulo 180], late detection", nread);
  diag::text_line("The two data have same strike");
  diag::value_line("1st dip dir =", rec.ddir[0]);
  diag::value_line("2nd dip dir =", rec.ddir[1]);
  return diag::close_error();
}

RecordOutcome horizontal_plane(std::int32_t nread, DipRecord& rec) {
  diag::open_warning(rec, "horizontal plane", nread);
  diag::text_line("horizontal plane");
  diag::value_line("1st dip =", rec.dipa1);
  diag::value_line("2nd dip =", rec.dipa2);
  diag::close_warning();
  rec.strike = 0.0f;
  rec.dip = 0.0f;
  return RecordOutcome::converted;
}

// Turns a strike that has the dip to its left: ddir[1] + 180 in [0, 360).
void reset_strike(std::int32_t nread, DipRecord& rec) {
  diag::open_warning(rec, "output strike = input strike + 180", nread);
  diag::text_line("input  strike with dip to the LEFT");
  diag::text_line("output strike with dip to the RIGHT");
  diag::value_line("strike =", rec.ddir[1]);
  rec.ddir[1] = rec.ddir[1] + 180.0f;
  modulr(rec.ddir[1], 360.0f);
  diag::value_line("==> strike reset to :", rec.ddir[1]);
  diag::close_warning();
}

// One apparent dip dipa1 along ddir[0] and the strike ddir[1].
RecordOutcome dip_and_strike(std::int32_t nread, DipRecord& rec) {
  bool reset_done = false;
  for (;;) {
    const float s = std::sin(rad(rec.ddir[0] - rec.ddir[1]));
    if (std::fabs(rec.dipa1) < dip_tolerance) return horizontal_plane(nread, rec);
    if (s < 0.0f) {
      // sin(x - 180) = -sin(x) in exact arithmetic, so one turn is enough;
      // in binary32 a huge azimuth can swallow the 180 and leave the strike
      // where it was. Such a strike cannot be told from the direction.
      if (reset_done) return reject_same_strike(nread, rec);
      reset_strike(nread, rec);
      reset_done = true;
      continue;
    }
    if (s == 0.0f) return reject_same_strike(nread, rec);
    rec.strike = rec.ddir[1];
    modulr(rec.strike, 360.0f);
    if (rec.dipa1 == 90.0f) {
      rec.comment = "vertical plane";
      rec.dip = 90.0f;
    } else {
      rec.dip = deg(std::atan(std::tan(rad(rec.dipa1)) / s));
    }
    return RecordOutcome::converted;
  }
}

// Two apparent dips: dipa1 along ddir[0] and dipa2 along ddir[1].
//
// With u = ddir[0] - strike and delta = ddir[0] - ddir[1], the plane gives
// tan(dipa1) = tan(dip) sin(u) and tan(dipa2) = tan(dip) sin(u - delta), so
// q = t2 / t1 = cos(delta) - cot(u) sin(delta), x = (c - q) / s = cot(u) and
// a = atan(x) = 90 - u; then tan(dip) = t1 / cos(a) and the dip direction
// ddir[0] + a lies within 90 degrees of the first direction.
RecordOutcome two_dips(std::int32_t nread, DipRecord& rec) {
  const float r = rad(rec.ddir[0] - rec.ddir[1]);
  const float s = std::sin(r);
  const float c = std::cos(r);
  if (s == 0.0f) return reject_same_strike(nread, rec);
  if (rec.dipa1 == 0.0f && rec.dipa2 == 0.0f) return horizontal_plane(nread, rec);
  if (rec.dipa1 == 0.0f) {
    diag::open_error(rec, "error: 1st dip = 0 => should be in 2nd position", nread);
    diag::text_line("1st data should be in 2nd position");
    diag::value_line("1st dip =", rec.dipa1);
    return diag::close_error();
  }
  if (rec.dipa1 == 90.0f || rec.dipa2 == 90.0f) {
    const bool both = rec.dipa1 == 90.0f && rec.dipa2 == 90.0f;
    const char* text =
        both ? "vertical plane without strike" : "inconsistent dips for vertical plane";
    diag::open_error(rec,
                     both ? "error: vertical plane without strike"
                          : "error: inconsistent dips for vertical plane",
                     nread);
    diag::text_line(text);
    diag::value_line("1st dip =", rec.dipa1);
    diag::value_line("2nd dip =", rec.dipa2);
    return diag::close_error();
  }
  const float t2 = std::tan(rad(rec.dipa2));
  const float t1 = std::tan(rad(rec.dipa1));
  const float q = t2 / t1;
  const float x = (c - q) / s;
  const float a = std::atan(x);
  rec.dip = deg(std::atan(t1 / std::cos(a)));
  rec.strike = (deg(a) + rec.ddir[0]) + (-90.0f);
  modulr(rec.strike, 360.0f);
  return RecordOutcome::converted;
}

}  // namespace

RecordOutcome convert_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  const bool alpha = format == DataFormat::alphanumerical;
  const bool with_strike = alpha ? rec.dipda[1] == 'A' : std::fabs(rec.dipa2) < dip_tolerance;
  if (alpha) {
    rec.ddir[0] = letter_azimuth(rec.dipda[0]);
    rec.ddir[1] = with_strike ? rec.dipa2 : letter_azimuth(rec.dipda[1]);
  }
  return with_strike ? dip_and_strike(nread, rec) : two_dips(nread, rec);
}

RecordOutcome process_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  if (check_record(format, nread, rec) == RecordOutcome::rejected) return RecordOutcome::rejected;
  return convert_record(format, nread, rec);
}

}  // namespace kvx
