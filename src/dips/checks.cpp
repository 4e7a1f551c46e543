#include <bit>
#include <cmath>

#include "angles/angles.h"
#include "dips/diagnostics.h"
#include "dips/dip_record.h"

namespace kvx {

static_assert(std::bit_cast<std::uint32_t>(dip_tolerance) == 0x38D1B717u);

namespace {

bool out_of_range(float dip) { return dip < 0.0f || dip > 90.0f; }

bool is_compass(char c) { return c == 'E' || c == 'W' || c == 'S' || c == 'N'; }
bool is_east_west(char c) { return c == 'E' || c == 'W'; }
bool is_north_south(char c) { return c == 'S' || c == 'N'; }

RecordOutcome reject_second_dip(std::int32_t nread, DipRecord& rec) {
  diag::open_error(rec, "error: 2nd app dip out of [0,90]", nread);
  diag::text_line("2nd dip out of [0,90]");
  diag::value_line("2nd dip =", rec.dipa2);
  return diag::close_error();
}

RecordOutcome reject_first_dip(std::int32_t nread, DipRecord& rec) {
  diag::open_error(rec, "error: 1st app dip out of [0,90]", nread);
  diag::text_line("1st dip out of [0,90]");
  diag::value_line("1st dip =", rec.dipa1);
  return diag::close_error();
}

RecordOutcome check_letters(std::int32_t nread, DipRecord& rec) {
  const char d1 = rec.dipda[0];
  const char d2 = rec.dipda[1];
  if (!is_compass(d1)) {
    diag::open_error(rec, "error: 1st direction should be E,W,N,S", nread);
    diag::letter_line("1st dip direction =", d1);
    diag::text_line("=> 1st dip direction should be E,W,N,S");
    return diag::close_error();
  }
  if (!is_compass(d2) && d2 != 'A') {
    diag::open_error(rec, "error: 2nd direction should be E,W,N,S,A", nread);
    diag::letter_line("2nd dip direction =", d2);
    diag::text_line("=> 2nd dip direction should be E,W,N,S,A");
    return diag::close_error();
  }
  if ((is_east_west(d2) && !is_north_south(d1)) || (is_north_south(d2) && !is_east_west(d1))) {
    diag::open_error(rec, "error: same dip direction [modulo 180], early detection", nread);
    diag::letter_line("1st dip direction =", d1);
    diag::letter_line("2nd dip direction =", d2);
    diag::text_line("=> Same directions modulo 180 deg");
    return diag::close_error();
  }
  if (d2 != 'A' && out_of_range(rec.dipa2)) return reject_second_dip(nread, rec);
  if (out_of_range(rec.dipa1)) return reject_first_dip(nread, rec);
  return RecordOutcome::converted;
}

RecordOutcome check_azimuths(std::int32_t nread, DipRecord& rec) {
  if (out_of_range(rec.dipa2)) return reject_second_dip(nread, rec);
  float dd = rec.ddir[1] - rec.ddir[0];
  modulr(dd, 180.0f);
  if (std::fabs(dd) < dip_tolerance || std::fabs(180.0f - dd) < dip_tolerance) {
    diag::open_error(rec, "error: same dip direction [modulo 180], early detection", nread);
    diag::text_line("The two data have same strike");
    diag::value_line("1st dip dir = dd1 =", rec.ddir[0]);
    diag::value_line("2nd dip dir = dd2 =", rec.ddir[1]);
    diag::sci_line("dd2 - dd1 =", dd, "[modulo 180]");
    return diag::close_error();
  }
  if (out_of_range(rec.dipa1)) return reject_first_dip(nread, rec);
  return RecordOutcome::converted;
}

}  // namespace

RecordOutcome check_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  return format == DataFormat::alphanumerical ? check_letters(nread, rec)
                                              : check_azimuths(nread, rec);
}

}  // namespace kvx
