/*
 * Gathers lines into one of two stores and turns them into a grid of percentages. add keeps
 * binary32 triples in exact_ until their number passes kExactLines, then moves them into counts in
 * cells_; an empty cells_ tells add and grid that the triples are in use. grid spreads each entry
 * of that store over the nodes near it, then scales by count_.
 */
#include "orient/line_density.h"

#include <algorithm>
#include <cmath>

namespace kvx::orient {

namespace {

constexpr double kCircle = 0.99;  // cos of the counting circle's radius

}  // namespace

// The cell of orient::equal_area_cell, written out for the millions of
// lines: the equal-area point (e, n) / sqrt(1 + d) of the lower end.
void LineDensity::bin(const Vec3& line) {
  const Vec3 v = line.d < 0.0 ? -line : line;
  // Scales the net's radius of 1 to 128 cells, which index then shifts to start at 0: a vertical
  // line falls in row and column 128, while a horizontal one due east gives column 256 and is
  // clamped to 255.
  const double k = 0.5 * kCells / std::sqrt(std::max(1.0 + v.d, 1e-300));
  auto index = [](double c) {
    const int i = static_cast<int>(c + 0.5 * kCells);
    return static_cast<std::size_t>(std::clamp(i, 0, kCells - 1));
  };
  ++cells_[index(v.n * k) * static_cast<std::size_t>(kCells) + index(v.e * k)];
}

void LineDensity::add(const Vec3& line) {
  ++count_;
  if (cells_.empty()) {
    exact_.insert(exact_.end(), {static_cast<float>(line.e), static_cast<float>(line.n),
                                 static_cast<float>(line.d)});
    // The line that passes the limit is already in exact_, so the loop below bins it with the
    // others and the return after it keeps it from being counted twice.
    if (exact_.size() / 3 <= kExactLines) return;
    cells_.assign(static_cast<std::size_t>(kCells) * kCells, 0);
    for (std::size_t k = 0; k < exact_.size(); k += 3) {
      bin({exact_[k], exact_[k + 1], exact_[k + 2]});
    }
    std::vector<float>().swap(exact_);
    return;
  }
  bin(line);
}

DensityGrid LineDensity::grid(Net net, int cells) const {
  DensityGrid g;
  g.poles = count_;
  const std::vector<Vec3> nodes = lay_out_grid(net, cells, g).directions;
  if (count_ == 0) return g;
  const double reach = std::acos(kCircle);
  // Each line counts at the nodes within the circle of it and of its
  // opposite (the net shows the upper hemisphere just beyond the primitive).
  auto count_at = [&](const Vec3& v, double weight) {
    for (const Vec3& q : {v, -v}) {
      const double theta = std::acos(std::clamp(q.d, -1.0, 1.0));
      if (theta - reach > kPi / 2.0 + 0.1) continue;
      // Half the side of the box of nodes to test: the circle's angle times the stretch at its far
      // edge. For a vertical line on the equal-area net that is 0.1415 x 0.709, about 0.10.
      const double half = reach * max_scale(net, std::min(theta + reach, 0.95 * kPi));
      const Point c = project(net, q);
      auto lo = [&](double at) { return std::max(0, g.low_index(at - half)); };
      auto hi = [&](double at) { return std::min(g.size - 1, g.high_index(at + half)); };
      for (int j = lo(c.y); j <= hi(c.y); ++j) {
        for (int i = lo(c.x); i <= hi(c.x); ++i) {
          const std::size_t k = static_cast<std::size_t>(j) * static_cast<std::size_t>(g.size) +
                                static_cast<std::size_t>(i);
          // Nodes marked negative must stay so, as the scaling below skips them by their sign.
          if (g.values[k] < 0.0) continue;
          if (dot(nodes[k], q) >= kCircle) g.values[k] += weight;
        }
      }
    }
  };
  if (cells_.empty()) {
    for (std::size_t k = 0; k < exact_.size(); k += 3) {
      count_at(normalized({exact_[k], exact_[k + 1], exact_[k + 2]}), 1.0);
    }
  } else {
    for (int row = 0; row < kCells; ++row) {
      for (int col = 0; col < kCells; ++col) {
        const std::uint32_t n =
            cells_[static_cast<std::size_t>(row) * kCells + static_cast<std::size_t>(col)];
        if (n == 0) continue;
        const Point centre{-1.0 + (col + 0.5) * 2.0 / kCells, -1.0 + (row + 0.5) * 2.0 / kCells};
        count_at(unproject(Net::equal_area, centre), static_cast<double>(n));
      }
    }
  }
  const double scale = 100.0 / static_cast<double>(count_);
  for (double& v : g.values) {
    if (v < 0.0) continue;
    v *= scale;
    g.maximum = std::max(g.maximum, v);
  }
  return g;
}

}  // namespace kvx::orient
