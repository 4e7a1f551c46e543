// The lines of intersection of pairs of planes, tested against slope faces
// (kinematics.h): every pair of up to kPairPlanes planes; beyond that every
// pair of a sample of kPairPlanes of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "orient/kinematic_chances.h"
#include "orient/kinematics.h"
#include "orient/line_chances.h"
#include "orient/line_density.h"
#include "orient/probability.h"
#include "orient/vec3.h"

namespace kvx::orient {

// All pairs of this many planes are 12,497,500 lines of intersection.
inline constexpr std::size_t kPairPlanes = 5000;
// Two planes less than this many degrees apart have no line of
// intersection of their own (the results files' step is 0.1 degrees): the
// pair is counted as parallel and not tested.
inline constexpr double kParallelDegrees = 0.1;

// A plane of the pairs: its pole (unit, lower hemisphere), where it was
// read, its spread when known, and its set (-1: none).
struct PairPlane {
  Vec3 pole;
  std::int32_t file = 0;
  std::int64_t record = 0;
  bool spread_known = false;
  PoleSpread spread;
  int set = -1;
};

// The planes whose pairs are tested: each one while there are at most
// kPairPlanes, then a uniform random sample of kPairPlanes of all of them,
// kept by reservoir sampling (Vitter 1985, algorithm R) with a generator of
// fixed seed, so that a run repeats. Memory stays bounded.
class PairSample {
 public:
  void add(const PairPlane& plane);
  std::int64_t seen() const { return seen_; }
  bool sampled() const { return seen_ > static_cast<std::int64_t>(kPairPlanes); }
  std::vector<PairPlane>& planes() { return planes_; }
  const std::vector<PairPlane>& planes() const { return planes_; }

 private:
  std::vector<PairPlane> planes_;
  std::int64_t seen_ = 0;
  std::uint64_t state_ = 0x5DEECE66DULL;
};

// One pair tested against one face where a mode found it critical or
// secondary.
struct PairFinding {
  std::size_t a = 0;  // the planes, indices into the list tested
  std::size_t b = 0;
  std::size_t face = 0;
  Vec3 line;  // unit, lower hemisphere
  Verdict wedge = Verdict::none;
  Verdict direct = Verdict::none;
  bool chances_known = false;
  LineChances chances;
};

// What the pairs gave for one face.
struct FaceIntersections {
  ModeTally wedge;
  ModeTally direct;
  FrictionCurve wedge_curve;
  // The probabilities' sums, when asked (a pair whose planes' spreads are
  // not both known counts as certain at its verdict).
  ExpectedCount wedge_expected;
  ExpectedCount direct_expected;
  // By the pair of sets of the two planes: [a * (sets + 1) + b] for sets a
  // <= b, the last index of each for planes in no set.
  std::vector<ModeTally> set_wedge;
  std::vector<ModeTally> set_direct;
};

struct IntersectionRun {
  std::int64_t tested = 0;    // pairs with a line of intersection
  std::int64_t parallel = 0;  // pairs of planes within kParallelDegrees
  std::vector<FaceIntersections> faces;
};

// Tests every pair of the planes against each face, on `threads` threads
// (the results are the same on any number). sets: the number of sets the
// planes' `set` refers to (0: none). chances: work out the probabilities
// where both spreads are known. density: gets every line tested (may be
// null). found: called for each pair and face where wedge sliding or
// direct toppling is critical or secondary (may be empty), in the pairs'
// order.
IntersectionRun test_pairs(const std::vector<PairPlane>& planes, std::span<const SlopeTests> faces,
                           int sets, bool chances, LineDensity* density,
                           const std::function<void(const PairFinding&)>& found, int threads = 1);

}  // namespace kvx::orient
