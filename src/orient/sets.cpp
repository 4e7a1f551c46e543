#include "orient/sets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

namespace kvx::orient {

namespace {

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

struct SamplePoint {
  Vec3 axis;
  PointTally tally;
};

// The sample's points, lower hemisphere, in an order that does not depend on
// the order of the records: exact poles sorted, cells in the grid's order.
class OrderedPoints {
 public:
  explicit OrderedPoints(const PoleSample& sample) : sample_(sample) {
    if (!sample.exact()) return;
    sample.for_each_point([&](const Vec3& v, const PointTally& t) {
      exact_.push_back({lower(v), t});
    });
    std::sort(exact_.begin(), exact_.end(), [](const SamplePoint& a, const SamplePoint& b) {
      return std::tie(a.axis.e, a.axis.n, a.axis.d, a.tally.weight) <
             std::tie(b.axis.e, b.axis.n, b.axis.d, b.tally.weight);
    });
  }

  bool exact() const { return sample_.exact(); }

  template <class F>
  void for_each(F&& f) const {
    if (sample_.exact()) {
      for (const SamplePoint& p : exact_) f(p.axis, p.tally);
    } else {
      sample_.for_each_point([&](const Vec3& v, const PointTally& t) { f(lower(v), t); });
    }
  }

 private:
  const PoleSample& sample_;
  std::vector<SamplePoint> exact_;
};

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

constexpr int kSeedCells = 64;
constexpr double kSeedKappa = 50.0;
// Beyond 45 degrees a pole adds exp(-14.6) of its weight to the smoothed
// density: nothing.
const double kSeedReach = std::cos(radians(45.0));

// The starting centres: peaks of the smoothed density of the poles.
std::vector<Vec3> density_peaks(const OrderedPoints& points, int count) {
  std::vector<Vec3> sums(static_cast<std::size_t>(kSeedCells) * kSeedCells);
  std::vector<double> weights(sums.size(), 0.0);
  points.for_each([&](const Vec3& axis, const PointTally& t) {
    const std::size_t c = equal_area_cell(axis, kSeedCells);
    // Within a cell the lower-hemisphere axes lie together: a plain sum.
    sums[c].e += t.weight * axis.e;
    sums[c].n += t.weight * axis.n;
    sums[c].d += t.weight * axis.d;
    weights[c] += t.weight;
  });
  std::vector<Vec3> cells;
  std::vector<double> mass;
  for (std::size_t c = 0; c < sums.size(); ++c) {
    if (weights[c] <= 0.0 || dot(sums[c], sums[c]) == 0.0) continue;
    cells.push_back(normalized(sums[c]));
    mass.push_back(weights[c]);
  }
  const std::size_t m = cells.size();
  std::vector<double> rho(m, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      const double c = std::fabs(dot(cells[i], cells[j]));
      if (c >= kSeedReach) rho[i] += mass[j] * std::exp(kSeedKappa * (c - 1.0));
    }
  }
  std::vector<std::size_t> order(m);
  for (std::size_t i = 0; i < m; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rho[a] > rho[b]; });
  // Density times the angle to the nearest denser cell (90 degrees for the
  // densest).
  std::vector<double> score(m);
  for (std::size_t r = 0; r < m; ++r) {
    double largest_cos = 0.0;
    for (std::size_t s = 0; s < r; ++s) {
      largest_cos = std::max(largest_cos, std::fabs(dot(cells[order[r]], cells[order[s]])));
    }
    score[r] = rho[order[r]] * std::acos(std::min(1.0, largest_cos));
  }
  std::vector<std::size_t> rank(m);
  for (std::size_t r = 0; r < m; ++r) rank[r] = r;
  std::stable_sort(rank.begin(), rank.end(),
                   [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
  std::vector<Vec3> centres;
  for (std::size_t r = 0; r < m && centres.size() < static_cast<std::size_t>(count); ++r) {
    centres.push_back(cells[order[rank[r]]]);
  }
  return centres;
}

// Each set's statistics for the given assignment of points to sets.
template <class Assign>
std::vector<AxialStatistics> statistics_of_sets(const OrderedPoints& points, std::size_t sets,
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

void note_sample(PoleSets& sets, const PoleSample& sample) {
  sets.exact = sample.exact();
  sets.cell_degrees = sample.exact() ? 0.0 : PoleSample::kCellOffsetDegrees;
}

bool read_number(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

int PoleSets::assign(const Vec3& pole) const {
  return method == Method::kmeans ? nearest(axes, pole) : nearest_window(axes, radii, pole);
}

PoleSets cluster_sets(const PoleSample& sample, int count, const ConeSettings& cones) {
  PoleSets sets;
  sets.method = PoleSets::Method::kmeans;
  sets.requested = count;
  note_sample(sets, sample);
  if (count < 1 || sample.count() == 0) return sets;
  const OrderedPoints points(sample);
  std::vector<Vec3> centres = density_peaks(points, count);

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
  std::vector<std::size_t> order;
  for (std::size_t j = 0; j < centres.size(); ++j) {
    if (stats[j].count > 0) order.push_back(j);
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TrendPlunge ta = axis_trend_plunge(centres[a]);
    const TrendPlunge tb = axis_trend_plunge(centres[b]);
    return std::make_tuple(-stats[a].count, ta.trend, ta.plunge, a) <
           std::make_tuple(-stats[b].count, tb.trend, tb.plunge, b);
  });
  for (std::size_t j : order) {
    sets.names.push_back(std::to_string(sets.names.size() + 1));
    sets.axes.push_back(centres[j]);
    sets.statistics.push_back(stats[j]);
  }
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
  const OrderedPoints points(sample);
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

std::optional<SetWindow> parse_set_window(std::string_view text, std::string& error) {
  const std::string shape = "a set window is NAME=TREND/PLUNGE/RADIUS: ";
  const std::size_t eq = text.find('=');
  const std::size_t slash1 = eq == std::string_view::npos ? eq : text.find('/', eq + 1);
  const std::size_t slash2 = slash1 == std::string_view::npos ? slash1 : text.find('/', slash1 + 1);
  SetWindow w;
  if (eq == 0 || slash2 == std::string_view::npos ||
      !read_number(text.substr(eq + 1, slash1 - eq - 1), w.trend) ||
      !read_number(text.substr(slash1 + 1, slash2 - slash1 - 1), w.plunge) ||
      !read_number(text.substr(slash2 + 1), w.radius)) {
    error = shape + std::string(text);
    return std::nullopt;
  }
  w.name = std::string(text.substr(0, eq));
  if (!(w.trend >= 0.0 && w.trend <= 360.0)) {
    error = "the trend of a set window is 0 to 360: " + std::string(text);
  } else if (!(w.plunge >= 0.0 && w.plunge <= 90.0)) {
    error = "the plunge of a set window is 0 to 90: " + std::string(text);
  } else if (!(w.radius > 0.0 && w.radius <= 90.0)) {
    error = "the radius of a set window is above 0 and at most 90: " + std::string(text);
  } else {
    return w;
  }
  return std::nullopt;
}

}  // namespace kvx::orient
