// The kinematic analysis of a korvanplot run (--slope): each plane tested
// against every face as it is read, with the probabilities of its verdicts
// under --uncertainty, its row of the kinematic table, its marks for the
// picture; after the reading, the lines of intersection of the pairs of
// planes kept (orient/intersections.h), whose rows of the wedge table are
// written as they are found, and the counts by set. The tables are outputs
// of the run's transaction (plot/output/output_set.h). Memory stays bounded: the planes of the
// pairs are at most orient::kPairPlanes, those kept for the sets at most the sample's exact
// capacity (beyond it the sets are counted from its cells).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orient/intersections.h"
#include "orient/kinematic_chances.h"
#include "orient/kinematic_report.h"
#include "orient/line_density.h"
#include "orient/pole_sample.h"
#include "orient/sets.h"
#include "orient/uncertainty/region.h"
#include "plot/cli/command_line.h"
#include "plot/draw/kinematic_scene.h"
#include "plot/output/kinematic_tables.h"
#include "plot/output/output_set.h"
#include "plot/store/plane_store.h"

namespace kvx::plot {

// The spread of a pole from its 95% region: the standard deviations are the
// semi-axes over 2.448 (orient::kChi2Radius95).
orient::PoleSpread spread_of(const orient::PoleRegion& region);

class KinematicsRun {
 public:
  // table: where the kinematic table goes (null: none asked for).
  KinematicsRun(const PlotOptions& options, Output* table);

  // One plane of input `file` (an index of options.inputs), record `record`.
  // region: its readings' region (null or unsolved: none); draws: the Monte
  // Carlo's poles behind it, where simulated. Its marks for the first face
  // go into `plane`. Throws std::runtime_error when the table cannot be
  // written.
  void plane(std::int32_t file, std::int64_t record, double strike, double dip,
             const orient::PoleRegion* region, std::span<const orient::Vec3> draws, Plane& plane);

  // The rest of the kinematic table, once the reading is done. Throws
  // std::runtime_error.
  void finish_table();

  // After the reading and the sets: the pairs of planes tested, the wedge
  // table written to wedge_table (null: none asked for), the counts by set.
  // With `draw_density` the lines' density is contoured for a grid of
  // `cells` across the net. Throws std::runtime_error.
  void finish(const std::optional<orient::PoleSets>& sets, const orient::PoleSample& sample,
              Output* wedge_table, bool draw_density, orient::Net net, int cells);

  const orient::KinematicsReport& report() const { return scene_.report; }
  // What the picture shows (once finished).
  const KinematicScene& scene() const { return scene_; }

 private:
  void count_sets(const orient::PoleSets& sets, const orient::PoleSample& sample);

  PlotOptions options_;
  std::vector<orient::SlopeTests> tests_;
  KinematicColumns columns_;
  bool chances_ = false;
  Output* table_ = nullptr;
  std::string rows_;  // of the kinematic table, written in blocks
  orient::PairSample pairs_;
  // The planes kept for the counts by set, and their verdicts and
  // probabilities (one a face, in order).
  std::vector<orient::Vec3> kept_;
  std::vector<orient::PlaneVerdicts> kept_verdicts_;
  std::vector<orient::PlaneChances> kept_chances_;
  bool kept_all_ = true;
  // Per face: the plane modes' counts, curves and expected numbers.
  struct PlaneTallies {
    orient::ModeTally planar, flexural, base;
    orient::FrictionCurve planar_curve, flexural_curve, base_curve;
    orient::ExpectedCount planar_expected, flexural_expected, base_expected;
  };
  std::vector<PlaneTallies> tallies_;
  KinematicScene scene_;
};

}  // namespace kvx::plot
