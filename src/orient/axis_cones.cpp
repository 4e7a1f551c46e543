#include "orient/axis_cones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>

namespace kvx::orient {

namespace {

Vec3 combine(double a, const Vec3& x, double b, const Vec3& y) {
  return {a * x.e + b * y.e, a * x.n + b * y.n, a * x.d + b * y.d};
}

// The ellipse {y : y^T M^-1 y <= 1} of the symmetric 2 x 2 matrix
// M = [[p, r], [r, s]] in the tangent basis (a, b): semi-axes sqrt of M's
// eigenvalues (radians), capped at 90 degrees.
Cone95 ellipse(const Vec3& axis, const Vec3& a, const Vec3& b, double p, double r, double s) {
  const double mean = 0.5 * (p + s);
  const double half = std::hypot(0.5 * (p - s), r);
  const double big = mean + half;
  const double small = std::max(mean - half, 0.0);
  // The major axis's direction: the eigenvector of the larger eigenvalue.
  double x = r;
  double y = big - p;
  if (std::fabs(x) + std::fabs(y) < 1e-300) {
    x = p >= s ? 1.0 : 0.0;
    y = p >= s ? 0.0 : 1.0;
  }
  const double len = std::hypot(x, y);
  Cone95 cone;
  cone.axis = axis;
  cone.major_axis = combine(x / len, a, y / len, b);
  cone.minor_axis = combine(-y / len, a, x / len, b);
  auto angle = [](double variance) { return std::min(degrees(std::sqrt(variance)), 90.0); };
  cone.semi_major = angle(big);
  cone.semi_minor = angle(small);
  return cone;
}

// A uniform index below n from the generator: deterministic across
// standard libraries (unlike std::uniform_int_distribution).
std::size_t draw_index(std::mt19937_64& rng, std::size_t n) {
  const double u = static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0);
  return std::min(static_cast<std::size_t>(u * static_cast<double>(n)), n - 1);
}

std::vector<Vec3> sorted(std::vector<Vec3> poles) {
  std::sort(poles.begin(), poles.end(), [](const Vec3& a, const Vec3& b) {
    return std::tie(a.e, a.n, a.d) < std::tie(b.e, b.n, b.d);
  });
  return poles;
}

std::uint64_t seed_of(const std::vector<Vec3>& poles) {
  // FNV-1a over the bits of the sorted components.
  std::uint64_t h = 1469598103934665603ull;
  for (const Vec3& v : poles) {
    for (const double c : {v.e, v.n, v.d}) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &c, sizeof bits);
      for (int k = 0; k < 8; ++k) {
        h ^= (bits >> (8 * k)) & 0xFFu;
        h *= 1099511628211ull;
      }
    }
  }
  return h;
}

}  // namespace

double cone_quantile(double n) { return n * (std::pow(20.0, 2.0 / (n - 2.0)) - 1.0); }

Cone95 eigenvector_cone(const AxialMoments& m, const Eigen3& axes, std::size_t c) {
  const double n = m.effective_count();
  const std::size_t ia = c == 0 ? 1 : 0;
  const std::size_t ib = c == 2 ? 1 : 2;
  const Vec3& ec = axes.vectors[c];
  const Vec3& ea = axes.vectors[ia];
  const Vec3& eb = axes.vectors[ib];
  const double da = axes.values[c] - axes.values[ia];
  const double db = axes.values[c] - axes.values[ib];
  // Equal eigenvalues (within the sums' rounding) leave the axis undefined.
  if (n <= 2.0 || std::fabs(da) < 1e-12 || std::fabs(db) < 1e-12) return {};
  const double gaa = m.fourth_mean(ea, ea, ec, ec) / (da * da);
  const double gab = m.fourth_mean(ea, eb, ec, ec) / (da * db);
  const double gbb = m.fourth_mean(eb, eb, ec, ec) / (db * db);
  // The lengths sqrt(q / (n f)) of F = G^-1 are sqrt(q g / n) of G's
  // eigenvalues g: the ellipse of q G / n, each length then the sine of its
  // semi-axis.
  const double q = cone_quantile(n);
  Cone95 cone = ellipse(ec, ea, eb, q * gaa / n, q * gab / n, q * gbb / n);
  // asin(sqrt(q / (n f))): the sine of the angle is the tangent length.
  auto from_length = [](double deg) {
    const double length = radians(deg);
    return length >= 1.0 ? 90.0 : degrees(std::asin(length));
  };
  cone.semi_major = from_length(cone.semi_major);
  cone.semi_minor = from_length(cone.semi_minor);
  cone.method = ConeMethod::eigenvector;
  return cone;
}

Cone95 bootstrap_cone(const std::vector<Vec3>& weighted_poles, const Eigen3& axes, std::size_t c,
                      double n, int resamples) {
  const std::size_t count = weighted_poles.size();
  if (count < 3 || n <= 2.0 || resamples < 2) return {};
  const Vec3& axis = axes.vectors[c];
  const Vec3& a = axes.vectors[c == 0 ? 1 : 0];
  const Vec3& b = axes.vectors[c == 2 ? 1 : 2];
  // The poles in an order of their own, so that their order in the input
  // changes nothing.
  const std::vector<Vec3> poles = sorted(weighted_poles);
  std::mt19937_64 rng(seed_of(poles));
  // Each pole's w p p^T (of w p: (w p)(w p)^T / w), summed for each resample.
  std::vector<std::array<double, 6>> terms;
  terms.reserve(count);
  for (const Vec3& v : poles) {
    const double w = std::sqrt(dot(v, v));
    const double k = w > 0.0 ? 1.0 / w : 0.0;
    terms.push_back(
        {k * v.e * v.e, k * v.e * v.n, k * v.e * v.d, k * v.n * v.n, k * v.n * v.d, k * v.d * v.d});
  }
  // Sums of the resampled axes' tangent coordinates (angle times direction)
  // and their products.
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (int r = 0; r < resamples; ++r) {
    std::array<double, 6> t{};
    for (std::size_t i = 0; i < count; ++i) {
      const std::array<double, 6>& term = terms[draw_index(rng, count)];
      for (std::size_t k = 0; k < 6; ++k) t[k] += term[k];
    }
    Vec3 e =
        symmetric_eigen({{{t[0], t[1], t[2]}, {t[1], t[3], t[4]}, {t[2], t[4], t[5]}}}).vectors[c];
    if (dot(e, axis) < 0.0) e = -e;
    const double along = std::clamp(dot(e, axis), -1.0, 1.0);
    const double x = dot(e, a);
    const double y = dot(e, b);
    const double len = std::hypot(x, y);
    const double angle = std::acos(along);
    const double tx = len > 0.0 ? angle * x / len : 0.0;
    const double ty = len > 0.0 ? angle * y / len : 0.0;
    sx += tx;
    sy += ty;
    sxx += tx * tx;
    sxy += tx * ty;
    syy += ty * ty;
  }
  const double b_count = resamples;
  const double mx = sx / b_count;
  const double my = sy / b_count;
  const double q = cone_quantile(n);
  Cone95 cone = ellipse(axis, a, b, q * (sxx / b_count - mx * mx), q * (sxy / b_count - mx * my),
                        q * (syy / b_count - my * my));
  cone.method = ConeMethod::bootstrap;
  cone.resamples = resamples;
  return cone;
}

}  // namespace kvx::orient
