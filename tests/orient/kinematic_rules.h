// The kinematic rules as the references state them, written in angles (dip
// directions, dips, trends and plunges), for the tests of the code, which
// works on vectors: an independent classification of planes and lines.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "orient/kinematics.h"

namespace kvx_test {

using kvx::orient::KinematicSettings;
using kvx::orient::LateralLimits;
using kvx::orient::Verdict;

// The angle between two azimuths, 0 to 180.
inline double gap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

struct Reference {
  Verdict planar = Verdict::none, flexural = Verdict::none, base = Verdict::none,
          wedge = Verdict::none, direct = Verdict::none;
  double margin = 1e9;  // the least distance from a boundary, degrees
};

// The rules as the references state them, in angles. `margin` gathers how
// close the case came to each boundary it met.
class AngleRules {
 public:
  explicit AngleRules(const KinematicSettings& s) : s_(s) {}

  // The face's apparent dip along the trend t (t within 90 of its dip
  // direction).
  double apparent(double t) const {
    return kvx::orient::degrees(
        std::atan(std::tan(kvx::orient::radians(s_.face.dip)) *
                  std::cos(kvx::orient::radians(t - s_.face.dip_direction))));
  }
  // The angular distance from the vertical plane of the face's dip
  // direction of a direction of trend t and plunge p.
  double off_plane(double t, double p) const {
    return kvx::orient::degrees(
        std::asin(std::cos(kvx::orient::radians(p)) *
                  std::fabs(std::sin(kvx::orient::radians(t - s_.face.dip_direction)))));
  }
  bool lateral(double azimuth, double about, double t, double p, Reference& r) const {
    if (s_.limits == LateralLimits::straight) {
      note(r, gap(azimuth, about) - s_.lateral);
      return gap(azimuth, about) <= s_.lateral;
    }
    note(r, off_plane(t, p) - s_.lateral);
    return off_plane(t, p) <= s_.lateral;
  }

  Reference plane(double dd, double dip) const {
    Reference r;
    const double a = s_.face.dip_direction;
    const double phi = s_.friction;
    // The pole trends dd + 180, plunges 90 - dip.
    const double pt = dd + 180.0;
    const double pp = 90.0 - dip;
    note(r, gap(dd, a) - 90.0);
    if (gap(dd, a) < 90.0) {
      note(r, dip - apparent(dd));
      note(r, dip - phi);
      if (dip <= apparent(dd) && dip >= phi)
        r.planar = lateral(dd, a, pt, pp, r) ? Verdict::critical : Verdict::secondary;
    }
    const double slip = 90.0 - s_.face.dip + phi;
    note(r, dip - slip);
    note(r, gap(dd, a + 180.0) - 90.0);
    if (dip >= slip && gap(dd, a + 180.0) <= 90.0)
      r.flexural = lateral(dd, a + 180.0, pt, pp, r) ? Verdict::critical : Verdict::secondary;
    note(r, dip - phi);
    if (dip <= phi && gap(dd, a) <= 90.0)
      r.base = lateral(dd, a, pt, pp, r) ? Verdict::critical : Verdict::secondary;
    return r;
  }

  // A line of trend t and plunge p of two flanks (their dip directions and
  // dips).
  Reference line(double t, double p, double dd1, double dip1, double dd2, double dip2) const {
    Reference r;
    const double a = s_.face.dip_direction;
    note(r, gap(t, a) - 90.0);
    if (gap(t, a) < 90.0) {
      note(r, p - apparent(t));
      if (p <= apparent(t)) {
        note(r, p - s_.friction);
        if (p >= s_.friction) {
          r.wedge = Verdict::critical;
        } else {
          for (const auto& [dd, dip] : {std::pair{dd1, dip1}, std::pair{dd2, dip2}}) {
            // Between t and a: the gaps from each add up to the gap between.
            note(r, gap(dd, a) - 90.0);
            if (gap(dd, a) >= 90.0) continue;
            note(r, dip - s_.friction);
            note(r, dip - apparent(dd));
            const bool slides = dip >= s_.friction && dip <= apparent(dd);
            const double between = gap(t, dd) + gap(dd, a) - gap(t, a);
            note(r, gap(t, dd));
            note(r, gap(dd, a));
            if (slides && between < 1e-6) r.wedge = Verdict::secondary;
          }
        }
      }
    }
    note(r, gap(t, a + 180.0) - 90.0);
    if (gap(t, a + 180.0) <= 90.0)
      r.direct = lateral(t, a + 180.0, t, p, r) ? Verdict::critical : Verdict::secondary;
    return r;
  }

 private:
  static void note(Reference& r, double distance) {
    r.margin = std::min(r.margin, std::fabs(distance));
  }
  KinematicSettings s_;
};

}  // namespace kvx_test
