/*
 * Builds the header and the rows of two CSV tables, one of planes and one of lines of
 * intersection, as text ending in a newline. Header and row functions test the same
 * KinematicColumns flags in the same order, so a table needs the same flags throughout and a new
 * column has to be added on both sides. The plane row is returned as a new string, while the wedge
 * row is appended to the caller's.
 */
#include "plot/output/kinematic_tables.h"

#include "orient/attitude.h"
#include "plot/output/csv_field.h"
#include "plot/output/csv_text.h"
#include "plot/text/kinematic_words.h"

namespace kvx::plot {

namespace {

// Writes its comma first, like append_field, so it can't start a row. An empty verdict word still
// leaves its field, and later columns don't shift.
void append_verdict(std::string& out, orient::Verdict v) {
  out += ',';
  out += verdict_name(v);
}

}  // namespace

// Seven columns with both flags off, eight with a slope, ten with the probabilities as well.
std::string kinematic_table_header(const KinematicColumns& columns) {
  std::string h = "file,record,dip_direction,dip";
  if (columns.slope) h += ",slope";
  h += ",planar,flexural_toppling,direct_toppling_base";
  if (columns.chances) h += ",p_planar,p_flexural_toppling";
  return h + "\n";
}

std::string kinematic_table_row(const KinematicColumns& columns, std::string_view file,
                                std::int64_t record, double dip_direction, double dip,
                                const orient::SlopeFace& face, const orient::PlaneVerdicts& v,
                                double p_planar, double p_flexural) {
  std::string row = csv_field(file);
  row += ',';
  row += std::to_string(record);
  // azimuth() wraps at the rounding point of one decimal, which the 1 here must match: 359.97 is
  // written as 0.0, not 360.0.
  append_field(row, azimuth(dip_direction), 1);
  append_field(row, dip, 1);
  if (columns.slope) {
    row += ',';
    row += slope_text(face);
  }
  append_verdict(row, v.planar);
  append_verdict(row, v.flexural);
  append_verdict(row, v.base);
  if (columns.chances) {
    // NaN gives an empty field, so the row keeps as many columns as the header.
    append_optional(row, p_planar, 3);
    append_optional(row, p_flexural, 3);
  }
  row += '\n';
  return row;
}

std::string wedge_table_header(const KinematicColumns& columns) {
  std::string h = "file_a,record_a,file_b,record_b,trend,plunge";
  if (columns.slope) h += ",slope";
  h += ",wedge,direct_toppling";
  if (columns.chances) h += ",p_wedge";
  return h + "\n";
}

void append_wedge_row(std::string& out, const KinematicColumns& columns, std::string_view file_a,
                      std::int64_t record_a, std::string_view file_b, std::int64_t record_b,
                      const orient::Vec3& line, const orient::SlopeFace& face,
                      orient::Verdict wedge, orient::Verdict direct, double p_wedge) {
  out += csv_field(file_a);
  out += ',';
  out += std::to_string(record_a);
  out += ',';
  out += csv_field(file_b);
  out += ',';
  out += std::to_string(record_b);
  // The angles are derived from the vector here, so the caller passes no trend or plunge that
  // could disagree with it.
  const orient::TrendPlunge tp = orient::axis_trend_plunge(line);
  append_field(out, azimuth(tp.trend), 1);
  append_field(out, tp.plunge, 1);
  if (columns.slope) {
    out += ',';
    out += slope_text(face);
  }
  append_verdict(out, wedge);
  append_verdict(out, direct);
  // Gated by the flag, not by the number: with chances set, an unknown p_wedge still takes its
  // column.
  if (columns.chances) append_optional(out, p_wedge, 3);
  out += '\n';
}

}  // namespace kvx::plot
