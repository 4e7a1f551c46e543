#include "orient/sets.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "orient/set_seeds.h"

namespace kvx::orient {

namespace {

// The nearest centre as an axis, the first on a tie.
int nearest(const std::vector<Vec3>& centres, const Vec3& axis) {
  int best = -1;
  double best_cos = -1.0;
  for (std::size_t j = 0; j < centres.size(); ++j) {
    const double c = std::fabs(dot(axis, centres[j]));
    if (c > best_cos) {
      best_cos = c;
      best = static_cast<int>(j);
    }
  }
  return best;
}

// The nearest window axis among the windows that hold the axis, or -1.
int nearest_window(const std::vector<Vec3>& axes, const std::vector<double>& radii,
                   const Vec3& axis) {
  int best = -1;
  double best_cos = -1.0;
  for (std::size_t j = 0; j < axes.size(); ++j) {
    const double c = std::fabs(dot(axis, axes[j]));
    if (c >= std::cos(radians(radii[j])) && c > best_cos) {
      best_cos = c;
      best = static_cast<int>(j);
    }
  }
  return best;
}

// Each set's statistics for the given assignment of points to sets.
template <class Assign>
std::vector<AxialStatistics> statistics_of_sets(const AxisPoints& points, std::size_t sets,
                                                Assign&& assign, std::int64_t* unassigned,
                                                const ConeSettings& cones) {
  std::vector<AxialMoments> moments(sets);
  std::int64_t outside = 0;
  points.for_each([&](const Vec3& axis, const PointTally& t) {
    const int j = assign(axis);
    if (j < 0) {
      outside += static_cast<std::int64_t>(t.count);
      return;
    }
    moments[static_cast<std::size_t>(j)].add(axis, t.count, t.weight, t.weight2);
  });
  std::vector<Eigen3> axes(sets);
  for (std::size_t j = 0; j < sets; ++j) axes[j] = principal_axes(moments[j]);
  std::vector<Vec3> turned(sets);
  // The poles of each set as w p, for the bootstrap cones of small sets.
  std::vector<std::vector<Vec3>> kept(sets);
  points.for_each([&](const Vec3& axis, const PointTally& t) {
    const int j = assign(axis);
    if (j < 0) return;
    const auto k = static_cast<std::size_t>(j);
    const double s = dot(axis, axes[k].vectors[0]) >= 0.0 ? t.weight : -t.weight;
    turned[k].e += s * axis.e;
    turned[k].n += s * axis.n;
    turned[k].d += s * axis.d;
    if (points.exact())
      kept[k].push_back({t.weight * axis.e, t.weight * axis.n, t.weight * axis.d});
  });
  std::vector<AxialStatistics> out;
  for (std::size_t j = 0; j < sets; ++j) {
    out.push_back(axial_statistics(moments[j], axes[j], turned[j], AxisKind::poles,
                                   points.exact() ? &kept[j] : nullptr, cones));
    out.back().exact = points.exact();
  }
  if (unassigned) *unassigned = outside;
  return out;
}

// The sets with poles, by count, largest first (ties: by trend, then
// plunge, of the axis, then as found).
std::vector<std::size_t> by_count(const std::vector<Vec3>& axes,
                                  const std::vector<std::int64_t>& counts) {
  std::vector<std::size_t> order;
  for (std::size_t j = 0; j < axes.size(); ++j) {
    if (counts[j] > 0) order.push_back(j);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TrendPlunge ta = axis_trend_plunge(axes[a]);
    const TrendPlunge tb = axis_trend_plunge(axes[b]);
    return std::make_tuple(-counts[a], ta.trend, ta.plunge, a) <
           std::make_tuple(-counts[b], tb.trend, tb.plunge, b);
  });
  return order;
}

// A pole's likeliest component (the first on a tie) and its probability,
// the component as its set when that is at least the threshold.
Membership likeliest(const WatsonMixture& model, double threshold, const Vec3& pole) {
  Membership m;
  const std::size_t k = model.components.size();
  if (k == 0) return m;
  Posterior p;
  model.posterior(pole, p);
  std::size_t best = 0;
  for (std::size_t j = 1; j < k; ++j) {
    if (p[j] > p[best]) best = j;
  }
  m.probability = p[best];
  m.scatter = p[k];
  if (p[best] >= threshold) m.set = static_cast<int>(best);
  return m;
}

void note_sample(PoleSets& sets, const PoleSample& sample) {
  sets.exact = sample.exact();
  sets.cell_degrees = sample.exact() ? 0.0 : PoleSample::kCellOffsetDegrees;
}

}  // namespace

