#include "orient/density.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "orient/cap_count.h"

namespace kvx::orient {

namespace {

// Exponential Kamb: poles whose weight at a node is below exp(-20) are not
// counted. Even a million poles all just outside this reach would change
// the density by under two thousandths of sigma.
constexpr double kReach = 20.0;

double kamb_f(double n) { return 2.0 * (1.0 + n / 9.0); }
double kamb_sigma(double n, double f) { return std::sqrt(n * (f / 2.0 - 1.0)) / f; }

// What one method counts: the cosine of its reach, what a pole adds at the
// cosine c (c >= cut) and the factor from the sum to the unit.
struct Kernel {
  ContourMethod method;
  double f = 0.0;  // exponential Kamb's weight
  double cut = 0.0;
  double scale = 0.0;

  double weight(double c) const {
    return method == ContourMethod::exp_kamb ? std::exp(f * (c - 1.0)) : 1.0;
  }
};

Kernel kernel(ContourMethod method, double n) {
  Kernel k{method};
  switch (method) {
    case ContourMethod::exp_kamb:
      k.f = kamb_f(n);
      k.cut = 1.0 - kReach / k.f;
      k.scale = 1.0 / kamb_sigma(n, k.f);
      break;
    case ContourMethod::kamb: {
      // The counting cone's area as a fraction of the hemisphere's is
      // 1 - cos t.
      const double area = 9.0 / (n + 9.0);
      k.cut = 1.0 - area;
      k.scale = 1.0 / std::sqrt(n * area * (1.0 - area));
      break;
    }
    case ContourMethod::schmidt:
      k.cut = 0.99;
      k.scale = 100.0 / n;
      break;
  }
  return k;
}

// Calls f(direction, count) for every pole one by one where the sample
// has them all, else for its cells. Weighted, count is the pole's (or the
// cell's) weight scaled so that the weights sum to the number of poles:
// the density keeps its unit. The weights are kept with the exact poles and
// the cells, so beyond the exact capacity a weighted density is counted
// from the cells.
template <class F>
void visit(const PoleSample& sample, F&& f) {
  if (sample.weighted()) {
    double total = 0.0;
    sample.for_each_point([&](const Vec3&, const PointTally& t) { total += t.weight; });
    const double scale = total > 0.0 ? static_cast<double>(sample.count()) / total : 0.0;
    sample.for_each_point([&](const Vec3& v, const PointTally& t) { f(v, t.weight * scale); });
    return;
  }
  if (sample.every_pole()) {
    sample.for_each_pole([&](const Vec3& v) { f(v, 1.0); });
  } else {
    sample.for_each_point([&](const Vec3& v, const PointTally& t) { f(v, t.count); });
  }
}

// A grid being filled: its layout, its nodes, its sums, and what the lowest
// of its nodes settles of every pole's ends (accumulate).
struct Target {
  Net net = Net::equal_area;
  const DensityGrid* g = nullptr;
  const GridNodes* nodes = nullptr;
  std::vector<double>* sum = nullptr;
  double node_theta = 0.0;
  double passed = -2.0;
  double kept = 2.0;
  bool never_whole = false;
};

// What an end of a pole gives every grid of one net: its place on the net
// and its disc's bounded half-width, each worked out once for the grids.
struct EndOnNet {
  bool placed = false;
  bool bounded = false;
  Point c;
  double half = 0.0;
};

// The sums of the kernel's weights at every node inside each target's grid,
// all of them in one pass over the poles (each pole read and made a unit
// vector once, its end's colatitude, place and disc once a net); each
// grid's sums are added in the poles' order whatever the other grids, so
// a grid is the same to the bit alone or with others. indicator: the
// weight is 1 wherever the cosine reaches the cut.
template <bool indicator, class Weight>
void accumulate(std::span<Target> targets, const PoleSample& sample, double cut, Weight weight) {
  const double reach = cut <= -1.0 ? kPi : std::acos(cut);
  if (reach >= radians(60.0)) {
    // Each pole reaches most of the net.
    visit(sample, [&](const Vec3& v, double count) {
      for (Target& t : targets) {
        const std::vector<Vec3>& directions = t.nodes->directions;
        const std::vector<char>& inside = t.nodes->inside;
        std::vector<double>& sum = *t.sum;
        for (std::size_t k = 0; k < directions.size(); ++k) {
          if (!inside[k]) continue;
          const double c = std::fabs(dot(directions[k], v));
          if (c >= cut) sum[k] += count * weight(c);
        }
      }
    });
    return;
  }
  // Each pole reaches the nodes near it and near its opposite (across the
  // primitive); as the reach is under 60 degrees the two sets are apart.
  // The nodes it reaches lie within `half` of its place on the net (the
  // projection stretches no more than max_scale), so in each row of nodes
  // those within that disc are tested: the disc's share of its bounding
  // square, pi / 4, of the nodes it once tested, the same nodes counted.
  // The indicator kernels (Kamb, Schmidt) test a row in one loop without
  // a branch, which the compiler makes vector code of; measured on 50,000
  // poles (--contour-method schmidt, a whole run's processor time): 0.127
  // -> 0.095 s.
  //
  // Most ends are settled without the arc cosine of their colatitude theta:
  // those whose cosine is below `passed` lie beyond every node's reach by
  // more than its rounding (its slope is at least 1), those above `kept`
  // within it, and where, besides, no end kept reaches round to the whole
  // net, their disc's half-width is bounded from the half-angles' sines
  // and cosines (the same nodes counted, the disc no narrower): the two
  // grids of a run on 1,000,000 poles 1,507 -> 1,078 M instructions.
  for (Target& t : targets) {
    t.node_theta = std::acos(std::clamp(t.nodes->lowest_down, -1.0, 1.0));
    const bool ends_apart = t.node_theta + reach < kPi;
    t.passed = ends_apart ? std::cos(t.node_theta + reach) - 1e-12 : -2.0;
    t.kept = ends_apart ? std::cos(t.node_theta + reach) + 1e-12 : 2.0;
    t.never_whole = t.node_theta + 2.0 * reach + 1e-9 < 0.95 * kPi;
  }
  const double cos_half_reach = std::cos(reach / 2.0);
  const double sin_half_reach = std::sin(reach / 2.0);
  visit(sample, [&](const Vec3& v, double count) {
    for (const Vec3& q : {v, -v}) {
      const double down = std::clamp(q.d, -1.0, 1.0);
      double theta = -1.0;  // worked out when first needed
      std::array<EndOnNet, 2> on{};
      for (Target& t : targets) {
        if (q.d < t.passed) continue;
        EndOnNet& end = on[t.net == Net::equal_area ? 0 : 1];
        bool whole = false;
        double half = 0.0;
        if (t.never_whole && q.d >= t.kept) {
          if (!end.bounded) {
            // cos((theta + reach) / 2), the stretch max_scale takes of it.
            const double c = std::sqrt((1.0 + down) / 2.0) * cos_half_reach -
                             std::sqrt(std::max(0.0, (1.0 - down) / 2.0)) * sin_half_reach;
            const double scale =
                t.net == Net::equal_area ? 1.0 / (std::sqrt(2.0) * c) : 1.0 / (2.0 * c * c);
            end.half = reach * scale * (1.0 + 1e-9);
            end.bounded = true;
          }
          half = end.half;
        } else {
          if (theta < 0.0) theta = std::acos(down);
          if (theta - reach > t.node_theta) continue;
          whole = theta + reach >= 0.95 * kPi;
          half = whole ? 0.0 : reach * max_scale(t.net, theta + reach);
        }
        if (!whole && !end.placed) {
          end.c = project(t.net, q);
          end.placed = true;
        }
        const Point c = whole ? Point{} : end.c;
        const DensityGrid& g = *t.g;
        const int j0 = whole ? 0 : std::max(0, g.low_index(c.y - half));
        const int j1 = whole ? g.size - 1 : std::min(g.size - 1, g.high_index(c.y + half));
        for (int j = j0; j <= j1; ++j) {
          int i0 = 0;
          int i1 = g.size - 1;
          if (!whole) {
            const double dy = g.x(j) - c.y;
            if (std::fabs(dy) > half) continue;
            const double dx = std::sqrt(half * half - dy * dy);
            i0 = std::max(0, g.low_index(c.x - dx));
            i1 = std::min(g.size - 1, g.high_index(c.x + dx));
          }
          if (i0 > i1) continue;
          const std::size_t row = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size);
          const std::size_t k0 = row + static_cast<std::size_t>(i0);
          const std::size_t k1 = row + static_cast<std::size_t>(i1);
          const GridNodes& nodes = *t.nodes;
          std::vector<double>& sum = *t.sum;
          if constexpr (indicator) {
            const double* const e = nodes.e.data();
            const double* const n = nodes.n.data();
            const double* const d = nodes.d.data();
            double* const s = sum.data();
            for (std::size_t k = k0; k <= k1; ++k) {
              const double cosine = e[k] * q.e + n[k] * q.n + d[k] * q.d;
              s[k] += cosine >= cut ? count : 0.0;
            }
          } else {
            for (std::size_t k = k0; k <= k1; ++k) {
              if (!nodes.inside[k]) continue;
              const double cosine = dot(nodes.directions[k], q);
              if (cosine >= cut) sum[k] += count * weight(cosine);
            }
          }
        }
      }
    }
  });
}

// Kamb's and Schmidt's counts from the poles in rings (cap_count.h): the
// same counts as each pole tested at the nodes it reaches, node by node
// instead, where a cone reaches many nodes (tens of nodes across) and there
// are many poles (from about 80,000 it is the faster: 0.24 s against 0.20 s
// at 100,000, 0.96 s against 0.38 s at 400,000); the poles held in parts
// of at most kConePoles (32 bytes each), each part read from the spool.
constexpr double kConeNodes = 2.0 * kPi / 180.0;
constexpr std::int64_t kConeMinPoles = 80000;
constexpr std::size_t kConePoles = 1000000;

bool counted_by_cones(const PoleSample& sample, double cut) {
  return sample.every_pole() && sample.count() >= kConeMinPoles && cut > 0.5 &&
         std::acos(cut) >= kConeNodes;
}

void count_cones(const PoleSample& sample, const GridNodes& nodes, double cut,
                 std::vector<double>& sum) {
  // The rings in parts of at most kConePoles poles (a ring of more alone).
  struct Part {
    std::size_t first, last;  // rings
  };
  std::vector<Part> parts;
  if (static_cast<std::size_t>(sample.count()) <= kConePoles) {
    parts.push_back({0, CapCount::rings()});
  } else {
    std::vector<std::size_t> per_ring(CapCount::rings(), 0);
    sample.for_each_pole([&](const Vec3& v) { ++per_ring[CapCount::ring_of(v)]; });
    std::size_t from = 0;
    std::size_t held = 0;
    for (std::size_t r = 0; r < per_ring.size(); ++r) {
      if (held > 0 && held + per_ring[r] > kConePoles) {
        parts.push_back({from, r});
        from = r;
        held = 0;
      }
      held += per_ring[r];
    }
    parts.push_back({from, per_ring.size()});
  }
  for (const Part& part : parts) {
    CapCount cones(part.first, part.last);
    cones.build([&](const auto& f) { sample.for_each_pole(f); });
    for (std::size_t k = 0; k < nodes.directions.size(); ++k) {
      if (nodes.inside[k]) sum[k] += cones.count(nodes.directions[k], cut);
    }
  }
}

}  // namespace

