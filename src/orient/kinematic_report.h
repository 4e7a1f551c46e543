// What the kinematic analysis of a run found (kinematics.h): for each face
// the counts of each mode, their expected numbers under the readings'
// uncertainty, the friction curve, and the same by set and by pair of sets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "orient/kinematics.h"
#include "orient/probability.h"

namespace kvx::orient {

// One mode's counts, and with the probabilities the expected number of
// critical ones and its 95% interval.
struct ModeReport {
  ModeTally tally;
  bool chances = false;
  double expected = 0.0;
  std::int64_t low95 = 0;
  std::int64_t high95 = 0;

  void set_expected(const ExpectedCount& count) {
    chances = true;
    expected = count.expected();
    low95 = count.low95();
    high95 = count.high95();
  }
};

// The plane modes of one set; the line modes of one pair of sets (a <= b,
// indices of the sets).
struct SetKinematics {
  ModeReport planar;
  ModeReport flexural;
  ModeReport base;
};
struct SetPairKinematics {
  int a = 0;
  int b = 0;
  ModeReport wedge;
  ModeReport direct;
};

struct FaceReport {
  KinematicSettings settings;
  ModeReport planar;
  ModeReport wedge;
  ModeReport flexural;
  ModeReport direct;
  ModeReport base;  // direct toppling's base planes
  // The critical counts at each friction angle of the curve; direct
  // toppling's lines do not depend on it.
  std::array<std::int64_t, kCurveAngles> planar_curve{};
  std::array<std::int64_t, kCurveAngles> wedge_curve{};
  std::array<std::int64_t, kCurveAngles> flexural_curve{};
  std::array<std::int64_t, kCurveAngles> base_curve{};
  std::vector<SetKinematics> sets;           // by set, where there are sets
  std::vector<SetPairKinematics> set_pairs;  // by pair of sets
};

struct KinematicsReport {
  std::array<bool, kKinematicModes> modes{};  // asked, by KinematicMode
  std::vector<FaceReport> faces;
  bool chances = false;          // the probabilities were worked out
  std::int64_t planes = 0;       // planes tested
  std::int64_t certain = 0;      // of them, planes without a spread: certain at their verdicts
  std::int64_t pair_planes = 0;  // planes whose pairs were tested (all, or the sample)
  bool sampled = false;          // more planes than kPairPlanes: a sample of them
  std::int64_t pairs = 0;        // pairs with a line of intersection
  std::int64_t parallel = 0;     // pairs of planes too close to have one
  bool sets_exact = true;        // per set: from every plane (else from the cells of the sets')
  bool set_chances = true;       // per set: with the expected numbers

  bool asked(KinematicMode mode) const { return modes[static_cast<std::size_t>(mode)]; }
  bool any_lines() const {
    return asked(KinematicMode::wedge) || asked(KinematicMode::direct_toppling);
  }
};

}  // namespace kvx::orient
