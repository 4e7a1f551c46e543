// The Monte Carlo of the reading errors through the solver, for records
// where the linear propagation is not good enough.
#include <algorithm>
#include <bit>
#include <cmath>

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
  double cos = 1.0;  // of the major axis's angle from the x axis
  double sin = 0.0;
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
    const double ca = eig.cos;
    const double sa = eig.sin;
    for (std::size_t i = 0; i < n; ++i) {
      const double u = ca * x(i) + sa * y(i);
      const double v = -sa * x(i) + ca * y(i);
      distance[i] =
          (eig.major > 0.0 ? u * u / eig.major : 0.0) + (eig.minor > 0.0 ? v * v / eig.minor : 0.0);
    }
    return kth_smallest(distance, n, k, sorted);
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
  return {eig.cos, eig.sin, std::sqrt(q95 * eig.major), std::sqrt(q95 * eig.minor)};
}

}  // namespace

// The values at or above a threshold taken from a sample of every eighth
// (its quantile that leaves about three times the n - k largest above it)
// are gathered and the n - k largest found among them, or, should fewer
// pass, among all. Against nth_element over a copy of all: half the time
// for the 95% quantile of 1,000 draws (a Monte Carlo's region takes six).
double kth_smallest(const double* values, std::size_t n, std::size_t k, double* work) {
  const std::size_t m = n - k;
  constexpr std::size_t kStride = 8;
  if (n >= 25 * kStride) {
    std::size_t s = 0;
    for (std::size_t i = 0; i < n; i += kStride) work[s++] = values[i];
    const std::size_t below = s - std::min(s - 1, 3 * m / kStride + 1);
    std::nth_element(work, work + below, work + s);
    const double threshold = work[below];
    std::size_t c = 0;
    for (std::size_t i = 0; i < n; ++i) {
      work[c] = values[i];
      c += values[i] >= threshold ? 1 : 0;
    }
    if (c >= m) {
      std::nth_element(work, work + (c - m), work + c);
      return work[c - m];
    }
  }
  std::copy(values, values + n, work);
  std::nth_element(work, work + k, work + n);
  return work[k];
}

// The Monte Carlo: the readings drawn about the record's with their errors
// (z_j standard normal, reading j moved by sigma_j z_j), each solved (by
// the cross product of its measured lines, the solver's plane, except
// where the solver takes the draw apart: line_pole.h) and its pole mapped
// to the tangent plane at the record's pole, and the ellipse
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
  const DrawnLinePoles poles(c);
  std::vector<double>& values = scratch.values;
  const auto total = static_cast<std::size_t>(draws);
  values.resize((6 + in.count) * total);
  // The deviates first, in the order the draws take them: their
  // logarithms and roots overlap in the processor, where one draw's wait
  // for its own.
  double* const deviates = values.data() + 6 * total;
  for (std::size_t k = 0; k < in.count * total; ++k) deviates[k] = normal.next();
  const double* z_of = deviates;
  std::size_t n = 0;
  for (int i = 0; i < draws; ++i) {
    Obs draw = c;
    Tangent linear;
    std::array<double, 4> moves{};
    for (std::size_t j = 0; j < in.count; ++j) {
      const double z = *z_of++;
      moves[j] = in.sigma[j] * z;
      draw.*in.member[j] += moves[j];
      linear.x += z * lin.column[j].x;
      linear.y += z * lin.column[j].y;
    }
    Vec3 q;
    if (!solver_takes_apart(draw)) {
      const Vec3 crossed = poles.pole(moves);
      const double k = 1.0 / std::sqrt(dot(crossed, crossed));
      q = {k * crossed.e, k * crossed.n, k * crossed.d};
    } else if (!solved_pole(draw, q)) {
      ++r.rejected_draws;
      continue;
    }
    const Tangent t = tangent_point(lin.frame, q);
    double* const point = values.data() + 4 * n++;
    point[0] = t.x;
    point[1] = t.y;
    point[2] = linear.x;
    point[3] = linear.y;
    // The cross product's sense is either: the pole on the lower hemisphere.
    scratch.poles.push_back(q.d < 0.0 ? -q : q);
  }
  if (n == 0 || n < static_cast<std::size_t>(draws) / 2) return;
  double* distance = values.data() + 4 * n;
  double* sorted = values.data() + 5 * n;
  const Ellipse solved = fit_cloud(values.data(), 4, n, distance, sorted);
  const Ellipse linear = fit_cloud(values.data() + 2, 4, n, distance, sorted);
  double major = linear.major > 0.0 ? solved.major * lin.major / linear.major : solved.major;
  double minor = linear.minor > 0.0 ? solved.minor * lin.minor / linear.minor : solved.minor;
  double ca = solved.cos;
  double sa = solved.sin;
  if (major < minor) {  // a nearly round region whose axes the correction swapped
    std::swap(major, minor);
    // The axis turned by 90 degrees.
    const double was = ca;
    ca = -sa;
    sa = was;
  }
  set_region(r, lin.frame, ca, sa, major, minor);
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
