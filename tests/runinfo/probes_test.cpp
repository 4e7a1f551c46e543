// The probes' texts, with the platform's answers fed in directly.
#include "runinfo/probes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "textio/base/fixed_text.h"

namespace kvx {
namespace {

// Runs tables of sample platform answers through the functions that turn them into texts and
// numbers, then calls the real probes. The table cases do not depend on the machine, so they
// compare exact results; the probe tests can check just form, unit and growth. The processor tests
// go from the parts to the whole: family, type, speed and the reading of cpuinfo first, then the
// joined text. The clock counts from the first reading in the process, a state the tests share, so
// its zero is checked in a process of its own.
TEST(DateTimeTexts, LayoutsOfDateAndTime) {
  struct Case {
    LocalTime now;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {{2025, 4, 11, 14, 7, 9}, "2025-04-11", "14:07:09"},
      {{1999, 12, 31, 23, 59, 59}, "1999-12-31", "23:59:59"},
      {{2000, 1, 1, 0, 0, 0}, "2000-01-01", "00:00:00"},
  };
  for (const Case& c : cases) {
    FixedText date(10);
    FixedText time(8);
    date_time_texts(c.now, date, time);
    EXPECT_EQ(date.view(), c.date);
    EXPECT_EQ(time.view(), c.time);
  }
}

TEST(DateTimeTexts, FieldsOfOtherLengthsAreCutOrPadded) {
  FixedText date(7);
  FixedText time(12);
  // The field's length decides the result: seven characters keep the year and month, and twelve
  // take the eight of the time plus four blanks.
  date_time_texts({2025, 4, 11, 14, 7, 9}, date, time);
  EXPECT_EQ(date.view(), "2025-04");
  EXPECT_EQ(time.view(), "14:07:09    ");
}

TEST(CopyPlatformName, StopsAtNulOrFieldLength) {
  struct Case {
    // A view with an explicit length lets the answer hold characters after a NUL; for "ab\0cd"
    // those must not reach the field.
    std::string_view answer;
    std::size_t length;
    std::string_view expected;
  };
  // The case table holds views into this string, so it has to outlive the table.
  const std::string forty(40, 'h');
  const Case cases[] = {
      {"fieldbox", 10, "fieldbox  "},
      {forty, 35, std::string_view(forty).substr(0, 35)},
      {"geologist_of_the_year", 10, "geologist_"},
      {std::string_view("ab\0cd", 5), 6, "ab    "},
      {"", 4, "    "},
  };
  for (const Case& c : cases) {
    // The field starts with other text, so any character that the copy fails to overwrite or blank
    // shows up in the comparison.
    FixedText field(c.length, "old contents");
    copy_platform_name(field, c.answer);
    EXPECT_EQ(field.view(), c.expected);
  }
}

// The 32-bit and 64-bit names of a family give the same text, and a name outside the known
// families, or an empty one, gives "CPU?".
TEST(ProcessorFamily, MachineNames) {
  struct Case {
    std::string_view machine;
    std::string_view family;
  };
  const Case cases[] = {
      {"x86_64", "i86"},    {"i686", "i86"},     {"i386", "i86"},    {"amd64", "i86"},
      {"aarch64", "ARM64"}, {"arm64", "ARM64"},  {"ppc64le", "PPC"}, {"ppc", "PPC"},
      {"m68k", "68K"},      {"riscv64", "CPU?"}, {"armv7l", "CPU?"}, {"", "CPU?"},
  };
  for (const Case& c : cases) EXPECT_EQ(processor_family(c.machine), c.family) << c.machine;
}

TEST(ProcessorType, ModelNames) {
  struct Case {
    std::string_view model;
    std::string_view type;
  };
  const Case cases[] = {
      {"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "Core-i5"},
      {"Intel(R) Core(TM) i9-13900K", "Core-i9"},
      {"Intel(R) Core(TM) Ultra 7 155H", "Core-U7"},
      {"Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz", "Xeon"},
      {"AMD EPYC", "EPYC"},
      {"AMD EPYC 7571", "EPYC"},
      {"AMD Ryzen 7 5800X 8-Core Processor", "Ryzen"},
      {"AMD Ryzen Threadripper 3970X 32-Core Processor", "Ryzen"},
      {"Apple M1", "M1"},
      {"Apple M2 Pro", "M2"},
      {"Intel(R) Pentium(R) CPU G4560 @ 3.50GHz", "Pentium"},
      {"Intel(R) Core(TM)2 Duo CPU E8400", "i86"},
      {"QEMU Virtual CPU version 2.5+", "i86"},
      {"", "i86"},
  };
  // The second argument is the fallback: it comes back when the model holds no recognised name, as
  // for the Core 2 Duo, the QEMU processor and the empty model.
  for (const Case& c : cases) EXPECT_EQ(processor_type(c.model, "i86"), c.type) << c.model;
}

TEST(ClockSpeedText, GigaAndMegaHertz) {
  struct Case {
    std::optional<std::int32_t> mhz;
    std::string_view text;
  };
  // From 1000 MHz up the text is in GHz, rounded to one decimal, so 2096 gives 2.1. The text holds
  // six characters: 10000 loses its final z, and 99999 rounds to 100.0, which is too wide for the
  // four places of the number and becomes stars. A missing, zero or negative speed gives "?MHz".
  const Case cases[] = {
      {2300, "2.3GHz"},  {2096, "2.1GHz"},       {1000, "1.0GHz"}, {3999, "4.0GHz"},
      {999, "999MHz"},   {800, "800MHz"},        {33, "33MHz"},    {10000, "10.0GH"},
      {99999, "****GH"}, {std::nullopt, "?MHz"}, {0, "?MHz"},      {-5, "?MHz"},
  };
  for (const Case& c : cases) {
    // A missing speed is printed as -1 in the failure message, since an empty optional must not be
    // dereferenced.
    EXPECT_EQ(clock_speed_text(c.mhz), c.text) << (c.mhz ? *c.mhz : -1);
  }
}

TEST(MhzFromPlatformFigures, CpuinfoTextAndKilohertz) {
  EXPECT_EQ(mhz_from_text("2096.030"), 2096);
  // Blanks and the line end around the number are accepted, and the value is rounded rather than
  // cut: 2299.999 gives 2300.
  EXPECT_EQ(mhz_from_text(" 2299.999\n"), 2300);
  EXPECT_EQ(mhz_from_text("800"), 800);
  EXPECT_EQ(mhz_from_text(""), std::nullopt);
  EXPECT_EQ(mhz_from_text("fast"), std::nullopt);
  EXPECT_EQ(mhz_from_text("0.000"), std::nullopt);
  EXPECT_EQ(mhz_from_text("-1200"), std::nullopt);
  // A well-formed number too large for the 32-bit result counts as no figure.
  EXPECT_EQ(mhz_from_text("1e30"), std::nullopt);
  EXPECT_EQ(mhz_from_khz_text("2300000\n"), 2300);
  // 3599560 kHz is 3599.56 MHz, which rounds up to 3600.
  EXPECT_EQ(mhz_from_khz_text("3599560"), 3600);
  EXPECT_EQ(mhz_from_khz_text(""), std::nullopt);
}

TEST(CpuinfoValue, FirstLineWithTheKey) {
  // Two processor blocks with different values show which one is taken; the tabs before the colon
  // belong to neither key nor value.
  const std::string_view cpuinfo =
      "processor\t: 0\n"
      "vendor_id\t: AuthenticAMD\n"
      "model\t\t: 1\n"
      "model name\t: AMD EPYC 7571\n"
      "cpu MHz\t\t: 2096.030\n"
      "\n"
      "processor\t: 1\n"
      "model name\t: something else\n"
      "cpu MHz\t\t: 1500.000";
  EXPECT_EQ(cpuinfo_value(cpuinfo, "model name"), "AMD EPYC 7571");
  EXPECT_EQ(cpuinfo_value(cpuinfo, "cpu MHz"), "2096.030");
  EXPECT_EQ(cpuinfo_value(cpuinfo, "model"), "1");
  // An absent key and an empty text both give an empty value, not an error.
  EXPECT_EQ(cpuinfo_value(cpuinfo, "flags"), "");
  EXPECT_EQ(cpuinfo_value("", "model name"), "");
}

TEST(ProcessorText, NameDashSpeed) {
  struct Case {
    ProcessorAnswers answers;
    std::string_view text;
  };
  // A recognised model replaces the machine's family in the name, and the family stands in
  // otherwise. The speed comes from the separate figure: the i5 model says 2.70GHz, but 2300 gives
  // 2.3GHz.
  const Case cases[] = {
      {{"x86_64", "AMD EPYC", 2096}, "EPYC-2.1GHz"},
      {{"x86_64", "Intel(R) Core(TM) i5-5257U CPU @ 2.70GHz", 2300}, "Core-i5-2.3GHz"},
      {{"i686", "", 800}, "i86-800MHz"},
      {{"", "", std::nullopt}, "CPU?-?MHz"},
      {{"aarch64", "", 2600}, "ARM64-2.6GHz"},
      {{"arm64", "Apple M1", std::nullopt}, "M1-?MHz"},
      {{"x86_64", "Intel(R) Core(TM) Ultra 9 185H", 10000}, "Core-U9-10.0GH"},
  };
  for (const Case& c : cases) EXPECT_EQ(processor_text(c.answers), c.text);
}

TEST(SystemText, ReleaseTexts) {
  struct Case {
    std::string_view name;
    std::string_view version;
    std::string_view text;
  };
  // Text after the third number is dropped and a missing third number becomes 0, but fewer than
  // two numbers or a leading letter gives "?". A first number of five digits becomes stars, and
  // one beyond 32 bits gives "?". Major version 10 turns into "X" for MacOS alone, as the last
  // Linux case shows.
  const Case cases[] = {
      {"Linux", "6.1.0-18-amd64", "Linux6.1.0"},
      {"Linux", "6.18.44-fc-v2633", "Linux6.18.44"},
      {"Linux", "5.15.0", "Linux5.15.0"},
      {"Linux", "4.4", "Linux4.4.0"},
      {"Linux", "", "Linux?"},
      {"Linux", "6", "Linux?"},
      {"Linux", "v6.1.0", "Linux?"},
      {"Linux", "99999.1.0", "Linux****.1.0"},
      {"Linux", "99999999999.1.0", "Linux?"},
      {"MacOS", "10.15.7", "MacOSX.15.7"},
      {"MacOS", "10.6.8", "MacOSX.6.8"},
      {"MacOS", "11.2.3", "MacOS11.2.3"},
      {"MacOS", "14.2", "MacOS14.2.0"},
      {"MacOS", "", "MacOS?"},
      {"Linux", "10.1.1", "Linux10.1.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_text(c.name, c.version), c.text) << c.name << " " << c.version;
  }
}

TEST(SystemText, LongestLinuxTextIsCutInTheStore) {
  // The full text has 14 characters, so the field of 13 drops the last 4.
  FixedText osvers(13, system_text("Linux", "6.118.144"));
  EXPECT_EQ(osvers.view(), "Linux6.118.14");
}

TEST(ClockCount, MicrosecondsModuloTheMaximum) {
  EXPECT_EQ(clock_count(0), 0);
  EXPECT_EQ(clock_count(-3), 0);
  EXPECT_EQ(clock_count(1500000), 1500000);
  EXPECT_EQ(clock_count(2147483646), 2147483646);
  EXPECT_EQ(clock_count(2147483647), 0);
  // 2200000000 - 2147483647 = 52516353. The maximum itself gives 0, so a count stays below it.
  EXPECT_EQ(clock_count(2200000000LL), 52516353);
}

// Ends the process with status 0 when the clock reads 0 at rate 1000000 and
// maximum 2147483647, else 1.
[[noreturn]] void exit_by_first_clock_reading() {
  // The starting values differ from the expected ones, so a reading that leaves one of them unset
  // ends with status 1.
  std::int32_t count = -1;
  std::int32_t rate = 0;
  std::int32_t max = 0;
  system_clock(count, rate, max);
  std::exit(count == 0 && rate == 1000000 && max == 2147483647 ? 0 : 1);
}

TEST(SystemClock, FirstReadingOfAProcessIsZero) {
  // A fresh process: the "threadsafe" style runs the statement in a new run
  // of this test program, so no earlier test has read the clock there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Variables set in the child process do not come back to this one, so the exit status carries
  // the result.
  EXPECT_EXIT(exit_by_first_clock_reading(), ::testing::ExitedWithCode(0), "");
}

TEST(SystemClock, CountsMicrosecondsSinceTheFirstReading) {
  std::int32_t before = -1, rate = 0, max = 0;
  // An earlier test may have started the clock already, so the difference between two readings is
  // checked and not this value.
  system_clock(before, rate, max);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::int32_t after = -1;
  system_clock(after, rate, max);
  // A count in milliseconds would be about 20 and fail here; one in nanoseconds would be at least
  // 20000000 and fail the next check.
  EXPECT_GE(after - before, 20000);     // at least the 20 ms slept, in microseconds
  EXPECT_LT(after - before, 10000000);  // not a finer unit
}

TEST(Probes, AnswerWithTextsOfTheirForm) {
  FixedText date(10);
  FixedText time(8);
  date10_time8(date, time);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[7], '-');
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');

  FixedText host(35);
  hostname(host);
  // A field of 35 blanks would mean that no host name was found.
  EXPECT_NE(host.view(), std::string(35, ' '));

  FixedText hardw(30);
  hardinfo(hardw);
  // The dash is there even when nothing is known about the processor, as in "CPU?-?MHz".
  EXPECT_NE(hardw.view().find('-'), std::string_view::npos) << hardw.view();

  FixedText osvers(13);
  osversion(osvers);
#if defined(__linux__)
  EXPECT_TRUE(osvers.view().starts_with("Linux")) << osvers.view();
#endif
}

TEST(Probes, ProcessorTimeGrowsWithWorkInSeconds) {
  // Work until the processor time moves by 10 ms (or give up after far more
  // work than that): it grows, and by no more than the time that passed.
  const auto start = std::chrono::steady_clock::now();
  const float before = processor_time();
  float after = before;
  // Volatile keeps the compiler from removing the additions, whose result is otherwise unused.
  volatile double sink = 0.0;
  for (long i = 0; i < 20'000'000 && after < before + 0.01f; ++i) {
    sink = sink + static_cast<double>(i);
    // The processor time is read once in 1000 rounds, so the loop spends its time mainly on work
    // and not on the probe.
    if (i % 1000 == 0) after = processor_time();
  }
  // The steady clock is read before the first and after the last processor time, so its span
  // covers theirs.
  const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - start;
  EXPECT_GT(after, before);
  EXPECT_LE(after - before, passed.count() + 0.01) << "not in seconds";
}

}  // namespace
}  // namespace kvx
