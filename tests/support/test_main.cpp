// The main of every test program: GoogleTest's, with the listener that fails
// skipped tests under KVX_FAIL_ON_SKIP, and a failure when no test ran (a
// filter that matches nothing checks nothing).
#include <gtest/gtest.h>

#include <cstdio>

#include "support/environment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  tests.listeners().Append(kvx_test::make_skip_listener().release());
  const int status = RUN_ALL_TESTS();
  if (status == 0 && !GTEST_FLAG_GET(list_tests) && tests.test_to_run_count() == 0) {
    std::fprintf(stderr, "no test ran: the filter matches none\n");
    return 1;
  }
  return status;
}
