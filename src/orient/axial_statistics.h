// Orientation statistics of poles taken as axes: a pole and its opposite are
// one axis in every sum, mean, k and alpha95 here.
//
// A group's statistics follow from its moments (the count, the weights and
// the orientation tensor, gathered in any order) and from the resultant of
// its poles each turned to the side of the principal axis before summing,
// which needs the principal axis first: the mean pole is that resultant's
// direction, and Fisher's k and alpha95 are taken about it, so the cone
// belongs to the mean that is drawn.
//
// Each pole may carry a weight w >= 0 (1 unless given). Weighted, the tensor is
// sum(w p p^T) / sum(w); the resultant is |sum(w s p)| / sum(w) times the
// effective count n = (sum w)^2 / sum(w^2) (Kish), and Fisher's formulas take
// that n and R: equal weights give the unweighted figures whatever their
// value, and weights of 1 give exactly n poles and R.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_moments.h"
#include "orient/axis_cones.h"
#include "orient/density_maxima.h"
#include "orient/projection.h"
#include "orient/shape_test.h"
#include "orient/symmetric_eigen.h"

namespace kvx::orient {

// korvandelix writes strikes and dips with one decimal, so each is within
// 0.05 degrees of the value computed: the dip moves a pole along its
// meridian, the strike across it by at most as much, so a pole read lies
// within sqrt(2) * 0.05 degrees (radians here) of the one computed.
inline constexpr double kPoleRounding = 0.05 * 1.4142135623730951 * kPi / 180.0;

// Fisher (1953): precision k = (n - 1) / (n - R); infinite when R = n.
double fisher_k(double n, double r);
// Fisher (1953): cone of confidence 1 - p about the mean, degrees:
// cos a = 1 - (n - R) / R ((1 / p)^(1 / (n - 1)) - 1). n > 1.
double fisher_alpha(double n, double r, double p = 0.05);

// Woodcock (1977): shape K = ln(S1 / S2) / ln(S2 / S3) and strength
// C = ln(S1 / S3) of eigenvalues S1 >= S2 >= S3; infinite where a ratio is
// (a zero eigenvalue), NaN where both logarithms of K are.
struct Woodcock {
  double K = 0.0;
  double C = 0.0;
};
Woodcock woodcock(const std::array<double, 3>& s);

// Bingham's test of uniformity of axes (Mardia & Jupp 2000, 10.7.1):
// B = 15 n / 2 (S1^2 + S2^2 + S3^2 - 1/3), about chi-square with 5 degrees of
// freedom for n uniform axes. Eigenvalues normalised to sum 1.
double bingham_statistic(double n, const std::array<double, 3>& s);
// Its 5% critical value for n axes (n >= 2): simulated for n up to 10
// (2: 9.27, exact; 3: 10.22 ... 10: 10.67), 11.0705 - 4 / n beyond (which
// follows the simulated values within 0.05; chi-square alone would call too
// few small samples non-uniform, 3.3% at n = 3).
double bingham_critical(double n);

// A group's shape: uniform by Bingham's test; multimodal where its poles
// fall in several sets (found by the caller: separate density maxima, or the
// sets asked for); else a girdle or a cluster by the shape test
// (shape_test.h), a cluster where the test cannot tell.
enum class Shape { cluster, girdle, uniform, multimodal };

// What a group's axes are, for the words of its reasons ("a single
// pole", "a single line").
enum class AxisKind { poles, lines };

// What a group's reasons and notes say of it, in words of plot/text: why
// there is no k and alpha95 (or that k is infinite), and why no girdle axis.
enum class FisherNote : std::uint8_t {
  none,
  no_axes,        // no poles (lines)
  single_axis,    // one: no spread to measure
  light_weights,  // weights of less than two
  identical,      // k is infinite
  multimodal,     // several sets: no pooled mean
};
enum class GirdleNote : std::uint8_t {
  none,
  no_axes,
  uniform,    // no preferred orientation
  symmetric,  // S2 and S3 equal within the data's rounding
};

// What the cones are drawn from: --bootstrap N asks for N resamples for
// every group (of up to AxialAccumulator::exact_capacity poles, whose poles
// are kept); else the bootstrap is used, with kDefaultResamples, only where
// the eigenvector cones are not yet trusted: a mean axis of fewer than
// kEigenMeanMin poles, a girdle axis of fewer than kEigenGirdleMin (whose
// eigenvector cone covers the true axis only 92-94% of the time at 25 to 30
// poles, by simulation).
struct ConeSettings {
  int bootstrap = 0;
};
inline constexpr int kDefaultResamples = 1000;
inline constexpr double kEigenMeanMin = 25.0;
inline constexpr double kEigenGirdleMin = 50.0;

struct AxialStatistics {
  std::int64_t count = 0;    // poles
  std::int64_t skipped = 0;  // records without a plane (file groups)
  double weight = 0.0;       // sum of the weights
  double effective_count = 0.0;
  bool weighted = false;  // false while every weight is 1
  // False where the figures came from cells (the accumulator's coarse ones
  // past its capacity, or the sample's fine grid for sets).
  bool exact = true;

  // S1 >= S2 >= S3 (sum 1) and their axes (lower hemisphere, S1 first).
  std::array<double, 3> eigenvalues{};
  std::array<Vec3, 3> eigenvectors{};
  // Of the eigenvalues each taken as at least kPoleRounding^2 (1.5e-6), the
  // spread that the data's rounding alone gives: C is finite, and K
  // infinite only where S2 = S3 (then at that floor).
  Woodcock woodcock;
  double bingham = 0.0;  // Bingham's statistic; "uniform" below bingham_critical
  Shape shape = Shape::uniform;
  ShapeTest shape_test;  // cluster or girdle (not run for uniform groups)
  AxisKind kind = AxisKind::poles;
  // Multimodal: the separate density maxima among its poles (none when the
  // sets asked for made it so).
  std::vector<DensityMaximum> modes;

