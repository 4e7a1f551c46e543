// The conversion of a checked record: the solution computed by the pure
// solver in binary32, then its frames and comment as the user sees them.
#include "dips/diagnostics.h"
#include "dips/dip_record.h"
#include "truedip/solver.h"

namespace kvx {

namespace {

using truedip::Diagnosis;

// Example: the record 16 270 0 20 dips west, to the left of strike 20, so the strike is turned to
// 200 and the frame shows both values.
void strike_reset_warning(std::int32_t nread, DipRecord& rec, float before, float after) {
  diag::open_warning(rec, "output strike = input strike + 180", nread);
  diag::text_line("input  strike with dip to the LEFT");
  diag::text_line("output strike with dip to the RIGHT");
  diag::value_line("strike =", before);
  diag::value_line("==> strike reset to :", after);
  diag::close_warning();
}

void horizontal_warning(std::int32_t nread, DipRecord& rec) {
  diag::open_warning(rec, "horizontal plane", nread);
  diag::text_line("horizontal plane");
  diag::value_line("1st dip =", rec.dipa1);
  diag::value_line("2nd dip =", rec.dipa2);
  diag::close_warning();
}

// The error frame of a rejected solution, up to its closing lines.
void rejection(Diagnosis diagnosis, std::int32_t nread, DipRecord& rec) {
  switch (diagnosis) {
    // ddir[1] already holds the solver's azimuth here, so a strike that was turned appears in its
    // turned form.
    case Diagnosis::same_strike_late:
      diag::open_error(rec, "error: same dip direction [modulo 180], late detection", nread);
      diag::text_line("The two data have same strike");
      diag::value_line("1st dip dir =", rec.ddir[0]);
      diag::value_line("2nd dip dir =", rec.ddir[1]);
      return;
    case Diagnosis::first_dip_zero:
      diag::open_error(rec, "error: 1st dip = 0 => should be in 2nd position", nread);
      diag::text_line("1st data should be in 2nd position");
      diag::value_line("1st dip =", rec.dipa1);
      return;
    case Diagnosis::vertical_without_strike:
    case Diagnosis::inconsistent_vertical: {
      // The two vertical cases differ only in wording; the flag selects the comment and the
      // message line together.
      const bool both = diagnosis == Diagnosis::vertical_without_strike;
      diag::open_error(rec,
                       both ? "error: vertical plane without strike"
                            : "error: inconsistent dips for vertical plane",
                       nread);
      diag::text_line(both ? "vertical plane without strike"
                           : "inconsistent dips for vertical plane");
      diag::value_line("1st dip =", rec.dipa1);
      diag::value_line("2nd dip =", rec.dipa2);
      return;
    }
    // These outcomes are accepted and handled in convert_record before rejection is called, so
    // they open no frame.
    case Diagnosis::converted:
    case Diagnosis::vertical_plane:
    case Diagnosis::horizontal_plane:
      return;
  }
}

}  // namespace

RecordOutcome convert_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  const truedip::Observation<float> obs =
      format == DataFormat::alphanumerical
          ? truedip::alphanumerical_observation(rec.dipa1, rec.dipda[0], rec.dipa2, rec.dipda[1])
          : truedip::numerical_observation(rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]);
  // Stored before solving, so that the messages and the result line can use azimuths. For letter
  // records this is where ddir gets its values: 16 'E' 50 'N' gives 90 and 0.
  rec.ddir[0] = obs.azimuth1;
  rec.ddir[1] = obs.azimuth2;
  const truedip::Solution<float> sol = truedip::solve(obs);
  // The warning comes before the diagnosis is handled. Each later message assigns the comment
  // anew, so the last one written is what the result line carries.
  if (sol.strike_reset) {
    strike_reset_warning(nread, rec, sol.strike_before_reset, sol.strike_after_reset);
  }
  // A turned strike is the record's new second direction (the numerical
  // result line shows it).
  rec.ddir[1] = sol.azimuth2;
  switch (sol.diagnosis) {
    case Diagnosis::horizontal_plane:
      horizontal_warning(nread, rec);
      // A horizontal plane has no defined strike. Both values are set explicitly because the
      // record loop reuses rec, which may still hold the previous record's result.
      rec.strike = 0.0f;
      rec.dip = 0.0f;
      return RecordOutcome::converted;
    case Diagnosis::vertical_plane:
      // A vertical plane is a good result: it gets a comment but no frame, then takes strike and
      // dip from the solution like any other.
      rec.comment = "vertical plane";
      [[fallthrough]];
    case Diagnosis::converted:
      rec.strike = sol.strike;
      rec.dip = sol.dip;
      return RecordOutcome::converted;
    // strike and dip keep their old contents on rejection; write_result_line prints blanks in
    // their place.
    default:
      rejection(sol.diagnosis, nread, rec);
      return diag::close_error();
  }
}

// The checks must come first, since convert_record expects a record that passed them. A record
// rejected there already has its comment and a closed frame.
RecordOutcome process_record(DataFormat format, std::int32_t nread, DipRecord& rec) {
  if (check_record(format, nread, rec) == RecordOutcome::rejected) return RecordOutcome::rejected;
  return convert_record(format, nread, rec);
}

}  // namespace kvx
