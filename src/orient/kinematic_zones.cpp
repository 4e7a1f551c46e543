#include "orient/kinematic_zones.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "orient/attitude.h"

namespace kvx::orient {

namespace {

constexpr double kStep = 0.25;  // degrees of trend between points
constexpr int kBisections = 40;

// The range of plunges a zone holds at one trend; empty where lo > hi.
struct Range {
  double lo = 0.0;
  double hi = 0.0;
  bool empty() const { return lo > hi; }
};
using RangeAt = std::function<Range(double trend)>;

// The face's apparent dip along the trend t (degrees; negative beyond 90
// degrees of its dip direction).
double apparent_dip(const SlopeFace& face, double t) {
  if (face.dip >= 90.0) return std::cos(radians(t - face.dip_direction)) >= 0.0 ? 90.0 : -90.0;
  return degrees(
      std::atan(std::tan(radians(face.dip)) * std::cos(radians(t - face.dip_direction))));
}

// The least plunge at the trend t of the directions within L of the
// vertical plane of the face's dip direction: cos p |sin(t - a)| <= sin L.
double curved_low(const KinematicSettings& s, double t) {
  const double off = std::fabs(std::sin(radians(t - s.face.dip_direction)));
  const double limit = std::sin(radians(std::min(s.lateral, 90.0)));
  return off <= limit ? 0.0 : degrees(std::acos(limit / off));
}

// The rings of the zone over the trends from `from` to `to`.
std::vector<Curve> rings_over(double from, double to, const RangeAt& at) {
  std::vector<Curve> rings;
  const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / kStep)));
  std::vector<std::pair<double, Range>> run;  // the trends of the open ring, and their ranges
  auto close = [&]() {
    if (run.empty()) return;
    Curve ring;
    for (const auto& [t, r] : run) ring.push_back(line_direction(t, r.hi));
    for (auto it = run.rbegin(); it != run.rend(); ++it) {
      ring.push_back(line_direction(it->first, it->second.lo));
    }
    rings.push_back(std::move(ring));
    run.clear();
  };
  // The trend between a and b (a's range empty or not, b's the other)
  // where the range's ends meet.
  auto edge = [&](double a, double b) {
    const bool a_empty = at(a).empty();
    for (int k = 0; k < kBisections; ++k) {
      const double mid = (a + b) / 2.0;
      (at(mid).empty() == a_empty ? a : b) = mid;
    }
    const double t = (a + b) / 2.0;
    Range r = at(t);
    if (r.empty()) r.lo = r.hi = (r.lo + r.hi) / 2.0;
    return std::make_pair(t, r);
  };
  double before = from;
  bool before_empty = true;
  for (int k = 0; k <= steps; ++k) {
    const double t = k == steps ? to : from + k * (to - from) / steps;
    const Range r = at(t);
    if (!r.empty()) {
      if (before_empty && k > 0) run.push_back(edge(before, t));
      run.emplace_back(t, r);
    } else if (!before_empty) {
      run.push_back(edge(before, t));
      close();
    }
    before = t;
    before_empty = r.empty();
  }
  close();
  return rings;
}

}  // namespace

std::vector<Curve> critical_zone(const KinematicSettings& s, Zone zone) {
  const double a = s.face.dip_direction;
  const double b = a + 180.0;
  const double phi = s.friction;
  const bool curved = s.limits == LateralLimits::curved;
  const double half = curved ? 90.0 : std::min(s.lateral, 90.0);
  auto low = [&](double t, double at_least) {
    return curved ? std::max(at_least, curved_low(s, t)) : at_least;
  };
  switch (zone) {
    case Zone::planar:
      // Poles (trend t) of planes dipping towards t - 180: dip >= phi, and
      // at most the face's apparent dip along their dip direction.
      return rings_over(b - half, b + half, [&](double t) {
        return Range{low(t, 90.0 - apparent_dip(s.face, t - 180.0)), 90.0 - phi};
      });
    case Zone::flexural_toppling:
      return rings_over(a - half, a + half, [&](double t) {
        return Range{low(t, 0.0), s.face.dip - phi};
      });
    case Zone::toppling_base:
      return rings_over(b - half, b + half, [&](double t) {
        return Range{low(t, 90.0 - phi), 90.0};
      });
    case Zone::wedge:
      return rings_over(a - 90.0, a + 90.0, [&](double t) {
        return Range{phi, apparent_dip(s.face, t)};
      });
    case Zone::direct_toppling:
      return rings_over(b - half, b + half, [&](double t) { return Range{low(t, 0.0), 90.0}; });
  }
  return {};
}

Curve daylight_envelope(const SlopeFace& face) {
  Curve curve;
  const int steps = static_cast<int>(180.0 / kStep);
  for (int k = 0; k <= steps; ++k) {
    const double t = face.dip_direction - 90.0 + k * kStep;
    curve.push_back(line_direction(t + 180.0, 90.0 - std::max(0.0, apparent_dip(face, t))));
  }
  return curve;
}

Curve plunge_circle(double plunge) {
  Curve ring;
  if (plunge >= 90.0) return ring;
  const int steps = static_cast<int>(360.0 / kStep);
  for (int k = 0; k < steps; ++k) ring.push_back(line_direction(k * kStep, plunge));
  return ring;
}

std::vector<Curve> lateral_limit_lines(const KinematicSettings& s, double about) {
  std::vector<Curve> lines;
  if (s.limits == LateralLimits::straight) {
    for (const double side : {-1.0, 1.0}) {
      lines.push_back({line_direction(0.0, 90.0), line_direction(about + side * s.lateral, 0.0)});
    }
    return lines;
  }
  // v = cos L (cos t g + sin t down) +- sin L m: g the dip direction, m
  // normal to its vertical plane; t from 0 to 180 keeps v below.
  const double a = radians(s.face.dip_direction);
  const Vec3 g{std::sin(a), std::cos(a), 0.0};
  const Vec3 m{std::cos(a), -std::sin(a), 0.0};
  const double cl = std::cos(radians(s.lateral));
  const double sl = std::sin(radians(s.lateral));
  const int steps = static_cast<int>(180.0 / kStep);
  for (const double side : {-1.0, 1.0}) {
    Curve c;
    for (int k = 0; k <= steps; ++k) {
      const double t = radians(k * kStep);
      c.push_back({cl * std::cos(t) * g.e + side * sl * m.e,
                   cl * std::cos(t) * g.n + side * sl * m.n, cl * std::sin(t)});
    }
    lines.push_back(std::move(c));
  }
  return lines;
}

}  // namespace kvx::orient
