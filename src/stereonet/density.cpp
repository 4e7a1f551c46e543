#include "stereonet/density.h"

#include <algorithm>
#include <cmath>

namespace kvx::stereonet {

namespace {

// Poles whose weight at a node is below exp(-20) are not counted: even a
// million poles all just outside this reach would change the density by
// under two thousandths of sigma (the bands are multiples of 2 sigma).
constexpr double kReach = 20.0;

double kamb_f(double n) { return 2.0 * (1.0 + n / 9.0); }
double kamb_sigma(double n, double f) { return std::sqrt(n * (f / 2.0 - 1.0)) / f; }

}  // namespace

DensityGrid KambDensity::grid(Net net, int cells) const {
  DensityGrid g;
  g.spacing = 2.0 / cells;
  g.size = cells + 5;  // two nodes beyond the primitive on each side, one more to close
  g.origin = -1.0 - 2.0 * g.spacing;
  g.poles = sample_.count();
  const std::size_t total = static_cast<std::size_t>(g.size) * static_cast<std::size_t>(g.size);
  g.sigmas.assign(total, -1.0);

  // Node directions; nodes beyond 1.5 spacings outside the primitive stay
  // out, so the grid's outer ring closes every contour.
  std::vector<Vec3> nodes(total);
  std::vector<char> inside(total, 0);
  const double limit = 1.0 + 1.5 * g.spacing;
  double lowest_down = 1.0;
  for (int j = 0; j < g.size; ++j) {
    for (int i = 0; i < g.size; ++i) {
      const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size) +
                            static_cast<std::size_t>(i);
      const Point p{g.x(i), g.x(j)};
      if (std::hypot(p.x, p.y) > limit) continue;
      nodes[k] = unproject(net, p);
      inside[k] = 1;
      g.sigmas[k] = 0.0;
      lowest_down = std::min(lowest_down, nodes[k].d);
    }
  }
  if (g.poles == 0) return g;

  const double n = static_cast<double>(g.poles);
  const double f = kamb_f(n);
  const double cut = 1.0 - kReach / f;  // cosine of the counting reach
  const double reach = cut <= -1.0 ? kPi : std::acos(cut);
  const double node_theta = std::acos(std::clamp(lowest_down, -1.0, 1.0));
  std::vector<double> sum(total, 0.0);

  if (reach >= radians(60.0)) {
    // Few poles: each reaches most of the net.
    sample_.for_each_point([&](const Vec3& v, const PointTally& tally) {
      const double w = tally.count;
      for (std::size_t k = 0; k < total; ++k) {
        if (inside[k]) sum[k] += w * std::exp(f * (std::fabs(dot(nodes[k], v)) - 1.0));
      }
    });
  } else {
    // Each pole reaches the nodes near it and near its opposite (across the
    // primitive); as the reach is under 60 degrees the two sets are apart.
    sample_.for_each_point([&](const Vec3& v, const PointTally& tally) {
      const double w = tally.count;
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
            if (!inside[k]) continue;
            const double c = dot(nodes[k], q);
            if (c >= cut) sum[k] += w * std::exp(f * (c - 1.0));
          }
        }
      }
    });
  }
  const double sigma = kamb_sigma(n, f);
  for (std::size_t k = 0; k < total; ++k) {
    if (!inside[k]) continue;
    g.sigmas[k] = sum[k] / sigma;
    g.maximum = std::max(g.maximum, g.sigmas[k]);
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

double kamb_sigmas_at(const std::vector<Vec3>& poles, const Vec3& x) {
  const double n = static_cast<double>(poles.size());
  const double f = kamb_f(n);
  double sum = 0.0;
  for (const Vec3& p : poles) sum += std::exp(f * (std::fabs(dot(x, p)) - 1.0));
  return sum / kamb_sigma(n, f);
}

double contour_step(double maximum, int max_bands) {
  static constexpr double kFirst[] = {2.0, 4.0, 6.0, 8.0, 10.0};
  for (double s : kFirst) {
    if (maximum / s <= max_bands) return s;
  }
  for (double decade = 10.0;; decade *= 10.0) {
    for (double m : {2.0, 5.0, 10.0}) {
      if (maximum / (m * decade) <= max_bands) return m * decade;
    }
  }
}

std::vector<ContourBand> contour_bands(const DensityGrid& grid, double step) {
  std::vector<ContourBand> bands;
  const int w = grid.size;
  if (w < 2 || step <= 0.0) return bands;
  auto edge_id = [w](int i, int j, int vertical) { return 2 * (j * w + i) + vertical; };
  std::vector<int> next(static_cast<std::size_t>(2 * w * w));

  for (int k = 1; k * step <= grid.maximum; ++k) {
    const double level = k * step;
    ContourBand band;
    band.level = level;
    std::fill(next.begin(), next.end(), -1);
    for (int j = 0; j + 1 < w; ++j) {
      for (int i = 0; i + 1 < w; ++i) {
        // Corners counter-clockwise from the lower left; edge e runs from
        // corner e to corner e + 1.
        const double v[4] = {grid.at(i, j), grid.at(i + 1, j), grid.at(i + 1, j + 1),
                             grid.at(i, j + 1)};
        const bool in[4] = {v[0] >= level, v[1] >= level, v[2] >= level, v[3] >= level};
        if (in[0] == in[1] && in[1] == in[2] && in[2] == in[3]) continue;
        const int edges[4] = {edge_id(i, j, 0), edge_id(i + 1, j, 1), edge_id(i, j + 1, 0),
                              edge_id(i, j, 1)};
        int leaving[2];
        int entering[2];
        int nl = 0;
        int ne = 0;
        for (int e = 0; e < 4; ++e) {
          const bool a = in[e];
          const bool b = in[(e + 1) % 4];
          if (a && !b) leaving[nl++] = e;
          if (!a && b) entering[ne++] = e;
        }
        // Each piece of contour runs from where the boundary walk leaves the
        // region to where it enters again, the region on its left.
        if (nl == 1) {
          next[static_cast<std::size_t>(edges[leaving[0]])] = edges[entering[0]];
        } else {
          // A saddle: the mean of the corners decides whether the two high
          // corners are joined through the middle.
          const bool centre_in = (v[0] + v[1] + v[2] + v[3]) / 4.0 >= level;
          for (int m = 0; m < 2; ++m) {
            const int e = leaving[m];
            const int to = centre_in ? (e + 1) % 4 : (e + 3) % 4;
            next[static_cast<std::size_t>(edges[e])] = edges[to];
          }
        }
      }
    }
    auto point = [&](int id) {
      const int vertical = id % 2;
      const int node = id / 2;
      const int i = node % w;
      const int j = node / w;
      const double a = grid.at(i, j);
      const double b = vertical ? grid.at(i, j + 1) : grid.at(i + 1, j);
      const double t = std::clamp((level - a) / (b - a), 0.0, 1.0);
      return vertical ? Point{grid.x(i), grid.x(j) + t * grid.spacing}
                      : Point{grid.x(i) + t * grid.spacing, grid.x(j)};
    };
    for (std::size_t start = 0; start < next.size(); ++start) {
      if (next[start] < 0) continue;
      std::vector<Point> ring;
      int id = static_cast<int>(start);
      while (id >= 0 && next[static_cast<std::size_t>(id)] >= 0) {
        ring.push_back(point(id));
        const int to = next[static_cast<std::size_t>(id)];
        next[static_cast<std::size_t>(id)] = -1;
        id = to;
      }
      if (ring.size() >= 3) band.rings.push_back(std::move(ring));
    }
    bands.push_back(std::move(band));
  }
  return bands;
}

}  // namespace kvx::stereonet
