// Is a group a cluster or a girdle? Vollmer's (1990) point and girdle
// measures P = S1 - S2 and G = 2 (S2 - S3) of the orientation tensor's
// eigenvalues make it a cluster where P > G; the test asks whether the data
// show G > P beyond chance. D = P - G = S1 - 3 S2 + 2 S3 is the mean of
// d = u1^2 - 3 u2^2 + 2 u3^2 over the axes (u_i = x . e_i), its standard
// error sqrt(var(d) / (n - 1)) from the fourth moments (n the effective
// count), and the group is
//   - a girdle where D + t SE < 0,
//   - a cluster, decided, where D - t SE > 0,
//   - undecided otherwise (then taken as a cluster),
// t the one-sided 5% point of Student's t with n - 1 degrees of freedom. So
// a population on the border (P = G: for poles spread evenly along an arc of
// the girdle, an arc of 108 degrees) is called a girdle at most 5% of the
// time at every n (3.4% at most by simulation from 3 to 400 poles), and a
// cluster, however small or elongated, almost never. Fewer than three axes
// cannot show a girdle: two always lie on one great circle.
#pragma once

#include <cstdint>

#include "orient/axial_moments.h"
#include "orient/symmetric_eigen.h"

namespace kvx::orient {

enum class ShapeCall : std::uint8_t { cluster, girdle, undecided, too_few };

struct ShapeTest {
  ShapeCall call = ShapeCall::too_few;
  double statistic = 0.0;  // D = P - G
  double standard_error = 0.0;
  double critical = 0.0;  // t
};

ShapeTest shape_test(const AxialMoments& m, const Eigen3& axes);

// The one-sided 5% point of Student's t with df > 0 degrees of freedom
// (tabled to 30, Cornish-Fisher beyond; between whole df, linear).
double student_t95(double df);

}  // namespace kvx::orient
