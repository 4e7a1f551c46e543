// The pure solver: observations from records, every diagnosis in float and
// in double, and the double solution against planes built from a known strike
// and dip.
#include "truedip/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/plane_model.h"

namespace kvx::truedip {
namespace {

using kvx_test::apparent_dip;
using kvx_test::azimuth_gap;
using kvx_test::radians;

TEST(TrueDipSolver, ObservationsFromBothRecordFormats) {
  const Observation<float> two = alphanumerical_observation(16.0f, 'E', 50.0f, 'N');
  EXPECT_EQ(two.kind, RecordCase::two_dips);
  EXPECT_EQ(two.azimuth1, 90.0f);
  EXPECT_EQ(two.azimuth2, 0.0f);
  const Observation<float> strike = alphanumerical_observation(16.0f, 'W', 200.0f, 'A');
  EXPECT_EQ(strike.kind, RecordCase::dip_and_strike);
  EXPECT_EQ(strike.azimuth1, 270.0f);
  EXPECT_EQ(strike.azimuth2, 200.0f);
  EXPECT_EQ(letter_azimuth<double>('S'), 180.0);
  EXPECT_EQ(letter_azimuth<double>('N'), 0.0);

  // A second dip within the tolerance of zero marks the fourth value as the strike.
  struct Case {
    float dipa2;
    RecordCase want;
  };
  for (const Case c :
       {Case{0.0f, RecordCase::dip_and_strike}, Case{0.00005f, RecordCase::dip_and_strike},
        Case{-0.00005f, RecordCase::dip_and_strike}, Case{1e-4f, RecordCase::two_dips},
        Case{50.0f, RecordCase::two_dips}}) {
    SCOPED_TRACE(c.dipa2);
    const Observation<float> o = numerical_observation(16.0f, 180.0f, c.dipa2, 200.0f);
    EXPECT_EQ(o.kind, c.want);
    EXPECT_EQ(o.azimuth2, 200.0f);
  }
}

struct Expected {
  const char* name;
  Observation<double> obs;
  Diagnosis diagnosis;
  double strike, dip;  // as printed with one decimal (converted records)
  bool reset;
  double reset_to;
};

constexpr auto kTwo = RecordCase::two_dips;
constexpr auto kStrike = RecordCase::dip_and_strike;

const Expected kExpected[] = {
    {"two dips", {16, 90, 50, 0, kTwo}, Diagnosis::converted, 283.5, 50.8, false, 0},
    {"30 E 60 S", {30, 90, 60, 180, kTwo}, Diagnosis::converted, 71.6, 61.3, false, 0},
    {"45 90 45 0", {45, 90, 45, 0, kTwo}, Diagnosis::converted, 315.0, 54.7, false, 0},
    {"20 45 20 315", {20, 45, 20, 315, kTwo}, Diagnosis::converted, 270.0, 27.2, false, 0},
    {"dip and strike", {16, 270, 0, 200, kStrike}, Diagnosis::converted, 200.0, 17.0, false, 0},
    {"strike turned", {16, 180, 0, 200, kStrike}, Diagnosis::converted, 20.0, 40.0, true, 20},
    {"strike 90 turned", {30, 0, 0, 90, kStrike}, Diagnosis::converted, 270.0, 30.0, true, 270},
    {"strike reduced", {16, 270, 0, -160, kStrike}, Diagnosis::converted, 200.0, 17.0, false, 0},
    {"strike along the direction",
     {16, 90, 0, 90, kStrike},
     Diagnosis::same_strike_late,
     0,
     0,
     false,
     0},
    {"vertical", {90, 90, 0, 0, kStrike}, Diagnosis::vertical_plane, 0.0, 90.0, false, 0},
    {"vertical after a turn",
     {90, 90, 0, 180, kStrike},
     Diagnosis::vertical_plane,
     0.0,
     90.0,
     true,
     0},
    {"horizontal, dip and strike",
     {0, 90, 0, 0, kStrike},
     Diagnosis::horizontal_plane,
     0,
     0,
     false,
     0},
    {"horizontal within tolerance",
     {0.00005, 90, 0, 0, kStrike},
     Diagnosis::horizontal_plane,
     0,
     0,
     false,
     0},
    {"horizontal, two dips", {0, 90, 0, 0, kTwo}, Diagnosis::horizontal_plane, 0, 0, false, 0},
    {"first dip zero", {0, 90, 30, 0, kTwo}, Diagnosis::first_dip_zero, 0, 0, false, 0},
    {"two vertical dips",
     {90, 90, 90, 0, kTwo},
     Diagnosis::vertical_without_strike,
     0,
     0,
     false,
     0},
    {"first dip vertical", {90, 90, 40, 0, kTwo}, Diagnosis::inconsistent_vertical, 0, 0, false, 0},
    {"second dip vertical",
     {40, 90, 90, 0, kTwo},
     Diagnosis::inconsistent_vertical,
     0,
     0,
     false,
     0},
    {"parallel directions", {20, 90, 30, 90, kTwo}, Diagnosis::same_strike_late, 0, 0, false, 0},
};

template <typename T>
void check_expected() {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const Observation<T> o{T(e.obs.dipa1), T(e.obs.azimuth1), T(e.obs.dipa2), T(e.obs.azimuth2),
                           e.obs.kind};
    const Solution<T> sol = solve(o);
    EXPECT_EQ(sol.diagnosis, e.diagnosis);
    EXPECT_EQ(sol.strike_reset, e.reset);
    if (e.reset) {
      EXPECT_EQ(sol.strike_before_reset, o.azimuth2);
      EXPECT_EQ(sol.strike_after_reset, T(e.reset_to));
      EXPECT_EQ(sol.azimuth2, T(e.reset_to));
    } else {
      EXPECT_EQ(sol.azimuth2, o.azimuth2);
    }
    if (converts(e.diagnosis)) {
      EXPECT_NEAR(sol.strike, e.strike, 0.05);
      EXPECT_NEAR(sol.dip, e.dip, 0.05);
    }
  }
}

TEST(TrueDipSolver, EveryDiagnosisInFloat) { check_expected<float>(); }
TEST(TrueDipSolver, EveryDiagnosisInDouble) { check_expected<double>(); }

TEST(TrueDipSolver, FloatCannotTellAHugeAzimuthFromItsStrike) {
  // In float the turned strike still has the dip to its left: one turn, then
  // rejected. So is a direction of 180 with a strike of 0, where the first
  // pass finds the small negative sine of the float pi and the second 0.
  struct Case {
    float azimuth1, strike, turned;
  };
  for (const Case c : {Case{165207696.0f, 270.0f, 90.0f}, Case{521290624.0f, 180.0f, 0.0f},
                       Case{180.0f, 0.0f, 180.0f}}) {
    SCOPED_TRACE(c.azimuth1);
    const Solution<float> sol =
        solve(Observation<float>{30.0f, c.azimuth1, 0.0f, c.strike, RecordCase::dip_and_strike});
    EXPECT_EQ(sol.diagnosis, Diagnosis::same_strike_late);
    EXPECT_TRUE(sol.strike_reset);
    EXPECT_EQ(sol.strike_after_reset, c.turned);
    EXPECT_EQ(sol.azimuth2, c.turned);
  }
}

// A record's apparent dip along azimuth t of the plane of strike S and dip
// D: a negative apparent dip is the positive one seen the other way, so the
// record is made with t + 180.
void apparent(double strike, double dip, double& t, double& a) {
  a = apparent_dip(strike, dip, t);
  if (a < 0) {
    a = -a;
    t = std::fmod(t + 180.0, 360.0);
  }
}

TEST(TrueDipSolver, DoubleGivesBackThePlaneTheDipsCameFrom) {
  std::mt19937_64 gen(20261216);
  std::uniform_real_distribution<double> azimuth(-360.0, 360.0);
  std::uniform_real_distribution<double> true_dip(1.0, 89.0);
  int two = 0, with_strike = 0, turned = 0;
  for (int n = 0; n < 400000 && (two < 20000 || with_strike < 20000); ++n) {
    const double strike = azimuth(gen);
    const double dip = true_dip(gen);
    double t1 = azimuth(gen), t2 = azimuth(gen), a1 = 0, a2 = 0;
    apparent(strike, dip, t1, a1);
    apparent(strike, dip, t2, a2);
    // Dips clear of 0 and 90, directions clear of each other modulo 180.
    if (a1 < 0.5 || a2 < 0.5 || a1 > 89.5 || a2 > 89.5) continue;
    if (std::fabs(std::sin(radians(t1 - t2))) < 0.05) continue;
    SCOPED_TRACE(::testing::Message()
                 << "strike " << strike << " dip " << dip << " along " << t1 << " and " << t2);
    const Solution<double> a = solve(Observation<double>{a1, t1, a2, t2, RecordCase::two_dips});
    ASSERT_EQ(a.diagnosis, Diagnosis::converted);
    EXPECT_GE(a.strike, 0.0);
    EXPECT_LT(a.strike, 360.0);
    EXPECT_LT(std::fabs(azimuth_gap(a.strike, strike)), 1e-9);
    EXPECT_NEAR(a.dip, dip, 1e-9);
    ++two;
    // The same plane from its first apparent dip and its strike, given
    // either way round: with the dip to its left it is turned.
    const double given = (n % 2 == 0) ? strike : strike + 180.0;
    const Solution<double> b =
        solve(Observation<double>{a1, t1, 0.0, given, RecordCase::dip_and_strike});
    ASSERT_EQ(b.diagnosis, Diagnosis::converted);
    EXPECT_LT(std::fabs(azimuth_gap(b.strike, strike)), 1e-9);
    EXPECT_NEAR(b.dip, dip, 1e-9);
    turned += b.strike_reset ? 1 : 0;
    ++with_strike;
  }
  EXPECT_EQ(two, 20000);
  EXPECT_EQ(with_strike, 20000);
  EXPECT_GT(turned, 5000);  // both ways round were tried
}

}  // namespace
}  // namespace kvx::truedip
