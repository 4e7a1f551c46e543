// What the environment asks of the tests: whether a skip is a failure, and
// how far the walks over the floats go.
//
// KVX_FAIL_ON_SKIP=1 (CI sets it) turns every skipped test into a failed
// one: a check that cannot be made there is a failure, never a quiet pass.
// The tests' main registers the listener that does it, so a bare GTEST_SKIP
// is caught wherever it is. A skip that no run of that build could avoid
// (the program's memory limits under AddressSanitizer) is made with
// KVX_SKIP_BY_NATURE(reason) instead and stays a skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace kvx_test {

// KVX_FAIL_ON_SKIP is set to anything but "" or "0".
bool fail_on_skip();

// The listener that fails a skipped test under KVX_FAIL_ON_SKIP unless it
// was skipped by nature.
std::unique_ptr<testing::TestEventListener> make_skip_listener();

// The property that marks a skip by nature (its value is the reason).
inline constexpr const char* kSkipByNature = "kvx_skip_by_nature";

// A case of a test that cannot run here while the rest of the test goes on:
// a failure under KVX_FAIL_ON_SKIP, else a note in the test's output.
void skip_case(std::string_view reason);

// The stride of a walk over the bit patterns of the floats: KVX_FLOAT_STEP
// when set, 1 (every float) when KVX_FLOAT_FULL is set, else the walk's
// default, chosen so that a plain test run takes it in under a minute (five
// times as long under AddressSanitizer, where each value costs far more).
std::uint32_t float_walk_step(std::uint32_t default_step);

}  // namespace kvx_test

// Skips the rest of the test for a reason no run of this build could avoid;
// the reason says which builds.
#define KVX_SKIP_BY_NATURE(reason)                                        \
  do {                                                                    \
    ::testing::Test::RecordProperty(::kvx_test::kSkipByNature, (reason)); \
    GTEST_SKIP() << (reason);                                             \
  } while (false)