int PoleSets::assign(const Vec3& pole) const {
  switch (method) {
    case Method::kmeans:
      return nearest(axes, pole);
    case Method::windows:
      return nearest_window(axes, radii, pole);
    case Method::mixture:
      return membership(pole).set;
  }
  return -1;
}

Membership PoleSets::membership(const Vec3& pole) const {
  Membership m = likeliest(model, threshold, pole);
  // A component that holds none of the sample's poles is no set.
  if (m.set >= static_cast<int>(size())) m.set = -1;
  return m;
}

PoleSets cluster_sets(const PoleSample& sample, int count, const ConeSettings& cones) {
  PoleSets sets;
  sets.method = PoleSets::Method::kmeans;
  sets.requested = count;
  note_sample(sets, sample);
  if (count < 1 || sample.count() == 0) return sets;
  const AxisPoints points(sample);
  std::vector<Vec3> centres = SeedDensity(points).separated_peaks(count);

  // Lloyd's rounds: each centre moves to the principal axis of its poles,
  // until no centre moves (then no pole changes sets). A set left empty
  // keeps its centre.
  constexpr int kMaxRounds = 100;
  for (int round = 1; round <= kMaxRounds; ++round) {
    sets.iterations = round;
    std::vector<AxialMoments> moments(centres.size());
    points.for_each([&](const Vec3& axis, const PointTally& t) {
      moments[static_cast<std::size_t>(nearest(centres, axis))].add(axis, t.count, t.weight,
                                                                    t.weight2);
    });
    std::vector<Vec3> next = centres;
    for (std::size_t j = 0; j < centres.size(); ++j) {
      if (moments[j].count > 0) next[j] = principal_axes(moments[j]).vectors[0];
    }
    const bool moved = !std::equal(
        next.begin(), next.end(), centres.begin(),
        [](const Vec3& a, const Vec3& b) { return a.e == b.e && a.n == b.n && a.d == b.d; });
    centres = std::move(next);
    if (!moved) break;
  }

  std::vector<AxialStatistics> stats = statistics_of_sets(
      points, centres.size(), [&](const Vec3& axis) { return nearest(centres, axis); }, nullptr,
      cones);
  std::vector<std::int64_t> counts;
  for (const AxialStatistics& st : stats) counts.push_back(st.count);
  const std::vector<std::size_t> order = by_count(centres, counts);
  for (std::size_t j : order) {
    sets.names.push_back(std::to_string(sets.names.size() + 1));
    sets.axes.push_back(centres[j]);
    sets.statistics.push_back(stats[j]);
  }
  return sets;
}

