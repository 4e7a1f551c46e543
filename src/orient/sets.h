// Sets of poles, taken as axes throughout: a mixture of Watson distributions
// fitted to the poles (watson_mixture.h), a given number of sets or the
// number chosen by BIC; an axial k-means into a given number; or the poles
// gathered in windows the user names; each set's statistics, and the set of
// any one pole (to colour it).
//
// All work on the run's PoleSample: its exact poles up to its capacity, in
// an order of their own (sorted), so that the sets do not depend on the order
// of the records; beyond it the occupied cells of its fine grid, each a point
// at its centre weighing its poles (a pole moves by at most
// PoleSample::kCellOffsetDegrees, 0.16 degrees; set means stay within 0.05
// degrees and k within 1% of the exact figures, as the tests check).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orient/attitude.h"
#include "orient/axial_statistics.h"
#include "orient/density_maxima.h"
#include "orient/pole_sample.h"
#include "orient/projection.h"
#include "orient/watson_mixture.h"

namespace kvx::orient {

// A window: the poles within `radius` degrees of the axis, as axes.
struct SetWindow {
  std::string name;
  double trend = 0.0;  // of the axis, degrees
  double plunge = 0.0;
  double radius = 0.0;
};

// The default probability below which a pole of a mixture is in no set.
inline constexpr double kDefaultSetProbability = 0.5;

// Where a pole stands in a mixture: its set (an index, or -1: unassigned),
// the probability of the likeliest set (whether or not it was enough), and
// that of the scatter (the uniform component).
struct Membership {
  int set = -1;
  double probability = 0.0;
  double scatter = 0.0;
};

// One number of sets a mixture was fitted with (the choice by BIC tries 1 to 9).
struct SetsTried {
  int sets = 0;
  double log_likelihood = 0.0;
  double bic = 0.0;
};

struct PoleSets {
  enum class Method { kmeans, windows, mixture };
  Method method = Method::kmeans;
  int requested = 0;  // sets asked for: count or windows; 0 for a mixture's chosen number
  // Each set: its name ("1", "2"... found, or the window's), its axis (the
  // centre the poles were assigned to: the set's principal axis, the
  // window's axis, or the component's mu), the window's radius in degrees,
  // and its statistics.
  std::vector<std::string> names;
  std::vector<Vec3> axes;
  std::vector<double> radii;
  std::vector<AxialStatistics> statistics;
  std::int64_t unassigned = 0;  // poles in no window, or in no set of a mixture
  bool exact = true;            // false: from the cells of the sample's grid
  double cell_degrees = 0.0;    // then the largest move of a pole to its cell's centre
  int iterations = 0;           // k-means: rounds until no pole changed sets; mixture: EM rounds

  // A mixture: the model, its components in the sets' order; the
  // probability a pole needs to be in a set; each number of sets fitted
  // (with requested 0: 1 to 9, the one of least BIC chosen); the fit's
  // log-likelihood and BIC, and the effective count they are of.
  WatsonMixture model;
  double threshold = kDefaultSetProbability;
  std::vector<SetsTried> tried;
  double log_likelihood = 0.0;
  double bic = 0.0;
  double effective_count = 0.0;

  std::size_t size() const { return names.size(); }
  bool chosen_by_bic() const { return method == Method::mixture && requested == 0; }
  // The set of a pole: an index, or -1 for a pole in no window. A pole in
  // several windows goes to the nearest axis (the first window given on a
  // tie); with k-means, to the nearest centre (the first on a tie); in a
  // mixture, to its likeliest set where that probability is at least the
  // threshold (the first set on a tie), else none. Axes.
  int assign(const Vec3& pole) const;
  // A mixture's view of a pole (the set as assign gives it). Axes.
  Membership membership(const Vec3& pole) const;
};

// Axial k-means (distance 1 - (x . c)^2; each centre is the principal axis
// of its set's orientation tensor) into `count` sets, started from the peaks
// of the density of poles: the densest cell of a 64 x 64 equal-area grid,
// smoothed by exp(50 (|x . y| - 1)) (about 8 degrees), then the cells with
// the largest density times angle to any denser cell (Rodriguez & Laio
// 2014), ties to the cell first in the grid. Fewer sets where the poles are
// in fewer cells; a set left empty is dropped. Sets are numbered by count,
// largest first (ties: by trend, then plunge, of the axis).
PoleSets cluster_sets(const PoleSample& sample, int count, const ConeSettings& cones = {});

// The sets of a mixture of `count` Watson components and a uniform one
// (count 0: the number from 1 to 9 of least BIC), fitted by
// fit_watson_mixture; a pole is in its likeliest set where that probability
// is at least `threshold`, else unassigned. Each set's statistics are of the
// poles in it. Sets are numbered by count, largest first (ties: by trend,
// then plunge, of the axis).
PoleSets mixture_sets(const PoleSample& sample, int count,
                      double threshold = kDefaultSetProbability, const ConeSettings& cones = {});

// The poles in each window; a pole in several goes to the nearest axis;
// poles in none are counted as unassigned.
// Each set's window_radius is set: the cut biases its k high.
PoleSets window_sets(const PoleSample& sample, const std::vector<SetWindow>& windows,
                     const ConeSettings& cones = {});

// True when a group's poles fall in several of the sets: at least two sets
// each hold at least `least` of the weight of its poles that are in a set
// (poles as the sets assign them; cells of a large group by their sums).
// Such a group's pooled mean would lie between its sets.
inline constexpr double kLeastSetShare = 0.1;
bool spans_sets(const AxialAccumulator& group, const PoleSets& sets, double least = kLeastSetShare);
// The same for the separate maxima of a run's density (density_maxima.h),
// each pole taken to the nearest maximum (axes): the maxima that each hold
// at least `least` of the group's weight, empty when fewer than two do.
std::vector<DensityMaximum> spanned_modes(const AxialAccumulator& group,
                                          const std::vector<DensityMaximum>& modes,
                                          double least = kLeastSetShare);

// The sets as groups of kind "set", in their order.
std::vector<Group> set_groups(const PoleSets& sets);

}  // namespace kvx::orient
