#include "orient/density.h"

#include <algorithm>
#include <cmath>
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

// The sums of the kernel's weights at every node inside; indicator: the
// weight is 1 wherever the cosine reaches the cut.
template <bool indicator, class Weight>
void accumulate(Net net, const DensityGrid& g, const GridNodes& nodes, const PoleSample& sample,
                double cut, Weight weight, std::vector<double>& sum) {
  const std::size_t total = nodes.directions.size();
  const double reach = cut <= -1.0 ? kPi : std::acos(cut);
  if (reach >= radians(60.0)) {
    // Each pole reaches most of the net.
    visit(sample, [&](const Vec3& v, double count) {
      for (std::size_t k = 0; k < total; ++k) {
        if (!nodes.inside[k]) continue;
        const double c = std::fabs(dot(nodes.directions[k], v));
        if (c >= cut) sum[k] += count * weight(c);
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
  const double node_theta = std::acos(std::clamp(nodes.lowest_down, -1.0, 1.0));
  // Most ends are settled without the arc cosine of their colatitude theta:
  // those whose cosine is below `passed` lie beyond every node's reach by
  // more than its rounding (its slope is at least 1), those above `kept`
  // within it, and where, besides, no end kept reaches round to the whole
  // net, their disc's half-width is bounded from the half-angles' sines
  // and cosines (the same nodes counted, the disc no narrower): the two
  // grids of a run on 1,000,000 poles 1,507 -> 1,078 M instructions.
  const bool ends_apart = node_theta + reach < kPi;
  const double passed = ends_apart ? std::cos(node_theta + reach) - 1e-12 : -2.0;
  const double kept = ends_apart ? std::cos(node_theta + reach) + 1e-12 : 2.0;
  const bool never_whole = node_theta + 2.0 * reach + 1e-9 < 0.95 * kPi;
  const double cos_half_reach = std::cos(reach / 2.0);
  const double sin_half_reach = std::sin(reach / 2.0);
  visit(sample, [&](const Vec3& v, double count) {
    for (const Vec3& q : {v, -v}) {
      if (q.d < passed) continue;
      const double down = std::clamp(q.d, -1.0, 1.0);
      bool whole = false;
      double half = 0.0;
      if (never_whole && q.d >= kept) {
        // cos((theta + reach) / 2), the stretch max_scale takes of it.
        const double c = std::sqrt((1.0 + down) / 2.0) * cos_half_reach -
                         std::sqrt(std::max(0.0, (1.0 - down) / 2.0)) * sin_half_reach;
        const double scale =
            net == Net::equal_area ? 1.0 / (std::sqrt(2.0) * c) : 1.0 / (2.0 * c * c);
        half = reach * scale * (1.0 + 1e-9);
      } else {
        const double theta = std::acos(down);
        if (theta - reach > node_theta) continue;
        whole = theta + reach >= 0.95 * kPi;
        half = whole ? 0.0 : reach * max_scale(net, theta + reach);
      }
      const Point c = whole ? Point{} : project(net, q);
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

DensityGrid PoleDensity::grid(Net net, int cells, ContourMethod method) const {
  DensityGrid g;
  g.poles = sample_.count();
  const GridNodes nodes = lay_out_grid(net, cells, g);
  if (g.poles == 0) return g;

  const Kernel k = kernel(method, static_cast<double>(g.poles));
  std::vector<double> sum(g.values.size(), 0.0);
  if (method == ContourMethod::exp_kamb) {
    accumulate<false>(
        net, g, nodes, sample_, k.cut, [f = k.f](double c) { return std::exp(f * (c - 1.0)); },
        sum);
  } else if (counted_by_cones(sample_, k.cut)) {
    count_cones(sample_, nodes, k.cut, sum);
  } else {
    accumulate<true>(
        net, g, nodes, sample_, k.cut, [](double) { return 1.0; }, sum);
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    if (!nodes.inside[i]) continue;
    g.values[i] = sum[i] * k.scale;
    g.maximum = std::max(g.maximum, g.values[i]);
  }
  return g;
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
