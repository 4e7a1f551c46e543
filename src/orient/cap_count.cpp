#include "orient/cap_count.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvx::orient {

namespace {

// The rings' height in colatitude, and the azimuth bins of a ring.
constexpr double kRing = kPi / 360.0;  // half a degree
constexpr std::size_t kBins = 2048;
constexpr double kBin = 2.0 * kPi / static_cast<double>(kBins);
// The rings of the lower hemisphere, 0 to 90 degrees (a pole rounded a
// hair past the horizontal in the last ring).
const std::size_t kRings = static_cast<std::size_t>(std::ceil(kPi / 2.0 / kRing)) + 1;
// Margins: of a cosine (far beyond the rounding of a product of unit
// vectors, 4e-16), of an azimuth (of atan2 and a difference), of a
// colatitude (of acos away from the vertical, which ring 0 holds).
constexpr double kCosineMargin = 1e-12;
constexpr double kAzimuthMargin = 1e-7;  // also of arc_cosine's 2e-8
constexpr double kColatitudeMargin = 1e-9;

std::size_t bin_of(double azimuth) {
  const auto b = static_cast<std::size_t>(std::max(0.0, std::floor((azimuth + kPi) / kBin)));
  return std::min(b, kBins - 1);
}

// The arc cosine within 2e-8 (Abramowitz and Stegun 1964, 4.4.46), for
// the bounds of the arcs, whose margin covers it.
double arc_cosine(double x) {
  const double u = std::fabs(x);
  const double p =
      1.5707963050 +
      u * (-0.2145988016 +
           u * (0.0889789874 +
                u * (-0.0501743046 +
                     u * (0.0308918810 +
                          u * (-0.0170881256 + u * (0.0066700901 + u * -0.0012624911))))));
  const double a = std::sqrt(1.0 - u) * p;
  return x < 0.0 ? kPi - a : a;
}

// The edges of the rings (widened by the margin), their cosines and sines.
struct RingEdges {
  double t0, t1;
  double cos0, sin0, cos1, sin1;
};
const std::vector<RingEdges>& ring_edges() {
  static const std::vector<RingEdges> edges = [] {
    std::vector<RingEdges> e(kRings);
    for (std::size_t r = 0; r < kRings; ++r) {
      const double t0 = static_cast<double>(r) * kRing - kColatitudeMargin;
      const double t1 = static_cast<double>(r + 1) * kRing + kColatitudeMargin;
      e[r] = {t0, t1, std::cos(t0), std::sin(t0), std::cos(t1), std::sin(t1)};
    }
    return e;
  }();
  return edges;
}

}  // namespace

std::size_t CapCount::rings() { return kRings; }

std::size_t CapCount::ring_of(const Vec3& pole) {
  const double t = std::acos(std::clamp(std::fabs(pole.d), 0.0, 1.0));
  return std::min(static_cast<std::size_t>(t / kRing), kRings - 1);
}

CapCount::CapCount(std::size_t first_ring, std::size_t last_ring)
    : first_ring_(std::min(first_ring, kRings)),
      last_ring_(std::max(first_ring_, std::min(last_ring, kRings))) {}

bool CapCount::placed(const Vec3& pole, Vec3& v, std::size_t& key) const {
  v = pole.d < 0.0 ? -pole : pole;
  const std::size_t ring = ring_of(v);
  if (ring < first_ring_ || ring >= last_ring_) return false;
  key = (ring - first_ring_) * kBins + bin_of(std::atan2(v.e, v.n));
  return true;
}

void CapCount::tally(const Vec3& pole) {
  if (start_.empty()) start_.assign((last_ring_ - first_ring_) * kBins + 1, 0);
  Vec3 v;
  std::size_t key;
  if (placed(pole, v, key)) ++start_[key + 1];
}

void CapCount::start_places() {
  if (start_.empty()) start_.assign((last_ring_ - first_ring_) * kBins + 1, 0);
  for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  next_.assign(start_.begin(), start_.end() - 1);
  poles_.resize(start_.back());
}

void CapCount::place(const Vec3& pole) {
  Vec3 v;
  std::size_t key;
  if (placed(pole, v, key)) poles_[next_[key]++] = {v, 1.0};
}

void CapCount::finish() {
  // Within a bin by the poles' components, so that identical poles come
  // together and are kept once, with their number.
  auto by_components = [](const Pole& a, const Pole& b) {
    if (a.v.d != b.v.d) return a.v.d < b.v.d;
    if (a.v.e != b.v.e) return a.v.e < b.v.e;
    return a.v.n < b.v.n;
  };
  const std::size_t rings = last_ring_ - first_ring_;
  first_.assign(rings * (kBins + 1), 0);
  before_.assign(rings * (kBins + 1), 0.0);
  std::size_t kept = 0;
  for (std::size_t r = 0; r < rings; ++r) {
    double number = 0.0;
    for (std::size_t b = 0; b < kBins; ++b) {
      const std::size_t k = r * kBins + b;
      first_[r * (kBins + 1) + b] = static_cast<std::uint32_t>(kept);
      before_[r * (kBins + 1) + b] = number;
      const auto from = poles_.begin() + start_[k];
      const auto to = poles_.begin() + start_[k + 1];
      std::sort(from, to, by_components);
      for (auto it = from; it != to; ++it) {
        number += 1.0;
        Pole& last = poles_[kept > 0 ? kept - 1 : 0];
        if (it != from && last.v.e == it->v.e && last.v.n == it->v.n && last.v.d == it->v.d) {
          last.number += 1.0;
        } else {
          poles_[kept++] = *it;
        }
      }
    }
    first_[r * (kBins + 1) + kBins] = static_cast<std::uint32_t>(kept);
    before_[r * (kBins + 1) + kBins] = number;
  }
  poles_.resize(kept);
  start_ = {};
  next_ = {};
}

