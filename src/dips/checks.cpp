/*
 * Runs the truedip checks on one record and turns a failure into an error frame on the screen.
 * check_record picks the check by data format, and report maps the failure code to its texts and
 * to the record fields worth showing. Two helpers write the frames that share a shape, one for a
 * letter and one for a value. report leaves its frame open; diag::close_error ends it and supplies
 * the rejected outcome.
 */
#include "truedip/checks.h"

#include <bit>

#include "dips/diagnostics.h"
#include "dips/dip_record.h"

namespace kvx {

// Pins the constant to one binary32 bit pattern, so an edit of the literal stops the build instead
// of quietly moving the zero tests.
static_assert(std::bit_cast<std::uint32_t>(dip_tolerance) == 0x38D1B717u);
static_assert(truedip::dip_tolerance<float> == dip_tolerance);

namespace {

using truedip::CheckFailure;

// which indexes dipda: 0 is the first letter, 1 the second. text also becomes the record's
// comment, through open_error.
void letter_error(DipRecord& rec, std::int32_t nread, std::string_view text, int which,
                  std::string_view label, std::string_view closing) {
  diag::open_error(rec, text, nread);
  diag::letter_line(label, rec.dipda[which]);
  diag::text_line(closing);
}

// text is the long form kept as the record's comment, problem the shorter line shown on the
// screen. A second dip of 95 ends the message with 2nd dip = 95.0.
void value_error(DipRecord& rec, std::int32_t nread, std::string_view text,
                 std::string_view problem, std::string_view label, float value) {
  diag::open_error(rec, text, nread);
  diag::text_line(problem);
  diag::value_line(label, value);
}

// The error frame of a failed check, up to its closing lines. dd is the
// reduced difference of the directions (numerical same-direction check).
void report(DataFormat format, CheckFailure failure, std::int32_t nread, DipRecord& rec, float dd) {
  // Each failure must open one frame here, because check_record closes one after every failure. A
  // new code without a case would write the tail with no head.
  switch (failure) {
    case CheckFailure::none:
      return;
    case CheckFailure::first_letter:
      return letter_error(rec, nread, "error: 1st direction should be E,W,N,S", 0,
                          "1st dip direction =", "=> 1st dip direction should be E,W,N,S");
    case CheckFailure::second_letter:
      return letter_error(rec, nread, "error: 2nd direction should be E,W,N,S,A", 1,
                          "2nd dip direction =", "=> 2nd dip direction should be E,W,N,S,A");
    case CheckFailure::same_axis:
      diag::open_error(rec, "error: same dip direction [modulo 180], early detection", nread);
      diag::letter_line("1st dip direction =", rec.dipda[0]);
      diag::letter_line("2nd dip direction =", rec.dipda[1]);
      diag::text_line("=> Same directions modulo 180 deg");
      return;
    case CheckFailure::second_dip_range:
      return value_error(rec, nread, "error: 2nd app dip out of [0,90]", "2nd dip out of [0,90]",
                         "2nd dip =", rec.dipa2);
    case CheckFailure::first_dip_range:
      return value_error(rec, nread, "error: 1st app dip out of [0,90]", "1st dip out of [0,90]",
                         "1st dip =", rec.dipa1);
    case CheckFailure::strike_not_finite:
      // The strike is the third value (alphanumerical) or the fourth.
      return value_error(
          rec, nread, "error: strike is not a finite number", "strike is not a finite number",
          "strike =", format == DataFormat::alphanumerical ? rec.dipa2 : rec.ddir[1]);
    case CheckFailure::first_direction_not_finite:
      return value_error(rec, nread, "error: 1st direction is not a finite number",
                         "1st dip direction is not a finite number", "1st dip dir =", rec.ddir[0]);
    case CheckFailure::second_direction_not_finite:
      return value_error(rec, nread, "error: 2nd direction is not a finite number",
                         "2nd dip direction is not a finite number", "2nd dip dir =", rec.ddir[1]);
    // The comment text is the same as for same_axis, but the frame shows azimuths, for example 90
    // and 270. dd is written in es10.3 because a difference below the tolerance of 1e-4 would show
    // as 0.0 with one decimal.
    case CheckFailure::same_direction_early:
      diag::open_error(rec, "error: same dip direction [modulo 180], early detection", nread);
      diag::text_line("The two data have same strike");
      diag::value_line("1st dip dir = dd1 =", rec.ddir[0]);
      diag::value_line("2nd dip dir = dd2 =", rec.ddir[1]);
      diag::sci_line("dd2 - dd1 =", dd, "[modulo 180]");
      return;
  }
}

}  // namespace

RecordOutcome check_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  truedip::CheckResult<float> result;
  if (format == DataFormat::alphanumerical) {
    result.failure =
        truedip::check_alphanumerical(rec.dipa1, rec.dipda[0], rec.dipa2, rec.dipda[1]);
  } else {
    // Only this check also delivers dd; the letter check gives a bare failure code.
    result = truedip::check_numerical(rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]);
  }
  // At this stage converted means only that the checks passed; strike and dip are filled later by
  // convert_record.
  if (result.failure == CheckFailure::none) return RecordOutcome::converted;
  report(format, result.failure, nread, rec, result.dd);
  return diag::close_error();
}

}  // namespace kvx
