/*
 * Works out the uncertainty region of one record at a time, marks the plane with it, keeps the
 * counts and returns a weight for the pole. With a table given, each record also becomes one CSV
 * row, gathered in a buffer that goes out in blocks. The calls run in order: construct, record()
 * for each record, then finish(), which writes what is left in the buffer. The scratch space is
 * shared by all records, so last_draws() speaks only of the latest one.
 */
#include "plot/uncertainty_run.h"

#include <cmath>
#include <optional>

#include "orient/axial_statistics.h"
#include "plot/output/csv_text.h"
#include "plot/text/numbers.h"
#include "plot/text/wording.h"

namespace kvx::plot {

namespace {

// The table is written in blocks of this size.
constexpr std::size_t kTableBlock = 1 << 16;

// ",value" with that many decimals; "," alone for a value that is not
// finite (optional).
char* put_field(char* at, double value, int decimals) {
  *at++ = ',';
  // Returns the end of the field, so that calls chain. The value is not tested: one that is not
  // finite is written as "nan" or "inf".
  return write_fixed(at, value, decimals);
}
char* put_optional(char* at, double value, int decimals) {
  // The comma is written either way, which keeps the later columns in place.
  if (std::isfinite(value)) return put_field(at, value, decimals);
  *at++ = ',';
  return at;
}
char* put_text(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

}  // namespace

// Nineteen columns, in the order append_table_row writes them; the two must change together.
std::string_view table_header() {
  return "file,record,strike,dip,dip_direction,pole_trend,pole_plunge,separation,sd_strike,"
         "sd_dip,cone95_major,cone95_minor,cone95_trend,cone95_plunge,dip_low95,dip_high95,"
         "dip_direction_low95,dip_direction_high95,flag\n";
}

// file_field must already be quoted for CSV, as it goes in unchanged, while flag is quoted here. A
// null region, or one without figures, leaves its ten columns empty.
void append_table_row(std::string& row, std::string_view file_field, const ResultRecord& record,
                      const orient::PoleRegion* region, double separation, std::string_view flag) {
  row += file_field;
  // The record's number and figures written where they go, then appended
  // at once.
  char text[17 * (kFixedTextMax + 1) + 1];
  // The buffer holds 17 fields with their commas, 1 for the number, 5 for the attitude, 1 for the
  // separation and 10 for the region, plus the comma before the flag.
  char* p = put_field(text, static_cast<double>(record.number), 0);
  if (record.converted) {
    p = put_field(p, record.strike, 1);
    p = put_field(p, record.dip, 1);
    // The dip direction is 90 degrees right of the strike and the pole points the opposite way:
    // 045/30 gives dip direction 135 and pole 315/60.
    p = put_field(p, azimuth(record.strike + 90.0), 1);
    p = put_field(p, azimuth(record.strike + 270.0), 1);
    p = put_field(p, 90.0 - record.dip, 1);
  } else {
    p = put_text(p, ",,,,,");
  }
  // NaN when the record gave no observation, which leaves the column empty.
  p = put_optional(p, separation, 1);
  if (region != nullptr && region->has_figures()) {
    // The strike's deviation can be undefined while the other figures exist, so it alone may be
    // left empty.
    p = put_optional(p, region->sd_strike, 2);
    p = put_field(p, region->sd_dip, 2);
    p = put_field(p, region->major, 2);
    p = put_field(p, region->minor, 2);
    // A horizontal axis has two ends: the statistics' rule picks one, so
    // that rounding in the last digits of the axis cannot turn it round.
    const orient::TrendPlunge axis = orient::axis_trend_plunge(region->major_axis);
    p = put_field(p, azimuth(axis.trend), 1);
    p = put_field(p, axis.plunge, 1);
    // The region's own ranges of dip and dip direction (a region holding
    // the vertical: every direction, 0 to 360).
    const orient::AttitudeRange range = orient::attitude_range(*region);
    p = put_field(p, range.dip_low, 1);
    p = put_field(p, range.dip_high, 1);
    // A full turn is written as 0.0 and 360.0 outright, not passed through azimuth(), so that it
    // reads as every direction.
    const bool all = range.dip_direction_high - range.dip_direction_low >= 360.0;
    p = put_field(p, all ? 0.0 : azimuth(range.dip_direction_low), 1);
    p = all ? put_text(p, ",360.0") : put_field(p, azimuth(range.dip_direction_high), 1);
  } else {
    p = put_text(p, ",,,,,,,,,,");
  }
  *p++ = ',';
  // The comma before the flag is already in, so a row without a flag still has all its columns.
  row.append(text, p);
  if (!flag.empty()) row += csv_field(flag);
  row += '\n';
}

std::string table_row(std::string_view file, const ResultRecord& record,
                      const orient::PoleRegion* region, double separation, std::string_view flag) {
  std::string row;
  append_table_row(row, csv_field(file), record, region, separation, flag);
  return row;
}

double pole_weight(const orient::PoleRegion& region) {
  // A region too wide to show still counts, with the small weight its radii give.
  if (!region.has_figures() && region.method != orient::RegionMethod::too_wide) return 0.0;
  const double s1 = region.major / orient::kChi2Radius95;
  const double s2 = region.minor / orient::kChi2Radius95;
  return 1.0 / std::max(s1 * s1 + s2 * s2, 2.0 * 0.05 * 0.05);
}

UncertaintyRun::UncertaintyRun(const PlotOptions& options, Output* table)
    : options_(options),
      errors_{options.dip_error, options.azimuth_error},
      table_(table),
      wide_note_("region wider than " + std::to_string(static_cast<int>(orient::kWidestRegion)) +
                 "\xC2\xB0: "),
      cone_note_("cone over " + general_text(options.max_cone) + "\xC2\xB0: ") {
  // The header waits in the buffer like a row, so a run without records still writes it at
  // finish().
  if (table_ != nullptr) buffer_ = table_header();
}

std::span<const orient::Vec3> UncertaintyRun::last_draws() const {
  // Other methods may leave an earlier record's draws in scratch_, so the method is checked first.
  // The span views scratch_ and holds only until the next record().
  if (last_.method != orient::RegionMethod::simulated &&
      last_.method != orient::RegionMethod::too_wide) {
    return {};
  }
  return scratch_.poles;
}

// The plane is changed only when a region was solved; otherwise it stays as the caller set it and
// the weight is 0.
double UncertaintyRun::record(std::string_view file, const ResultRecord& record,
                              const orient::Vec3& pole, Plane& plane) {
  // Cleared first, so that a record without a region does not leave the previous one to
  // last_draws().
  last_ = orient::PoleRegion{};
  std::string flag;
  orient::PoleRegion region;
  const orient::PoleRegion* shown = nullptr;
  double separation = std::nan("");
  double weight = 0.0;
  truedip::Observation<double> o;
  if (!record.converted) {
    // Rejected records get a flag and a row but do not enter counts_.none.
    flag = record.comment.empty() ? "rejected" : record.comment;
  } else if (!measured_observation(record.measured, o)) {
    flag = "readings not readable";
    ++counts_.none;
  } else {
    separation = orient::direction_separation(o);
    region = orient::pole_region(o, errors_, scratch_);
    if (region.method == orient::RegionMethod::unsolved) {
      flag = "not solved in double precision";
      ++counts_.none;
    } else {
      // Moved to the pole the caller gives before it is copied to last_ and weighed.
      region = region.centred_at(pole);
      last_ = region;
      weight = pole_weight(region);
      // Why the plane is poorly known, asked only of those that are (its
      // tests take a few sines and an arc cosine), and once.
      std::optional<orient::WideReason> why;
      auto reason = [&o, &why] {
        if (!why) why = orient::wide_reason(o);
        return *why;
      };
      auto note = [&flag](const std::string& text) {
        if (!flag.empty()) flag += "; ";
        flag += text;
      };
      if (region.method == orient::RegionMethod::simulated ||
          region.method == orient::RegionMethod::too_wide) {
        note("simulated");
      }
      // Here shown stays null, so the table's figures are empty although the plane still receives
      // the radii.
      if (region.method == orient::RegionMethod::too_wide) {
        ++counts_.too_wide;
        note(wide_note_ + reason_text(reason(), o));
        plane.mark = RegionMark::wide;
      } else {
        shown = &region;
        ++(region.method == orient::RegionMethod::linear ? counts_.linear : counts_.simulated);
        plane.mark = RegionMark::region;
        // A region over the limit keeps its figures in the table and its place in the linear or
        // simulated count; only its mark and flag differ.
        if (region.major > options_.max_cone) {
          note(cone_note_ + reason_text(reason(), o));
          plane.mark = RegionMark::hollow;
        }
        if (std::isnan(region.sd_strike)) note("strike undefined");
      }
      // Counts both wide and hollow marks. The reason's enumerator is the index, so the array
      // needs a place for each.
      if (plane.mark != RegionMark::region) {
        ++counts_.hollow;
        ++counts_.reasons[static_cast<std::size_t>(reason())];
      }
      plane.major = static_cast<float>(region.major);
      plane.minor = static_cast<float>(region.minor);
      plane.major_axis[0] = static_cast<float>(region.major_axis.e);
      plane.major_axis[1] = static_cast<float>(region.major_axis.n);
      plane.major_axis[2] = static_cast<float>(region.major_axis.d);
    }
  }
  if (table_) {
    // Quoting is done again only when the file name changes from one record to the next.
    if (file_field_.empty() || file != file_) {
      file_.assign(file);
      file_field_ = csv_field(file);
    }
    append_table_row(buffer_, file_field_, record, shown, separation, flag);
    // Tested after the whole row is in, so a block ends at a row's end and may run slightly past
    // 65,536 bytes.
    if (buffer_.size() >= kTableBlock) {
      table_->write(buffer_);
      buffer_.clear();
    }
  }
  return weight;
}

// Writes the rows still short of a block. Clearing table_ makes a second call do nothing, and a
// later record() counts but writes no row.
void UncertaintyRun::finish() {
  if (table_ == nullptr) return;
  table_->write(buffer_);
  buffer_.clear();
  table_ = nullptr;
}

}  // namespace kvx::plot