  // The axial mean (lower hemisphere) and the resultant R of the turned
  // poles, in units of the effective count.
  Vec3 mean_pole{};
  double resultant = 0.0;
  // Fisher's k (infinite for identical poles) and alpha95 about mean_pole:
  // for every group of two poles or more, whatever its shape, but a
  // multimodal one; fisher_note says why not, or that k is infinite.
  bool fisher = false;
  double k = 0.0;
  double alpha95 = 0.0;
  FisherNote fisher_note = FisherNote::none;
  // The 95% region of the mean axis (about the principal axis) shaped like
  // the data: for two poles or more neither uniform nor multimodal (two:
  // Fisher's circle).
  Cone95 mean_cone;
  // The girdle axis (the S3 axis): where S2 and S3 differ beyond the data's
  // rounding and the poles are not uniform; girdle_note says why not. Its
  // 95% region: from three poles.
  bool girdle_defined = false;
  Vec3 girdle_axis{};
  GirdleNote girdle_note = GirdleNote::none;
  Cone95 girdle_cone;
  // A window's set (orient/sets): its radius, degrees; the window cuts off
  // the distribution's tails, so its k is biased high. 0: no window.
  double window_radius = 0.0;
};

// The statistics from the moments, their principal axes and the resultant
// vector of the poles turned to the side of axes.vectors[0] (w s p summed,
// s = +1 or -1; a pole normal to the axis counts +1). weighted_poles: the
// poles as w p, for the bootstrap cones (none: the eigenvector cones at
// every size). Axes.
AxialStatistics axial_statistics(const AxialMoments& m, const Eigen3& axes, const Vec3& turned,
                                 AxisKind kind = AxisKind::poles,
                                 const std::vector<Vec3>* weighted_poles = nullptr,
                                 const ConeSettings& cones = {});

// The group's poles fall in several sets: no pooled mean, k, alpha95 or
// mean cone; modes: the density maxima that show it (empty: the sets
// asked for).
void mark_multimodal(AxialStatistics& s, std::vector<DensityMaximum> modes = {});

// The statistics of a group gathered one pole at a time, in bounded memory:
// the moments exactly; the weighted poles themselves up to exact_capacity,
// then their sums in coarse equal-area cells (coarse_cells x coarse_cells
// over the net's square: 1.8 degrees wide at the centre, 3.6 degrees at most
// across, a diagonal at the primitive). From the cells the turned resultant
// is exact but for cells cut by the plane normal to the principal axis,
// whose poles lie within 3.6 degrees of that plane and change |R| by at most
// 2 sin(3.6 degrees) w each: none for a cluster, the only shape given a
// Fisher cone. Axes.
class AxialAccumulator {
 public:
  static constexpr std::size_t exact_capacity = 10'000;
  static constexpr int coarse_cells = 90;

  void add(const Vec3& pole, double weight = 1.0);
  // Adds another accumulator's poles, each weight times scale (> 0).
  void add_scaled(const AxialAccumulator& other, double scale);
  void skip(std::int64_t records = 1) { skipped_ += records; }
  std::int64_t count() const { return moments_.count; }
  bool exact() const { return cells_.empty(); }
  AxialStatistics statistics(AxisKind kind = AxisKind::poles, const ConeSettings& cones = {}) const;
  // Calls f(axis, weight) for each pole kept (its unit axis, lower
  // hemisphere, and its weight) while exact, else for each occupied coarse
  // cell (the direction of its sum, and the length of the sum: its poles'
  // weight, within the cos 3.6 degrees of their spread).
  template <class F>
  void for_each_point(F&& f) const {
    for (const Vec3& v : cells_.empty() ? poles_ : cells_) {
      const double w = std::sqrt(dot(v, v));
      if (w > 0.0) f(Vec3{v.e / w, v.n / w, v.d / w}, w);
    }
  }

 private:
  AxialMoments moments_;
  std::int64_t skipped_ = 0;
  std::vector<Vec3> poles_;  // w p of each pole while exact
  std::vector<Vec3> cells_;  // sum of w p in each coarse cell, once beyond

  void to_cells();
};

// The groups of a run that stream: "all" poles and each input file; the
// sets; the poles weighted by how well each plane is known; the lines
// (lineations, fold axes, taken as axes too) of the run and of each file,
// gathered as the poles are, apart from them; the groups the records were
// given in the field (a set, type or domain column of a table).
enum class GroupKind { all, file, set, weighted, lines, group };

struct Group {
  std::string name;
  GroupKind kind = GroupKind::all;
  AxialStatistics statistics;
  // The weighted group: the spread between planes (random effects, tau in
  // degrees) added to each reading variance; negative: none.
  double tau = -1.0;
};

class RunStatistics {
 public:
  // kind lines: the groups are of kind lines, their reasons speak of lines.
  explicit RunStatistics(std::vector<std::string> file_names, AxisKind kind = AxisKind::poles,
                         ConeSettings cones = {});
  // A pole of the file (index in the order given), and a record of it that
  // has no plane.
  void add(std::size_t file, const Vec3& pole, double weight = 1.0);
  void skip(std::size_t file, std::int64_t records = 1);
  // "all" first, then the files in the order given.
  std::vector<Group> groups() const;
  // The poles of the file (index in the order given).
  const AxialAccumulator& file(std::size_t k) const;

 private:
  std::vector<std::string> names_;
  AxisKind kind_;
  ConeSettings cones_;
  AxialAccumulator all_;
  std::vector<AxialAccumulator> files_;
};

}  // namespace kvx::orient
