// The pieces the linear propagation and the Monte Carlo of uncertainty.h
// share: the readings of a record, the solver's pole, the tangent plane at
// the record's pole, 2x2 symmetric matrices. For uncertainty*.cpp only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "orient/uncertainty/line_pole.h"
#include "orient/uncertainty/region.h"
#include "truedip/solver.h"

namespace kvx::orient::uncertainty_parts {

using Obs = truedip::Observation<double>;

// The readings of a record that carry an error: two dips have four, dip and
// strike three (the strike in azimuth2).
struct Readings {
  std::array<double Obs::*, 4> member{};
  std::array<double, 4> sigma{};
  std::size_t count = 0;
};
Readings readings_of(const Obs& o, const FieldErrors& e);

// The pole (lower hemisphere) of the solver's solution of o, or false when
// it does not convert it. A first dip of exactly 0 with a second one that
// is not is the same plane with the measurements swapped (the dip program
// asks for the zero second; a step or a draw can produce it).
bool solved_pole(const Obs& o, Vec3& pole, truedip::Solution<double>* solution = nullptr);

// The tangent plane at the record's pole: e1 along the strike (the pole's
// trend grows that way), e2 up the pole's plunge (the dip shrinks that way).
struct Frame {
  Vec3 pole;
  Vec3 e1;
  Vec3 e2;
  double dip = 0.0;      // degrees; NaN where it is worked out only if asked (frame_of_pole)
  double sin_dip = 0.0;  // its sine
};
Frame frame_of(double strike, double dip);
// The same of a unit pole (either hemisphere), without the strike and dip.
Frame frame_of_pole(const Vec3& pole);

// A point of the tangent plane, radians along e1 and e2.
struct Tangent {
  double x = 0.0;
  double y = 0.0;
};
// The point of a direction (the inverse of the exponential map), after the
// direction is taken on the side of the pole (poles are axes): its distance
// from the origin is the angle between them.
Tangent tangent_point(const Frame& f, Vec3 q);

// A symmetric 2x2 matrix [[xx, xy], [xy, yy]] and its eigen-decomposition.
struct Sym2 {
  double xx = 0.0;
  double xy = 0.0;
  double yy = 0.0;
  void add(double x, double y) {
    xx += x * x;
    xy += x * y;
    yy += y * y;
  }
};
struct Eigen2 {
  double major = 0.0;  // the larger eigenvalue
  double minor = 0.0;
  // The major eigenvector (cos, sin of its angle from the x axis, in
  // (-90, 90] degrees).
  double cos = 1.0;
  double sin = 0.0;
};
Eigen2 eigen2(const Sym2& m);

// Second derivatives of the tangent point in the standardised readings
// (z_j = reading change / sigma_j): [k][i][j] for the coordinate k (x, y),
// radians.
using Hessians = std::array<std::array<std::array<double, 4>, 4>, 2>;

// The nonlinearity indicator of a record of n readings from the Hessians
// of its tangent point and its covariance C (linear.cpp).
double nonlinearity(const Hessians& h, std::size_t n, const Sym2& c);

// The linear propagation of one record: the Jacobian's columns (each
// times its reading's error, radians), the covariance C, its 95% semi-axes
// and the nonlinearity indicator, from the exact derivatives of the pole
// as the cross product of the measured lines (line_pole.h).
struct Linearised {
  bool solved = false;  // false: the solver does not convert the record
  Frame frame;
  Readings readings;
  std::array<Tangent, 4> column{};
  Sym2 covariance;
  Eigen2 eigen;
  double major = 0.0;  // radians
  double minor = 0.0;
  double nonlinearity = 0.0;
};
Linearised linearise(const Obs& o, const FieldErrors& errors);

// The k-th smallest of n values (k from 0), exactly as nth_element over
// all of them finds it, fast for k near the top; work: room for n values
// (simulation.cpp).
double kth_smallest(const double* values, std::size_t n, std::size_t k, double* work);

// The Monte Carlo of `draws` draws (uncertainty_simulation.cpp); r stays
// unsolved when the solver converts too few of them.
void simulate(PoleRegion& r, const Obs& o, const FieldErrors& errors, RegionScratch& scratch,
              int draws);

// The region of semi-axes a and b (radians), the major one at the angle
// of that cosine and sine from e1 towards e2; the standard deviations of the strike and dip from
// the covariance whose 95% ellipse it is.
void set_region(PoleRegion& r, const Frame& f, double cos_angle, double sin_angle, double a,
                double b);

}  // namespace kvx::orient::uncertainty_parts
