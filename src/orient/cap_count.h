// The poles within a cone about each of many directions, counted exactly as
// testing every pole would count them: for the counting cones of Kamb
// (1959) and Schmidt's 1% circle at the density's nodes. Poles as axes.
//
// The poles (taken on the lower hemisphere, identical ones once with their
// number) are kept in rings of colatitude, each sorted by azimuth in bins.
// About a direction x (colatitude t_x, azimuth a_x) a pole at colatitude t
// and azimuth a lies in the cone of cosine c when
//   cos t_x cos t + sin t_x sin t cos(a - a_x) >= c,
// so within one ring the poles in the cone are those whose azimuth is
// within an arc about a_x, whose half-width lies between two bounds the
// ring's range of t gives (in closed form). The bins wholly within the
// inner arc are counted from the ring's sums, the poles of the bins beyond
// the outer one left out, and only those between tested one by one, by
// the same product as a plain count (x . p >= c), with margins of 1e-12 on
// every bound, far wider than the rounding of the sums. Measured on the
// 1% circle (8.1 degrees) at the nodes of the default picture (about
// 70,000), whole runs of korvanplot --contour-method schmidt: 1,000,000
// poles of three sets and a scatter (bench/whole_run.sh's) 2.20 -> 0.63 s
// (exponential Kamb 0.49 s), 1,000,000 field records' poles (fewer alike)
// 2.90 -> 0.77 s (0.54 s); half-degree rings of 2,048 bins were the
// fastest of those tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orient/vec3.h"

namespace kvx::orient {

class CapCount {
 public:
  // The rings of colatitude (0 from the vertical), and the ring of a pole.
  static std::size_t rings();
  static std::size_t ring_of(const Vec3& pole);

  // Counts the poles of rings [first_ring, last_ring) only, so that a count
  // can be made in parts within bounded memory (32 bytes a distinct pole).
  CapCount(std::size_t first_ring, std::size_t last_ring);

  // The poles from for_each(f), which calls f(pole) for every pole (a unit
  // vector of either hemisphere, as the plain count would test it), twice:
  // to count those of each ring and bin, then to put each in its place
  // (those outside the rings passed over).
  template <class ForEach>
  void build(ForEach&& for_each) {
    for_each([&](const Vec3& pole) { tally(pole); });
    start_places();
    for_each([&](const Vec3& pole) { place(pole); });
    finish();
  }
  std::size_t distinct() const { return poles_.size(); }

  // The number of poles p of the rings with |x . p| >= cut, x a unit
  // vector (either hemisphere), cut in (0, 1), x . p computed as
  // orient::dot(x, p).
  double count(const Vec3& x, double cut) const;

 private:
  struct Pole {
    Vec3 v;  // lower hemisphere
    double number;
  };
  // The poles of x's cone on the lower hemisphere (x . p >= cut).
  double one_side(const Vec3& x, double cut) const;
  // The pole on the lower hemisphere and its place (ring and bin); false
  // for one outside the rings.
  bool placed(const Vec3& pole, Vec3& v, std::size_t& key) const;
  void tally(const Vec3& pole);
  void start_places();
  void place(const Vec3& pole);
  void finish();

  std::size_t first_ring_;
  std::size_t last_ring_;
  std::vector<Pole> poles_;           // by ring, then bin, once finished
  std::vector<std::uint32_t> start_;  // of the places of each ring and bin, while built
  std::vector<std::uint32_t> next_;
  // For ring r (from first_ring_) and bin b: the first of its poles in
  // poles_ (first_[r * (bins + 1) + b]) and the number of poles before it
  // in the ring (before_).
  std::vector<std::uint32_t> first_;
  std::vector<double> before_;
};

}  // namespace kvx::orient