double CapCount::count(const Vec3& x, double cut) const {
  return one_side(x, cut) + one_side(-x, cut);
}

double CapCount::one_side(const Vec3& x, double cut) const {
  const double a = x.d;                               // cos t_x
  const double b = std::sqrt(x.e * x.e + x.n * x.n);  // sin t_x
  const double t_x = std::atan2(b, a);
  const double reach = std::acos(cut);
  if (t_x - reach > kPi / 2.0 + kColatitudeMargin) return 0.0;
  const double azimuth = std::atan2(x.e, x.n);
  const auto first_ring =
      std::max(first_ring_, static_cast<std::size_t>(std::max(0.0, (t_x - reach) / kRing - 1.0)));
  const auto last_ring =
      std::min(last_ring_, static_cast<std::size_t>((t_x + reach) / kRing + 2.0));
  // The colatitude where what cos(azimuth difference) must reach is least.
  const double turn = a / (cut - kCosineMargin);
  const double least_at = turn > -1.0 && turn < 1.0 ? std::acos(turn) : -1.0;
  const std::vector<RingEdges>& edges = ring_edges();
  double total = 0.0;
  // The poles of bins [from, to) of ring r (bins taken round the ring),
  // counted, or tested one by one.
  auto counted = [&](std::size_t r, long from, long to) {
    double n = 0.0;
    const std::size_t base = r * (kBins + 1);
    for (long lo = from; lo < to;) {
      const long wrap =
          ((lo % static_cast<long>(kBins)) + static_cast<long>(kBins)) % static_cast<long>(kBins);
      const long run = std::min(to - lo, static_cast<long>(kBins) - wrap);
      n += before_[base + static_cast<std::size_t>(wrap + run)] -
           before_[base + static_cast<std::size_t>(wrap)];
      lo += run;
    }
    return n;
  };
  auto tested = [&](std::size_t r, long from, long to) {
    double n = 0.0;
    const std::size_t base = r * (kBins + 1);
    for (long lo = from; lo < to;) {
      const long wrap =
          ((lo % static_cast<long>(kBins)) + static_cast<long>(kBins)) % static_cast<long>(kBins);
      const long run = std::min(to - lo, static_cast<long>(kBins) - wrap);
      const std::uint32_t end = first_[base + static_cast<std::size_t>(wrap + run)];
      for (std::uint32_t i = first_[base + static_cast<std::size_t>(wrap)]; i < end; ++i) {
        if (dot(x, poles_[i].v) >= cut) n += poles_[i].number;
      }
      lo += run;
    }
    return n;
  };
  for (std::size_t ring = first_ring; ring < last_ring; ++ring) {
    const std::size_t r = ring - first_ring_;  // in the tables
    const long all = static_cast<long>(kBins);
    // The vertical ring, and a direction with no azimuth: every pole tested.
    if (ring == 0 || b == 0.0) {
      total += tested(r, 0, all);
      continue;
    }
    const RingEdges& e = edges[ring];
    // The cosine of the azimuth difference from which every pole of the
    // ring is in the cone (the most it needs, at an edge of the ring), and
    // below which none is (the least: an edge, or where it is least within).
    // At colatitude t the cosine c needs cos(azimuth difference) to reach
    // (c - a cos t) / (b sin t).
    const double inner_c = cut + kCosineMargin;
    const double outer_c = cut - kCosineMargin;
    const double over0 = 1.0 / (b * e.sin0);
    const double over1 = 1.0 / (b * e.sin1);
    const double sure = std::max((inner_c - a * e.cos0) * over0, (inner_c - a * e.cos1) * over1);
    double least = std::min((outer_c - a * e.cos0) * over0, (outer_c - a * e.cos1) * over1);
    if (least_at > e.t0 && least_at < e.t1) {
      least = std::min(least, (outer_c - a * turn) / (b * std::sqrt(1.0 - turn * turn)));
    }
    if (least > 1.0) continue;  // no pole of the ring in the cone
    const double in = sure < -1.0 ? kPi : sure > 1.0 ? -1.0 : arc_cosine(sure) - kAzimuthMargin;
    const double out = least < -1.0 ? kPi : arc_cosine(least) + kAzimuthMargin;
    if (in >= kPi) {
      total += before_[r * (kBins + 1) + kBins];
      continue;
    }
    const double centre = (azimuth + kPi) / kBin;
    const long out_from = static_cast<long>(std::floor(centre - out / kBin));
    const long out_to = static_cast<long>(std::floor(centre + out / kBin)) + 1;
    if (in <= 0.0) {
      total += out_to - out_from >= all ? tested(r, 0, all) : tested(r, out_from, out_to);
      continue;
    }
    const long in_from = static_cast<long>(std::ceil(centre - in / kBin));
    const long in_to = std::max(in_from, static_cast<long>(std::floor(centre + in / kBin)));
    if (out_to - out_from >= all) {
      // The outer arc is the whole ring: the bins outside the inner one tested.
      total += counted(r, in_from, in_to) + tested(r, in_to, in_from + all);
      continue;
    }
    total += counted(r, in_from, in_to) + tested(r, out_from, in_from) + tested(r, in_to, out_to);
  }
  return total;
}

}  // namespace kvx::orient
