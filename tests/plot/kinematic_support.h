// What the tests of korvanplot's kinematic analysis share, beside the runs
// and the CSV rows of plot_runs.h: planes of known verdicts (with those of
// all their pairs) clear of every boundary of the face's tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/kinematic_rules.h"
#include "orient/projection.h"
#include "plot/path_check.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

namespace kvx::plot::kinematics_test {

using namespace orient;

using kvx_test::AngleRules;
using kvx_test::check_path;
using kvx_test::check_xml;
using kvx_test::csv_rows;
using kvx_test::PlotRun;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::Reference;
using kvx_test::results_text;
using kvx_test::run_korvanplot;
using kvx_test::TempDir;
using kvx_test::with_class;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

inline const KinematicSettings kFace{{75.0, 70.0}, 30.0, 20.0, LateralLimits::straight};

// Planes of dip direction and dip, each at least 0.05 degrees from every
// boundary of the face's tests (as the results file rounds them).
struct Planes {
  std::vector<Rec> records;
  std::vector<std::pair<double, double>> dd_dip;  // as read
};
inline Planes test_planes(int n, unsigned seed) {
  const AngleRules rules(kFace);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Planes p;
  while (static_cast<int>(p.records.size()) < n) {
    // Many near the face's modes: dipping towards 075, towards 255, and
    // steeply either side of 255 (their lines plunge into the face).
    const double r = u(rng);
    double dd = r < 0.35   ? 75.0 + 60.0 * (u(rng) - 0.5)
                : r < 0.55 ? 255.0 + 80.0 * (u(rng) - 0.5)
                : r < 0.75 ? 255.0 + (u(rng) < 0.5 ? -25.0 : 25.0) + 10.0 * (u(rng) - 0.5)
                           : 360.0 * u(rng);
    dd = std::round(std::fmod(dd + 360.0, 360.0) * 10.0) / 10.0;
    double dip = 1.0 + 88.0 * u(rng);
    if (r >= 0.55 && r < 0.75) dip = 65.0 + 20.0 * u(rng);
    dip = std::round(dip * 10.0) / 10.0;
    if (rules.plane(dd, dip).margin < 0.05) continue;
    double strike = dd - 90.0;
    if (strike < 0.0) strike += 360.0;
    p.records.push_back(kvx_test::plane(strike, dip));
    p.dd_dip.emplace_back(strike + 90.0, dip);
  }
  return p;
}

// The pairs' verdicts by the rules, in the order of the pairs; false where a
// pair is too near a boundary (or parallel) to say.
struct PairRef {
  std::size_t a = 0, b = 0;
  Verdict wedge = Verdict::none;
  Verdict direct = Verdict::none;
  double trend = 0.0, plunge = 0.0;
};
inline bool pair_refs(const Planes& p, const AngleRules& rules, std::vector<PairRef>& out) {
  for (std::size_t i = 0; i < p.dd_dip.size(); ++i) {
    for (std::size_t j = i + 1; j < p.dd_dip.size(); ++j) {
      const auto [d1, p1] = p.dd_dip[i];
      const auto [d2, p2] = p.dd_dip[j];
      Vec3 u = cross(pole_of_plane(d1 - 90.0, p1), pole_of_plane(d2 - 90.0, p2));
      if (std::sqrt(dot(u, u)) < std::sin(radians(0.2))) return false;
      u = normalized(u.d < 0.0 ? -u : u);
      const TrendPlunge tp = trend_plunge(u);
      const Reference r = rules.line(tp.trend, tp.plunge, d1, p1, d2, p2);
      if (r.margin < 0.02 || tp.plunge < 0.02) return false;
      out.push_back({i, j, r.wedge, r.direct, tp.trend, tp.plunge});
    }
  }
  return true;
}

// Planes whose pairs are all clear of the boundaries too.
inline Planes clear_planes(int n, std::vector<PairRef>& pairs) {
  for (unsigned seed = 1;; ++seed) {
    Planes p = test_planes(n, seed);
    pairs.clear();
    if (pair_refs(p, AngleRules(kFace), pairs)) return p;
  }
}

}  // namespace kvx::plot::kinematics_test
