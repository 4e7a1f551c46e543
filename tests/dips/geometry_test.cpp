// The two-dip solution against the plane it came from: apparent dips made
// in double precision from a known plane must give that plane back.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dip_test_support.h"
#include "support/plane_model.h"

namespace kvx::test {
namespace {

using kvx_test::apparent_dip;
using kvx_test::azimuth_gap;
using kvx_test::radians;

TEST_F(DipTest, TwoApparentDipsGiveThePlaneBack) {
  std::mt19937 gen(20250411);
  std::uniform_real_distribution<double> azimuth(0.0, 360.0);
  std::uniform_real_distribution<double> true_dip(5.0, 85.0);
  int tried = 0;
  for (int n = 0; tried < 5000 && n < 200000; ++n) {
    const double strike = azimuth(gen);
    const double dip = true_dip(gen);
    const double t1 = azimuth(gen);
    const double t2 = azimuth(gen);
    const double a1 = apparent_dip(strike, dip, t1);
    const double a2 = apparent_dip(strike, dip, t2);
    // Both dips clearly down their directions and away from 0 and 90; the
    // directions clearly apart (modulo 180).
    if (a1 < 2.0 || a1 > 88.0 || a2 < 2.0 || a2 > 88.0) continue;
    if (std::fabs(std::sin(radians(t1 - t2))) < 0.2) continue;
    ++tried;

    DipRecord rec = numeric(static_cast<float>(a1), static_cast<float>(t1), static_cast<float>(a2),
                            static_cast<float>(t2));
    SCOPED_TRACE(::testing::Message()
                 << "strike " << strike << " dip " << dip << " along " << t1 << " and " << t2);
    ASSERT_EQ(process_record(DataFormat::numerical, 1, rec), RecordOutcome::converted);
    EXPECT_GE(rec.strike, 0.0f);
    EXPECT_LT(rec.strike, 360.0f);
    EXPECT_NEAR(azimuth_gap(rec.strike, strike), 0.0, 0.05);
    EXPECT_NEAR(rec.dip, dip, 0.05);
    EXPECT_LT(std::fabs(azimuth_gap(rec.strike + 90.0, t1)), 90.0);
    EXPECT_EQ(rec.comment.view(), blanks(55));
  }
  EXPECT_EQ(take_captured(6), "");
  ASSERT_EQ(tried, 5000);
}

}  // namespace
}  // namespace kvx::test