namespace {

// The grid's values in the method's unit from the sums at its nodes.
void scale_grid(DensityGrid& g, const GridNodes& nodes, const std::vector<double>& sum,
                double scale) {
  for (std::size_t i = 0; i < sum.size(); ++i) {
    if (!nodes.inside[i]) continue;
    g.values[i] = sum[i] * scale;
    g.maximum = std::max(g.maximum, g.values[i]);
  }
}

}  // namespace

DensityGrid PoleDensity::grid(Net net, int cells, ContourMethod method) const {
  if (method == ContourMethod::exp_kamb && kept_count_ == sample_.count()) {
    for (const KeptGrid& kept : kept_) {
      if (kept.asked.net == net && kept.asked.cells == cells) return kept.grid;
    }
  }
  DensityGrid g;
  g.poles = sample_.count();
  const GridNodes nodes = lay_out_grid(net, cells, g);
  if (g.poles == 0) return g;

  const Kernel k = kernel(method, static_cast<double>(g.poles));
  std::vector<double> sum(g.values.size(), 0.0);
  Target target{net, &g, &nodes, &sum};
  if (method == ContourMethod::exp_kamb) {
    accumulate<false>(std::span(&target, 1), sample_, k.cut,
                      [f = k.f](double c) { return std::exp(f * (c - 1.0)); });
  } else if (counted_by_cones(sample_, k.cut)) {
    count_cones(sample_, nodes, k.cut, sum);
  } else {
    accumulate<true>(std::span(&target, 1), sample_, k.cut, [](double) { return 1.0; });
  }
  scale_grid(g, nodes, sum, k.scale);
  return g;
}

