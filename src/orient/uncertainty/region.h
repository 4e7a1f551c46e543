// How well a plane is known: the 95% confidence region of its pole, from the
// standard errors of the field readings it was computed from.
//
// The readings of a record (two apparent dips and their directions, or one
// apparent dip, its direction and the strike) give the plane through the
// two measured lines, whose pole is their cross product (line_pole.h): the
// true-dip solver's plane (truedip/solver.h), which the solver itself still
// gives wherever it treats a record apart. A reading x_j with standard
// error sigma_j moves the pole by J_j sigma_j, J the Jacobian of the pole in
// the tangent plane of the sphere at the pole (exact derivatives of the
// cross product; tests keep central differences of the solver as their
// reference); the
// covariance of the pole is C = sum_j (J_j sigma_j)(J_j sigma_j)^T (linear
// propagation of independent normal errors), and its 95% region the ellipse
// of semi-axes sqrt(5.991 lambda) (chi-square with two degrees of freedom)
// along the eigenvectors of C, drawn on the sphere through the exponential
// map: the directions at the angle r(phi) from the pole, phi the direction
// in the tangent plane.
//
// Poles are axes: a solution whose plane swung past vertical (the solver
// then returns the strike turned by 180 and the dip from the other side)
// is the same plane, and every pole is taken on the side of the record's
// pole before it is compared with it.
//
// Where the linearisation is poor (a large error against the angle between
// the two measured lines, a region tens of degrees wide) the region comes
// from a Monte Carlo of the same plane instead: the readings drawn with
// their errors, each pole mapped to the tangent plane, and the ellipse of
// their second moments about the pole scaled to hold 95% of them. Which is
// used is decided by `nonlinearity` below; see doc/uncertainty.md for its
// validation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "truedip/solver.h"

namespace kvx::orient {

// Standard errors of the field readings, degrees.
struct FieldErrors {
  double dip = 1.0;      // each apparent dip
  double azimuth = 2.0;  // each measurement direction (a compass letter too) and a given strike
};

// Square root of the 95% point of chi-square with two degrees of freedom:
// the 95% region reaches this many standard deviations along each axis.
inline constexpr double kChi2Radius95 = 2.4477468306808161;  // sqrt(-2 ln 0.05)

// Linear propagation is used while the nonlinearity indicator (the
// second-order term of the pole against the first: the square root of the
// largest eigenvalue of C^-1 D, D the second moment the second-order term
// adds) is at most this; above it, the Monte Carlo. Over a grid of
// geometries and errors the linear semi-axes were within 5.5% of a
// Monte Carlo of 40,000 draws wherever the indicator was at most 0.2 (an
// axis grows by about the indicator squared over 2).
inline constexpr double kMaxNonlinearity = 0.2;
// Draws of the Monte Carlo of one record (with the control variate of
// uncertainty_simulation.cpp its semi-axes are within a few per cent of
// those of many more draws).
inline constexpr int kSimulationDraws = 1000;
// A region whose semi-major axis exceeds this is reported as wider than it,
// without figures: poles are axes, so no region reaches beyond 90 degrees,
// and past this an ellipse no longer describes the scatter.
inline constexpr double kWidestRegion = 45.0;

// The angle between the two measurement directions modulo 180, degrees in
// [0, 90]; NaN for a dip-and-strike record.
double direction_separation(const truedip::Observation<double>& o);

// How the region was found.
enum class RegionMethod : std::uint8_t {
  linear,     // linear propagation
  simulated,  // the Monte Carlo
  too_wide,   // the Monte Carlo found it wider than kWidestRegion: no figures
  unsolved,   // the double solver does not convert the record: no figures
};

// Why a plane is poorly known, the first that applies.
enum class WideReason : std::uint8_t {
  none,
  close_directions,  // two dips: directions under 20 degrees apart (modulo 180)
  steep_lines,       // two dips: both apparent dips 80 degrees or more
  shallow_dips,      // the apparent dips all under 5 degrees
  near_strike,       // dip and strike: the direction within 20 degrees of the strike
  large_errors,      // none of these: the errors themselves
  // Two dips: the two measured lines under 30 degrees apart in space
  // (directions apart and dips steep together, as 45 degrees apart with
  // dips of 70: lines 15 degrees apart), though neither alone is extreme.
  // The pole is their cross product, so its error grows as 1 / sin of their
  // angle: the geometry, not the errors, makes the region wide.
  close_lines,
};

// The reason of a record (its words: plot/text/wording.h).
WideReason wide_reason(const truedip::Observation<double>& o);
// The angle between the two measured lines of a record of two dips,
// degrees in [0, 90]; NaN for a dip-and-strike record.
double line_separation(const truedip::Observation<double>& o);
// The angle between the record's direction and its strike modulo 180,
// degrees in [0, 90]; NaN for a record of two apparent dips.
double strike_separation(const truedip::Observation<double>& o);

// The 95% region of one pole.
struct PoleRegion {
  RegionMethod method = RegionMethod::unsolved;
  Vec3 pole{};  // the centre, lower hemisphere
  // Unit tangent vectors at the pole: the major and the minor axis.
  Vec3 major_axis{};
  Vec3 minor_axis{};
  double major = 0.0;  // 95% semi-axes, degrees (linear, simulated)
  double minor = 0.0;
  // Standard deviations of the strike and the dip, degrees. sd_strike is
  // NaN where the strike is undefined: the dip is not larger than the
  // semi-major axis, so the region may hold the horizontal plane.
  double sd_strike = 0.0;
  double sd_dip = 0.0;
  double nonlinearity = 0.0;  // the indicator that chose the method
  int rejected_draws = 0;     // draws the solver did not convert (skipped)

