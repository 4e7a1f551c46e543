// The Monte Carlo of the reading errors through the solver, for records
// where the linear propagation is not good enough.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "orient/uncertainty/parts.h"
#include "truedip/angle_math.h"

namespace kvx::orient::uncertainty_parts {

namespace {

// Random numbers: xoshiro256** seeded through splitmix64, normal deviates
// by Marsaglia's polar method. Written out so that a run gives the same
// draws with any standard library.
class Normals {
 public:
  explicit Normals(std::uint64_t seed) {
    for (std::uint64_t& word : s_) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }
  double next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    // A point uniform in the unit disc gives two.
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    do {
      u = static_cast<double>(bits() >> 11) * 0x1.0p-52 - 1.0;
      v = static_cast<double>(bits() >> 11) * 0x1.0p-52 - 1.0;
      s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double k = std::sqrt(-2.0 * std::log(s) / s);
    spare_ = v * k;
    has_spare_ = true;
    return u * k;
  }

 private:
  std::uint64_t bits() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }
  std::array<std::uint64_t, 4> s_{};
  double spare_ = 0.0;
  bool has_spare_ = false;
};

std::uint64_t mix(std::uint64_t h, double value) {
  h ^= std::bit_cast<std::uint64_t>(value + 0.0);  // -0 and 0 alike
  h *= 0x100000001B3ull;
  return h ^ (h >> 29);
}

// The record in the order its readings take the draws, and the seed of its
// draws. Two dips are ordered by dip, then so that the second direction
// lies less than 180 degrees clockwise of the first; the seed is taken of
// the dips, the angle from the first direction to the second (or to the
// strike) and the errors. So swapping the two measurements, or turning both
// directions, gives the same draws, and the same record the same region.
Obs canonical(const Obs& o, const FieldErrors& errors, std::uint64_t& seed) {
  Obs c = o;
  seed = mix(mix(0xCBF29CE484222325ull, errors.dip), errors.azimuth);
  if (o.kind == truedip::RecordCase::two_dips) {
    const double turn = truedip::reduce_angle(o.azimuth2 - o.azimuth1, 360.0);
    if (o.dipa2 < o.dipa1 || (o.dipa2 == o.dipa1 && turn > 180.0)) {
      c = Obs{o.dipa2, o.azimuth2, o.dipa1, o.azimuth1, truedip::RecordCase::two_dips};
    }
    seed = mix(mix(seed, c.dipa1), c.dipa2);
  } else {
    seed = mix(seed, c.dipa1);
  }
  seed = mix(seed, truedip::reduce_angle(c.azimuth2 - c.azimuth1, 360.0));
  return c;
}

// The ellipse about the origin that holds 95% of a cloud of n points (x at
// points[stride i + offset], y after it): the shape of their second moments,
// refined by two concentration steps (Rousseeuw and Van Driessen 1999: the
// moments of the points inside the ellipse, which cannot enlarge it, so a
// few far points do not stretch the region of the rest), scaled to hold 95%
// of them. A direction without spread (an error of zero) is left out.
struct Ellipse {
  double angle = 0.0;
  double major = 0.0;
  double minor = 0.0;
};
Ellipse fit_cloud(const double* points, std::size_t stride, std::size_t n, double* distance,
                  double* sorted) {
  const std::size_t k = (95 * n + 99) / 100 - 1;
  auto x = [&](std::size_t i) { return points[stride * i]; };
  auto y = [&](std::size_t i) { return points[stride * i + 1]; };
  Eigen2 eig;
  auto quantile = [&](const Sym2& m) {
    eig = eigen2(m);
    const double ca = std::cos(eig.angle);
    const double sa = std::sin(eig.angle);
    for (std::size_t i = 0; i < n; ++i) {
      const double u = ca * x(i) + sa * y(i);
      const double v = -sa * x(i) + ca * y(i);
      distance[i] =
          (eig.major > 0.0 ? u * u / eig.major : 0.0) + (eig.minor > 0.0 ? v * v / eig.minor : 0.0);
    }
    std::copy(distance, distance + n, sorted);
    std::nth_element(sorted, sorted + k, sorted + n);
    return sorted[k];
  };
  Sym2 m;
  for (std::size_t i = 0; i < n; ++i) m.add(x(i), y(i));
  double q95 = quantile(m);
  for (int step = 0; step < 2; ++step) {
    Sym2 inner;
    for (std::size_t i = 0; i < n; ++i) {
      if (distance[i] <= q95) inner.add(x(i), y(i));
    }
    q95 = quantile(inner);
  }
  return {eig.angle, std::sqrt(q95 * eig.major), std::sqrt(q95 * eig.minor)};
}

}  // namespace