void PoleDensity::keep_grids(std::span<const GridAsked> asked) {
  kept_.clear();
  kept_count_ = sample_.count();
  if (sample_.count() == 0) return;
  std::vector<GridNodes> nodes;
  std::vector<std::vector<double>> sums;
  kept_.reserve(asked.size());
  nodes.reserve(asked.size());
  sums.reserve(asked.size());
  std::vector<Target> targets;
  for (const GridAsked& a : asked) {
    kept_.push_back({a, DensityGrid{}});
    DensityGrid& g = kept_.back().grid;
    g.poles = sample_.count();
    nodes.push_back(lay_out_grid(a.net, a.cells, g));
    sums.emplace_back(g.values.size(), 0.0);
    targets.push_back({a.net, &g, &nodes.back(), &sums.back()});
  }
  const Kernel k = kernel(ContourMethod::exp_kamb, static_cast<double>(sample_.count()));
  accumulate<false>(std::span(targets), sample_, k.cut,
                    [f = k.f](double c) { return std::exp(f * (c - 1.0)); });
  for (std::size_t i = 0; i < kept_.size(); ++i)
    scale_grid(kept_[i].grid, nodes[i], sums[i], k.scale);
}

double uniform_kamb_sigmas(double n) {
  // |x . p| of uniform axes is uniform on [0, 1], so each pole adds on
  // average the integral of exp(f (u - 1)) over u: (1 - exp(-f)) / f. With
  // sigma = sqrt(n (f / 2 - 1)) / f and f / 2 - 1 = n / 9 the sum of n poles
  // is 3 (1 - exp(-f)) sigma.
  if (n <= 0.0) return 0.0;
  return 3.0 * (1.0 - std::exp(-kamb_f(n)));
}

double uniform_density(ContourMethod method, double n) {
  if (n <= 0.0) return 0.0;
  switch (method) {
    case ContourMethod::exp_kamb:
      return uniform_kamb_sigmas(n);
    case ContourMethod::kamb:
      return 3.0;
    case ContourMethod::schmidt:
      return 1.0;
  }
  return 0.0;
}

}  // namespace kvx::orient
