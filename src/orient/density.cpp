#include "orient/density.h"

#include <algorithm>
#include <cmath>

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

// The grid's nodes: their directions, and which are inside the disc that
// holds the contours (1.5 spacings beyond the primitive, so that the grid's
// outer ring closes every contour).
struct Nodes {
  std::vector<Vec3> directions;
  std::vector<char> inside;
  double lowest_down = 1.0;  // of the nodes inside
};

Nodes grid_nodes(Net net, DensityGrid& g) {
  const std::size_t total = static_cast<std::size_t>(g.size) * static_cast<std::size_t>(g.size);
  Nodes nodes{std::vector<Vec3>(total), std::vector<char>(total, 0)};
  g.values.assign(total, -1.0);
  const double limit = 1.0 + 1.5 * g.spacing;
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size) +
                            static_cast<std::size_t>(i);
      const Point p{g.x(i), g.x(j)};
      if (std::hypot(p.x, p.y) > limit) continue;
      nodes.directions[k] = unproject(net, p);
      nodes.inside[k] = 1;
      g.values[k] = 0.0;
      nodes.lowest_down = std::min(nodes.lowest_down, nodes.directions[k].d);
    }
  }
  return nodes;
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

// The sums of the kernel's weights at every node inside.
template <class Weight>
void accumulate(Net net, const DensityGrid& g, const Nodes& nodes, const PoleSample& sample,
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
  const double node_theta = std::acos(std::clamp(nodes.lowest_down, -1.0, 1.0));
  visit(sample, [&](const Vec3& v, double count) {
    for (const Vec3& q : {v, -v}) {
      const double theta = std::acos(std::clamp(q.d, -1.0, 1.0));
      if (theta - reach > node_theta) continue;
      int i0 = 0;
      int i1 = g.size - 1;
      int j0 = 0;
      int j1 = g.size - 1;
      if (theta + reach < 0.95 * kPi) {
        const double half = reach * max_scale(net, theta + reach);
        const Point c = project(net, q);
        auto lo = [&](double at) {
          return std::max(0, static_cast<int>(std::ceil((at - half - g.origin) / g.spacing)));
        };
        auto hi = [&](double at) {
          return std::min(g.size - 1,
                          static_cast<int>(std::floor((at + half - g.origin) / g.spacing)));
        };
        i0 = lo(c.x);
        i1 = hi(c.x);
        j0 = lo(c.y);
        j1 = hi(c.y);
      }
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size) +
                                static_cast<std::size_t>(i);
          if (!nodes.inside[k]) continue;
          const double c = dot(nodes.directions[k], q);
          if (c >= cut) sum[k] += count * weight(c);
        }
      }
    }
  });
}

}  // namespace

DensityGrid PoleDensity::grid(Net net, int cells, ContourMethod method) const {
  DensityGrid g;
  g.spacing = 2.0 / cells;
  g.size = cells + 5;  // two nodes beyond the primitive on each side, one more to close
  g.origin = -1.0 - 2.0 * g.spacing;
  g.poles = sample_.count();
  const Nodes nodes = grid_nodes(net, g);
  if (g.poles == 0) return g;

  const Kernel k = kernel(method, static_cast<double>(g.poles));
  std::vector<double> sum(g.values.size(), 0.0);
  if (method == ContourMethod::exp_kamb) {
    accumulate(
        net, g, nodes, sample_, k.cut, [f = k.f](double c) { return std::exp(f * (c - 1.0)); },
        sum);
  } else {
    accumulate(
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
