// The uncertainty of every record of a korvanplot run (--uncertainty,
// --table, --weighted): each converted record's 95% region from its field
// readings (uncertainty.h), the mark its pole gets, the weight of its pole,
// the counts the legend shows, and the CSV table:
//
//   file,record,strike,dip,dip_direction,pole_trend,pole_plunge,separation,
//   sd_strike,sd_dip,cone95_major,cone95_minor,cone95_trend,cone95_plunge,
//   dip_low95,dip_high95,dip_direction_low95,dip_direction_high95,flag
//
// one row a record, rejected ones included (empty figures, the error as the
// flag). Angles in degrees with one decimal (orientations) or two
// (uncertainties); see doc/uncertainty.md for each column.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "orient/uncertainty/region.h"
#include "plot/cli/command_line.h"
#include "plot/draw/scene.h"
#include "plot/input/results_file.h"
#include "plot/output/csv_field.h"
#include "plot/output/csv_text.h"
#include "plot/output/output_set.h"
#include "plot/store/plane_store.h"

namespace kvx::plot {

// The header line of the table (with its line feed).
std::string_view table_header();

// The row of a record (with its line feed). region: null for a rejected
// record, or one whose readings could not be taken. append_table_row
// appends it, the file given as its CSV field already.
std::string table_row(std::string_view file, const ResultRecord& record,
                      const orient::PoleRegion* region, double separation, std::string_view flag);
void append_table_row(std::string& row, std::string_view file_field, const ResultRecord& record,
                      const orient::PoleRegion* region, double separation, std::string_view flag);

// The weight of a pole in the weighted statistics: 1 / (s1^2 + s2^2), the
// inverse of the trace of its covariance in the tangent plane (s1, s2 the
// standard deviations along the axes, degrees: the semi-axes / 2.448), the
// trace taken as at least 2 x 0.05^2 (the rounding of the results file's
// strike and dip); 0 for a pole without a region.
double pole_weight(const orient::PoleRegion& region);

class UncertaintyRun {
 public:
  // table: where the table goes (null: none asked for).
  UncertaintyRun(const PlotOptions& options, Output* table);

  // One record of the file (its name as given): the region of a converted
  // one, its mark in the plane and its table row; pole: that of the
  // record's strike and dip (orient::pole_of_plane), for a converted one.
  // Returns the pole's weight. Throws std::runtime_error when the table
  // cannot be written.
  double record(std::string_view file, const ResultRecord& record, const orient::Vec3& pole,
                Plane& plane);

  // Writes the rest of the table. Throws std::runtime_error.
  void finish();

  const UncertaintyCounts& counts() const { return counts_; }
  const PlotOptions& options() const { return options_; }

  // The region of the last record, about the pole of its strike and dip as
  // read (method unsolved where it has none), and the poles of the Monte
  // Carlo's draws behind it where it was simulated (else none).
  const orient::PoleRegion& last_region() const { return last_; }
  std::span<const orient::Vec3> last_draws() const;

 private:
  PlotOptions options_;
  orient::FieldErrors errors_;
  orient::RegionScratch scratch_;
  UncertaintyCounts counts_;
  Output* table_;
  std::string buffer_;
  orient::PoleRegion last_;
  // The file of the rows last written, and its CSV field.
  std::string file_;
  std::string file_field_;
  // The flags' words for a region too wide and a cone over --max-cone, up
  // to the reason, the same for every record.
  std::string wide_note_;
  std::string cone_note_;
};

}  // namespace kvx::plot
