// The conversion of a checked record: the solution computed by the pure
// solver in binary32, then its frames and comment as the user sees them.
#include "dips/diagnostics.h"
#include "dips/dip_record.h"
#include "dips/frame_form.h"
#include "truedip/solver.h"

namespace kvx {

namespace {

using truedip::Diagnosis;

// The form is built on the first call and kept for later ones. The two values fill its value lines
// in order: before at "strike =", after at "==> strike reset to :". Record 16 180 0 200 is such a
// case: the right of strike 200 is 290, and 180 lies 110 degrees from it, so the dip is to the
// left.
RecordOutcome strike_reset_warning(std::int32_t nread, DipRecord& rec, float before, float after) {
  static const diag::FrameForm form(
      FrameKind::warning, "output strike = input strike + 180",
      {diag::text("input  strike with dip to the LEFT"),
       diag::text("output strike with dip to the RIGHT"), diag::value("strike ="),
       diag::value("==> strike reset to :")});
  return form.write(rec, nread, {before, after});
}

RecordOutcome horizontal_warning(std::int32_t nread, DipRecord& rec) {
  static const diag::FrameForm form(
      FrameKind::warning, "horizontal plane",
      {diag::text("horizontal plane"), diag::value("1st dip ="), diag::value("2nd dip =")});
  return form.write(rec, nread, {rec.dipa1, rec.dipa2});
}

// The error frame of a rejected solution.
RecordOutcome rejection(Diagnosis diagnosis, std::int32_t nread, DipRecord& rec) {
  // The values shown come from rec, not from the solution, so convert_record has to store the
  // directions first. After a strike reset, ddir[1] is already the turned strike.
  switch (diagnosis) {
    case Diagnosis::same_strike_late: {
      static const diag::FrameForm form(
          FrameKind::error, "error: same dip direction [modulo 180], late detection",
          {diag::text("The two data have same strike"), diag::value("1st dip dir ="),
           diag::value("2nd dip dir =")});
      return form.write(rec, nread, {rec.ddir[0], rec.ddir[1]});
    }
    case Diagnosis::first_dip_zero: {
      static const diag::FrameForm form(
          FrameKind::error, "error: 1st dip = 0 => should be in 2nd position",
          {diag::text("1st data should be in 2nd position"), diag::value("1st dip =")});
      return form.write(rec, nread, {rec.dipa1});
    }
    case Diagnosis::vertical_without_strike: {
      static const diag::FrameForm form(FrameKind::error, "error: vertical plane without strike",
                                        {diag::text("vertical plane without strike"),
                                         diag::value("1st dip ="), diag::value("2nd dip =")});
      return form.write(rec, nread, {rec.dipa1, rec.dipa2});
    }
    case Diagnosis::inconsistent_vertical: {
      static const diag::FrameForm form(FrameKind::error,
                                        "error: inconsistent dips for vertical plane",
                                        {diag::text("inconsistent dips for vertical plane"),
                                         diag::value("1st dip ="), diag::value("2nd dip =")});
      return form.write(rec, nread, {rec.dipa1, rec.dipa2});
    }
    // convert_record handles these three itself and does not pass them here. Naming them instead
    // of using a default lets a compiler warn about a Diagnosis that has no case.
    case Diagnosis::converted:
    case Diagnosis::vertical_plane:
    case Diagnosis::horizontal_plane:
      break;
  }
  return RecordOutcome::rejected;
}

}  // namespace

RecordOutcome convert_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  const truedip::Observation<float> obs =
      format == DataFormat::alphanumerical
          ? truedip::alphanumerical_observation(rec.dipa1, rec.dipda[0], rec.dipa2, rec.dipda[1])
          : truedip::numerical_observation(rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]);
  // Letters get their azimuths here: 16 'E' 50 'N' gives 90 and 0. Without this step a rejection
  // frame would show directions left by an earlier record.
  rec.ddir[0] = obs.azimuth1;
  rec.ddir[1] = obs.azimuth2;
  const truedip::Solution<float> sol = truedip::solve(obs);
  // The warning does not settle the outcome: its result is dropped, and the diagnosis below may
  // still reject the record.
  if (sol.strike_reset) {
    strike_reset_warning(nread, rec, sol.strike_before_reset, sol.strike_after_reset);
  }
  // A turned strike is the record's new second direction (the numerical
  // result line shows it).
  rec.ddir[1] = sol.azimuth2;
  switch (sol.diagnosis) {
    case Diagnosis::horizontal_plane:
      horizontal_warning(nread, rec);
      // A horizontal plane has no defined strike, so both results are set to zero. The record
      // still counts as converted.
      rec.strike = 0.0f;
      rec.dip = 0.0f;
      return RecordOutcome::converted;
    case Diagnosis::vertical_plane:
      // No frame is shown for this case, only the comment, which also replaces the text of a
      // strike reset warning.
      rec.comment = "vertical plane";
      [[fallthrough]];
    case Diagnosis::converted:
      rec.strike = sol.strike;
      rec.dip = sol.dip;
      return RecordOutcome::converted;
    // strike and dip keep their old values on this path, so a caller must look at the outcome
    // before using them.
    default:
      return rejection(sol.diagnosis, nread, rec);
  }
}

RecordOutcome process_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  // A failed check has already reported the record, so stopping here avoids a second frame and
  // keeps bad values from the solver.
  if (check_record(format, nread, rec) == RecordOutcome::rejected) return RecordOutcome::rejected;
  return convert_record(format, nread, rec);
}

}  // namespace kvx
