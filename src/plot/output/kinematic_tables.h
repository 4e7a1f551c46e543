// The kinematic analysis's CSV tables (fields and numbers as csv_text.h
// writes them; angles in degrees with one decimal, probabilities with three):
//
// --kinematic-table, one row a plane (and face, with several):
//   file,record,dip_direction,dip[,slope],planar,flexural_toppling,
//   direct_toppling_base[,p_planar,p_flexural_toppling]
// --wedge-table, one row a line of intersection critical or secondary in
// wedge sliding or direct toppling (and face, with several):
//   file_a,record_a,file_b,record_b,trend,plunge[,slope],wedge,
//   direct_toppling[,p_wedge]
//
// Each verdict is "critical", "secondary" or empty; `slope` (only with more
// than one face) the face as DIPDIR/DIP; the probabilities (with
// --uncertainty) those of being critical, empty for a plane without a
// spread. A record is the record's number in its file (for a table, its
// data row's, the first 1). See doc/kinematics.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orient/kinematics.h"
#include "orient/vec3.h"

namespace kvx::plot {

// The columns asked: a slope column where several faces are analysed, the
// probabilities where they are known.
struct KinematicColumns {
  bool slope = false;
  bool chances = false;
};

std::string kinematic_table_header(const KinematicColumns& columns);
// chances: planar, flexural (NaN for unknown).
std::string kinematic_table_row(const KinematicColumns& columns, std::string_view file,
                                std::int64_t record, double dip_direction, double dip,
                                const orient::SlopeFace& face, const orient::PlaneVerdicts& v,
                                double p_planar, double p_flexural);

std::string wedge_table_header(const KinematicColumns& columns);
// line: the line of intersection (unit, lower hemisphere), written by the
// one rule for axes (orient::axis_trend_plunge); p_wedge NaN for unknown.
void append_wedge_row(std::string& out, const KinematicColumns& columns, std::string_view file_a,
                      std::int64_t record_a, std::string_view file_b, std::int64_t record_b,
                      const orient::Vec3& line, const orient::SlopeFace& face,
                      orient::Verdict wedge, orient::Verdict direct, double p_wedge);

}  // namespace kvx::plot
