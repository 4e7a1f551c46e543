/*
 * Runs the validity checks of the truedip library on one record and turns a failure into an error
 * frame. The library decides only which rule was broken; this code picks the matching frame, hands
 * it the offending values and returns the outcome the frame gives. The data format selects both
 * the check to call and, for a bad strike, the field to show. A record that passes produces no
 * frame.
 */
#include "truedip/checks.h"

#include <bit>

#include "dips/diagnostics.h"
#include "dips/dip_record.h"
#include "dips/frame_form.h"

namespace kvx {

// Compile-time guards: the tolerance must keep this exact binary32 pattern and equal the library's
// own float value. Changing either one alone stops the build.
static_assert(std::bit_cast<std::uint32_t>(dip_tolerance) == 0x38D1B717u);
static_assert(truedip::dip_tolerance<float> == dip_tolerance);

namespace {

using truedip::CheckFailure;

using diag::FrameForm;

// The error frame of a failed check. dd is the reduced difference of the
// directions (numerical same-direction check).
RecordOutcome report(DataFormat format, CheckFailure failure, std::int32_t nread, DipRecord& rec,
                     float dd) {
  constexpr auto error = FrameKind::error;
  // Each form is static, so it is built when its failure first occurs and reused for later
  // records. The values given to write follow the order of the form's letter, value and sci lines;
  // text lines take none.
  switch (failure) {
    case CheckFailure::none:
      break;
    case CheckFailure::first_letter: {
      static const FrameForm form(error, "error: 1st direction should be E,W,N,S",
                                  {diag::letter("1st dip direction ="),
                                   diag::text("=> 1st dip direction should be E,W,N,S")});
      return form.write(rec, nread, {rec.dipda[0]});
    }
    case CheckFailure::second_letter: {
      static const FrameForm form(error, "error: 2nd direction should be E,W,N,S,A",
                                  {diag::letter("2nd dip direction ="),
                                   diag::text("=> 2nd dip direction should be E,W,N,S,A")});
      return form.write(rec, nread, {rec.dipda[1]});
    }
    case CheckFailure::same_axis: {
      static const FrameForm form(
          error, "error: same dip direction [modulo 180], early detection",
          {diag::letter("1st dip direction ="), diag::letter("2nd dip direction ="),
           diag::text("=> Same directions modulo 180 deg")});
      return form.write(rec, nread, {rec.dipda[0], rec.dipda[1]});
    }
    case CheckFailure::second_dip_range: {
      static const FrameForm form(error, "error: 2nd app dip out of [0,90]",
                                  {diag::text("2nd dip out of [0,90]"), diag::value("2nd dip =")});
      return form.write(rec, nread, {rec.dipa2});
    }
    case CheckFailure::first_dip_range: {
      static const FrameForm form(error, "error: 1st app dip out of [0,90]",
                                  {diag::text("1st dip out of [0,90]"), diag::value("1st dip =")});
      return form.write(rec, nread, {rec.dipa1});
    }
    case CheckFailure::strike_not_finite: {
      // The strike is the third value (alphanumerical) or the fourth.
      static const FrameForm form(
          error, "error: strike is not a finite number",
          {diag::text("strike is not a finite number"), diag::value("strike =")});
      // In 16 'W' 200 'A' the strike 200 is the third value, held in dipa2; in 16 180 0 200 it is
      // the fourth, held in ddir[1].
      return form.write(rec, nread,
                        {format == DataFormat::alphanumerical ? rec.dipa2 : rec.ddir[1]});
    }
    case CheckFailure::first_direction_not_finite: {
      static const FrameForm form(
          error, "error: 1st direction is not a finite number",
          {diag::text("1st dip direction is not a finite number"), diag::value("1st dip dir =")});
      return form.write(rec, nread, {rec.ddir[0]});
    }
    case CheckFailure::second_direction_not_finite: {
      static const FrameForm form(
          error, "error: 2nd direction is not a finite number",
          {diag::text("2nd dip direction is not a finite number"), diag::value("2nd dip dir =")});
      return form.write(rec, nread, {rec.ddir[1]});
    }
    // The short error text is the same as for same_axis, but the frame shows azimuths. With
    // directions 10 and 190 the difference is 180, which reduces to 0 modulo 180. This is the one
    // case that uses dd.
    case CheckFailure::same_direction_early: {
      static const FrameForm form(
          error, "error: same dip direction [modulo 180], early detection",
          {diag::text("The two data have same strike"), diag::value("1st dip dir = dd1 ="),
           diag::value("2nd dip dir = dd2 ="), diag::sci("dd2 - dd1 =", "[modulo 180]")});
      return form.write(rec, nread, {rec.ddir[0], rec.ddir[1], dd});
    }
  }
  return RecordOutcome::rejected;
}

}  // namespace

RecordOutcome check_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  truedip::CheckResult<float> result;
  if (format == DataFormat::alphanumerical) {
    // The letter check yields a failure code alone, so dd stays as constructed; the numerical
    // check below replaces the whole result.
    result.failure =
        truedip::check_alphanumerical(rec.dipa1, rec.dipda[0], rec.dipa2, rec.dipda[1]);
  } else {
    result = truedip::check_numerical(rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]);
  }
  // Here converted means only that the checks passed: this function computes no true dip.
  if (result.failure == CheckFailure::none) return RecordOutcome::converted;
  return report(format, result.failure, nread, rec, result.dd);
}

}  // namespace kvx
