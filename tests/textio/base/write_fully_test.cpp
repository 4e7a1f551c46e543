/*
 * Checks write_fully against a scripted write function, and the comma grouping of group_digits.
 * The script, the position in it and the bytes taken are static, because call is passed as a plain
 * function with no object; start must therefore reset them before each run.
 */
#include "textio/base/write_fully.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

// A scripted write(2): each call takes the next answer (bytes taken, or -1
// with the error number), and what was taken is collected.
struct ScriptedWrite {
  static inline std::vector<std::pair<ssize_t, int>> answers;
  static inline std::size_t next = 0;
  static inline std::string taken;
  static ssize_t call(int, const void* data, std::size_t n) {
    if (next >= answers.size()) return -1;
    auto [take, error] = answers[next++];
    if (take < 0) {
      errno = error;
      return -1;
    }
    // An answer above n is cut to n, so {100, 0} takes all that is left: after two answers of 3,
    // the last 4 of 10 bytes.
    const std::size_t k = std::min(n, static_cast<std::size_t>(take));
    taken.append(static_cast<const char*>(data), k);
    return static_cast<ssize_t>(k);
  }
  static void start(std::vector<std::pair<ssize_t, int>> script) {
    answers = std::move(script);
    next = 0;
    taken.clear();
  }
};

TEST(WriteFully, RetriesShortWritesAndInterruptionsAndStopsOnFailure) {
  struct Case {
    const char* what;
    std::vector<std::pair<ssize_t, int>> script;
    std::size_t done;
    int error;
  };
  const Case cases[] = {
      {"one write takes all", {{100, 0}}, 10, 0},
      {"short writes", {{3, 0}, {3, 0}, {100, 0}}, 10, 0},
      {"EINTR is retried", {{-1, EINTR}, {4, 0}, {-1, EINTR}, {100, 0}}, 10, 0},
      {"a failure ends it", {{4, 0}, {-1, ENOSPC}}, 4, ENOSPC},
      // A write that takes nothing would loop for ever if retried.
      {"0 is a failure", {{2, 0}, {0, 0}, {100, 0}}, 2, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedWrite::start(c.script);
    const kvx::WriteResult r = kvx::write_fully(7, "0123456789", &ScriptedWrite::call);
    EXPECT_EQ(r.done, c.done);
    // EIO in the 0 case has to come from write_fully itself: call sets errno only for a negative
    // answer.
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.ok(), c.error == 0);
    // A matching prefix shows that each retry goes on at the first byte not yet taken.
    EXPECT_EQ(ScriptedWrite::taken, std::string("0123456789").substr(0, c.done));
  }
}

TEST(WriteFully, EmptyTextWritesNothing) {
  ScriptedWrite::start({});
  EXPECT_TRUE(kvx::write_fully(7, "", &ScriptedWrite::call).ok());
  EXPECT_EQ(ScriptedWrite::next, 0u);
}

TEST(GroupDigits, GroupsOfThreeFromTheRight) {
  // -999 checks that the sign does not count as a digit. The magnitude of INT64_MIN is one above
  // INT64_MAX, so negating it as a signed 64-bit value would overflow.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {99999, "99,999"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {INT64_MAX, "9,223,372,036,854,775,807"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(kvx::group_digits(n), text) << n;
}

}  // namespace