PoleSets mixture_sets(const PoleSample& sample, int count, double threshold,
                      const ConeSettings& cones) {
  PoleSets sets;
  sets.method = PoleSets::Method::mixture;
  sets.requested = count;
  sets.threshold = threshold;
  note_sample(sets, sample);
  if (sample.count() == 0) return sets;
  const AxisPoints points(sample);
  const MixtureChoice choice = fit_watson_mixture(points, count);
  for (const MixtureFit& f : choice.tried) {
    sets.tried.push_back({static_cast<int>(f.model.components.size()), f.log_likelihood, f.bic});
  }
  sets.log_likelihood = choice.fit.log_likelihood;
  sets.bic = choice.fit.bic;
  sets.effective_count = choice.effective_count;
  sets.iterations = choice.fit.iterations;
  sets.model = choice.fit.model;
  const std::vector<WatsonComponent> found = sets.model.components;
  if (found.empty()) return sets;

  // The sets in their order; a component that holds no pole is not a set
  // (its weight stays in the model, which gives each pole its probabilities).
  std::vector<Vec3> axes;
  for (const WatsonComponent& c : found) axes.push_back(c.axis);
  std::vector<std::int64_t> counts(found.size(), 0);
  points.for_each([&](const Vec3& axis, const PointTally& t) {
    const int j = likeliest(sets.model, threshold, axis).set;
    if (j >= 0) counts[static_cast<std::size_t>(j)] += static_cast<std::int64_t>(t.count);
  });
  const std::vector<std::size_t> order = by_count(axes, counts);
  sets.model.components.clear();
  for (std::size_t j : order) sets.model.components.push_back(found[j]);
  for (std::size_t j = 0; j < found.size(); ++j) {
    if (counts[j] == 0) sets.model.components.push_back(found[j]);
  }
  for (std::size_t j = 0; j < order.size(); ++j) {
    sets.names.push_back(std::to_string(j + 1));
    sets.axes.push_back(found[order[j]].axis);
  }
  sets.statistics = statistics_of_sets(
      points, sets.size(), [&](const Vec3& axis) { return sets.assign(axis); }, &sets.unassigned,
      cones);
  return sets;
}

PoleSets window_sets(const PoleSample& sample, const std::vector<SetWindow>& windows,
                     const ConeSettings& cones) {
  PoleSets sets;
  sets.method = PoleSets::Method::windows;
  sets.requested = static_cast<int>(windows.size());
  note_sample(sets, sample);
  for (const SetWindow& w : windows) {
    sets.names.push_back(w.name);
    sets.axes.push_back(line_direction(w.trend, w.plunge));
    sets.radii.push_back(w.radius);
  }
  const AxisPoints points(sample);
  sets.statistics = statistics_of_sets(
      points, windows.size(),
      [&](const Vec3& axis) { return nearest_window(sets.axes, sets.radii, axis); },
      &sets.unassigned, cones);
  // The cut removes the tails of each set's distribution: its k is biased high.
  for (std::size_t j = 0; j < windows.size(); ++j)
    sets.statistics[j].window_radius = windows[j].radius;
  return sets;
}

std::vector<Group> set_groups(const PoleSets& sets) {
  std::vector<Group> out;
  for (std::size_t j = 0; j < sets.size(); ++j) {
    out.push_back({sets.names[j], GroupKind::set, sets.statistics[j]});
  }
  return out;
}

namespace {

// The weight of a group's poles in each of `count` parts (assign: a pole's
// part, or -1 for none), and which parts hold at least `least` of all the
// weight assigned.
template <class Assign>
std::vector<std::size_t> parts_held(const AxialAccumulator& group, std::size_t count,
                                    Assign&& assign, double least) {
  std::vector<double> weight(count, 0.0);
  double assigned = 0.0;
  group.for_each_point([&](const Vec3& axis, double w) {
    const int j = assign(axis);
    if (j < 0) return;
    weight[static_cast<std::size_t>(j)] += w;
    assigned += w;
  });
  std::vector<std::size_t> held;
  if (assigned <= 0.0) return held;
  for (std::size_t j = 0; j < count; ++j) {
    if (weight[j] >= least * assigned) held.push_back(j);
  }
  return held;
}

}  // namespace

bool spans_sets(const AxialAccumulator& group, const PoleSets& sets, double least) {
  if (sets.size() < 2) return false;
  return parts_held(
             group, sets.size(), [&](const Vec3& axis) { return sets.assign(axis); }, least)
             .size() >= 2;
}

std::vector<DensityMaximum> spanned_modes(const AxialAccumulator& group,
                                          const std::vector<DensityMaximum>& modes, double least) {
  std::vector<DensityMaximum> out;
  if (modes.size() < 2) return out;
  std::vector<Vec3> axes;
  for (const DensityMaximum& m : modes) axes.push_back(m.axis);
  const std::vector<std::size_t> held = parts_held(
      group, modes.size(), [&](const Vec3& axis) { return nearest(axes, axis); }, least);
  if (held.size() < 2) return out;
  for (std::size_t j : held) out.push_back(modes[j]);
  return out;
}

}  // namespace kvx::orient
