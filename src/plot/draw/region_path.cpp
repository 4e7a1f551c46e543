#include "plot/draw/region_path.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvx::plot {

namespace {

// The point of the primitive where the outline crosses it between a and b
// (their downward components of opposite signs), on a's side.
orient::Vec3 crossing(const orient::Vec3& a, const orient::Vec3& b) {
  const double t = a.d / (a.d - b.d);
  orient::Vec3 c{a.e + t * (b.e - a.e), a.n + t * (b.n - a.n), 0.0};
  const double h = std::hypot(c.e, c.n);
  if (h > 0.0) c = {c.e / h, c.n / h, 0.0};
  return c;
}

bool lower(const orient::Vec3& v) { return v.d >= 0.0; }

}  // namespace

int outline_points(double major) {
  return std::clamp(24 + 2 * static_cast<int>(std::ceil(major)), 24, 96);
}

void append_region_outline(PathData& path, orient::Net net, const Frame& frame,
                           const orient::PoleRegion& region, int count) {
  const std::vector<orient::Vec3> p = orient::region_outline(region, count);
  const std::size_t n = p.size();
  auto page = [&](const orient::Vec3& v) {
    const orient::Point q = orient::project(net, v);
    return orient::Point{frame.page_x(q), frame.page_y(q)};
  };
  // The point drawn for a direction: itself, or its opposite above the
  // primitive.
  auto drawn = [](const orient::Vec3& v) { return lower(v) ? v : -v; };
  // Start just after a crossing, if there is one, so that no piece is cut
  // where the outline happens to start.
  std::size_t first = 0;
  bool crosses = false;
  for (std::size_t i = 0; i < n && !crosses; ++i) {
    if (lower(p[(i + n - 1) % n]) != lower(p[i])) {
      first = i;
      crosses = true;
    }
  }
  if (!crosses) {
    path.start(page(drawn(p[0])));
    path.command('l');
    for (std::size_t i = 1; i < n; ++i) path.to(page(drawn(p[i])));
    path.close_ring();
    return;
  }
  const orient::Vec3& before = p[(first + n - 1) % n];
  const orient::Vec3 c0 = crossing(p[first], before);
  path.start(page(lower(p[first]) ? c0 : -c0));
  path.command('l');
  for (std::size_t k = 0; k < n; ++k) {
    const orient::Vec3& a = p[(first + k) % n];
    const orient::Vec3& b = p[(first + k + 1) % n];
    path.to(page(drawn(a)));
    if (lower(a) != lower(b)) {
      const orient::Vec3 c = crossing(a, b);  // on a's side; the picture's piece ends there
      path.to(page(lower(a) ? c : -c));
      if (k + 1 < n) {
        path.start(page(lower(b) ? c : -c));
        path.command('l');
      }
    }
  }
}

orient::PoleRegion plane_region(const Plane& plane) {
  orient::PoleRegion r;
  r.method = orient::RegionMethod::linear;
  r.pole = orient::pole_of_plane(plane.strike, plane.dip);
  r.major = plane.major;
  r.minor = plane.minor;
  const orient::Vec3 axis{plane.major_axis[0], plane.major_axis[1], plane.major_axis[2]};
  // Back into the tangent plane at the pole, and the minor axis normal to both.
  orient::PoleRegion moved = r;
  moved.major_axis = axis;
  moved.minor_axis = {r.pole.n * axis.d - r.pole.d * axis.n, r.pole.d * axis.e - r.pole.e * axis.d,
                      r.pole.e * axis.n - r.pole.n * axis.e};
  return moved.centred_at(r.pole);
}

}  // namespace kvx::plot
