// A good record is checked and converted without writing or allocating:
// this test program counts every allocation made through operator new.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "dip_test_support.h"

namespace kvx::test {
namespace {

TEST_F(DipTest, GoodRecordsNeitherWriteNorAllocate) {
  struct Good {
    DataFormat format;
    DipRecord rec;
  };
  Good good[] = {
      {DataFormat::alphanumerical, alpha(16, 'E', 50, 'N')},
      {DataFormat::numerical, numeric(16, 90, 50, 0)},
      {DataFormat::alphanumerical, alpha(16, 'W', 200, 'A')},
      {DataFormat::alphanumerical, alpha(90, 'E', 0, 'A')},  // vertical plane remark
      {DataFormat::numerical, numeric(30, 0, 0, 270)},
  };
  RecordOutcome outcomes[std::size(good)];
  const long before = kvx_test::allocations.load();
  for (std::size_t i = 0; i < std::size(good); ++i)
    outcomes[i] = process_record(good[i].format, 1, good[i].rec);
  const long allocations = kvx_test::allocations.load() - before;
  for (RecordOutcome outcome : outcomes) EXPECT_EQ(outcome, RecordOutcome::converted);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(take_captured(6), "");
}

}  // namespace
}  // namespace kvx::test