  bool has_figures() const {
    return method == RegionMethod::linear || method == RegionMethod::simulated;
  }
  // The same region about another pole close to this one (the pole of the
  // results file's rounded strike and dip, for the picture): the axes are
  // moved into its tangent plane.
  PoleRegion centred_at(const Vec3& pole) const;
};

// Scratch space of the Monte Carlo, reused from record to record so memory
// stays flat.
struct RegionScratch {
  std::vector<double> values;
  // The poles (lower hemisphere) of the draws the solver converted, of the
  // last region simulated with this scratch (what else needs the
  // distribution of the pole, such as the kinematic probabilities, takes
  // them as it is).
  std::vector<Vec3> poles;
};

// The region of a record's pole for the given errors: the linear one while
// its nonlinearity is at most kMaxNonlinearity, else the Monte Carlo's of
// kSimulationDraws draws (nonlinearity then still the linear one's).
PoleRegion pole_region(const truedip::Observation<double>& o, const FieldErrors& errors,
                       RegionScratch& scratch);

// The two ways on their own. linear_region: the linear propagation and its
// nonlinearity indicator, whatever that is. simulated_region: the Monte
// Carlo of that many draws, seeded from the record (the same record gives
// the same region); nonlinearity 0.
PoleRegion linear_region(const truedip::Observation<double>& o, const FieldErrors& errors);
PoleRegion simulated_region(const truedip::Observation<double>& o, const FieldErrors& errors,
                            RegionScratch& scratch, int draws);

// The 95% ranges of a plane's dip and dip direction that its region holds:
// the extremes over the region's outline (the dip and the dip direction
// have no extreme inside it but at the vertical). The dip runs from 0 (a
// region holding the vertical: then every dip direction, 0 to 360) to 90
// (a region crossing the primitive); the dip direction from low to high
// clockwise (low > high across north). Degrees. Projections of the 2-D
// region, they hold somewhat more than 95% of each on its own.
struct AttitudeRange {
  double dip_low = 0.0;
  double dip_high = 0.0;
  double dip_direction_low = 0.0;
  double dip_direction_high = 0.0;
};
AttitudeRange attitude_range(const PoleRegion& region);

// The region's outline: `count` directions on the sphere, in order round
// it: the points (major cos t, minor sin t) of the tangent plane in the
// major and minor axes, t = 2 pi i / count, each mapped to the direction at
// the angle of its distance from the pole, towards it (the exponential
// map). They may lie on the upper hemisphere (the picture takes their
// opposites).
std::vector<Vec3> region_outline(const PoleRegion& region, int count);

}  // namespace kvx::orient
