#include "support/environment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvx_test {

namespace {

// Under AddressSanitizer each value of a walk over the floats costs six to
// twenty times as much (the strings of the expected texts), so the walks
// take a stride five times as long there, to stay under a minute too: the
// sanitizer run is there for memory and undefined behaviour on the same
// paths, the plain builds walk at the default stride.
#if defined(__SANITIZE_ADDRESS__)
#define KVX_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef KVX_TEST_ADDRESS_SANITIZER
constexpr std::uint32_t kSanitizerStride = 5;
#else
constexpr std::uint32_t kSanitizerStride = 1;
#endif

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

class SkipListener : public testing::EmptyTestEventListener {
 public:
  // Called before the printer's own OnTestEnd (listeners hear of a test's
  // end in the reverse of their order), so the test is reported as failed.
  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    if (!result.Skipped() || !fail_on_skip()) return;
    for (int i = 0; i < result.test_property_count(); ++i) {
      if (std::string_view(result.GetTestProperty(i).key()) == kSkipByNature) return;
    }
    std::string why;
    for (int i = 0; i < result.total_part_count(); ++i) {
      if (result.GetTestPartResult(i).skipped()) why = result.GetTestPartResult(i).message();
    }
    ADD_FAILURE() << "skipped while KVX_FAIL_ON_SKIP is set (CI): " << why;
  }
};

}  // namespace

bool fail_on_skip() { return set("KVX_FAIL_ON_SKIP"); }

std::unique_ptr<testing::TestEventListener> make_skip_listener() {
  return std::make_unique<SkipListener>();
}

void skip_case(std::string_view reason) {
  if (fail_on_skip()) {
    ADD_FAILURE() << "a case could not run while KVX_FAIL_ON_SKIP is set (CI): " << reason;
  } else {
    std::printf("[  NOTE    ] a case not run here: %.*s\n", static_cast<int>(reason.size()),
                reason.data());
  }
}

std::uint32_t float_walk_step(std::uint32_t default_step) {
  if (const char* step = std::getenv("KVX_FLOAT_STEP"); step != nullptr && *step != '\0') {
    const unsigned long value = std::strtoul(step, nullptr, 10);
    return value == 0 ? 1 : static_cast<std::uint32_t>(value);
  }
  return set("KVX_FLOAT_FULL") ? 1 : default_step * kSanitizerStride;
}

}  // namespace kvx_test