// The Monte Carlo: the readings drawn about the record's with their errors
// (z_j standard normal, reading j moved by sigma_j z_j), each solved and its
// pole mapped to the tangent plane at the record's pole, and the ellipse
// that holds 95% of them (fit_cloud). The draws' own linear images sum_j z_j
// g_j are fitted the same way, and each semi-axis is multiplied by the
// linear region's over theirs: a control variate that takes out most of
// the sampling error the two share (they are the same draws), so a few
// thousand draws do what tens of thousands would. Draws the solver does not
// convert (of probability zero: a dip of exactly 0 or 90) are skipped and
// counted.
void simulate(PoleRegion& r, const Obs& o, const FieldErrors& errors, RegionScratch& scratch,
              int draws) {
  scratch.poles.clear();
  std::uint64_t seed = 0;
  const Obs c = canonical(o, errors, seed);
  const Linearised lin = linearise(c, errors);
  if (!lin.solved) return;
  const Readings& in = lin.readings;
  Normals normal(seed);
  std::vector<double>& values = scratch.values;
  values.clear();
  for (int i = 0; i < draws; ++i) {
    Obs draw = c;
    Tangent linear;
    for (std::size_t j = 0; j < in.count; ++j) {
      const double z = normal.next();
      draw.*in.member[j] += in.sigma[j] * z;
      linear.x += z * lin.column[j].x;
      linear.y += z * lin.column[j].y;
    }
    Vec3 q;
    if (!solved_pole(draw, q)) {
      ++r.rejected_draws;
      continue;
    }
    const Tangent t = tangent_point(lin.frame, q);
    values.insert(values.end(), {t.x, t.y, linear.x, linear.y});
    scratch.poles.push_back(q);
  }
  const std::size_t n = values.size() / 4;
  if (n == 0 || n < static_cast<std::size_t>(draws) / 2) return;
  values.resize(6 * n);
  double* distance = values.data() + 4 * n;
  double* sorted = values.data() + 5 * n;
  const Ellipse solved = fit_cloud(values.data(), 4, n, distance, sorted);
  const Ellipse linear = fit_cloud(values.data() + 2, 4, n, distance, sorted);
  double major = linear.major > 0.0 ? solved.major * lin.major / linear.major : solved.major;
  double minor = linear.minor > 0.0 ? solved.minor * lin.minor / linear.minor : solved.minor;
  double angle = solved.angle;
  if (major < minor) {  // a nearly round region whose axes the correction swapped
    std::swap(major, minor);
    angle += std::numbers::pi / 2.0;
  }
  set_region(r, lin.frame, angle, major, minor);
  r.method = r.major > kWidestRegion ? RegionMethod::too_wide : RegionMethod::simulated;
}

}  // namespace kvx::orient::uncertainty_parts

namespace kvx::orient {

PoleRegion simulated_region(const truedip::Observation<double>& o, const FieldErrors& errors,
                            RegionScratch& scratch, int draws) {
  PoleRegion r;
  uncertainty_parts::simulate(r, o, errors, scratch, draws);
  return r;
}

}  // namespace kvx::orient
