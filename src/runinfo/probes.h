// Probes of the platform: date and time, host, user, processor, system, the
// system clock and the processor time of the process.
//
// Every probe fills a blank-padded text of the caller's length (a longer
// answer is cut) and never fails: where the platform gives no answer a fixed
// fallback text stands in its place.
//
// The platform is asked in probes_<platform>.cpp; turning its answers into
// texts is done by the pure functions below, which the tests feed directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runinfo/probes_platform.h"
#include "textio/base/fixed_text.h"

namespace kvx {

// ---------------------------------------------------------------------------
// The probes.

// Local date as YYYY-MM-DD and local time as HH:MM:SS, e.g. 2025-04-11 and
// 14:07:09.
void date10_time8(FixedText& cdate, FixedText& ctime);

// The node name of the system identification; "localhost" when it cannot be
// read.
void hostname(FixedText& chost);

// The login name of the process's effective user; blank when there is none.
void username(FixedText& cuser);

// Processor name and clock speed, e.g. EPYC-2.1GHz, Core-i5-2.3GHz,
// i86-800MHz, CPU?-?MHz.
void hardinfo(FixedText& chard);

// System name and version, e.g. Linux6.1.0, MacOSX.15.7, MacOS14.2.1;
// Linux? or MacOS? when the version is unknown.
void osversion(FixedText& cosvers);

// The system clock of the run: microseconds (rate 1000000), maximum count
// 2147483647. The first reading of the run gives 0, later readings the
// microseconds since the first one, modulo the maximum count.
inline constexpr std::int32_t kClockRate = 1000000;
inline constexpr std::int32_t kClockMax = 2147483647;
void system_clock(std::int32_t& icount, std::int32_t& irate, std::int32_t& imax);

// Processor time used by the process so far, in seconds.
float processor_time();

// ---------------------------------------------------------------------------
// From platform answers to texts.

// The date and time texts of a local time, through the layouts
// "(a4,2('-',a2))" and "(2(a2,':'),a2)": {2025,4,11,14,7,9} gives
// 2025-04-11 and 14:07:09. The fields take them cut or blank-padded.
void date_time_texts(const LocalTime& now, FixedText& cdate, FixedText& ctime);

// Blanks the field, then copies the answer up to its first NUL character or
// the field length, whichever comes first.
void copy_platform_name(FixedText& field, std::string_view answer);

// Processor family from the machine name of the system identification:
//   x86_64, amd64, i386 .. i686, x86  -> "i86"
//   aarch64, arm64                    -> "ARM64"
//   ppc, ppc64, ppc64le, powerpc ...  -> "PPC"
//   m68k                              -> "68K"
//   anything else, empty              -> "CPU?"
std::string processor_family(std::string_view machine);

// Processor type from the processor's model name, or the family when the
// name holds no known type:
//   "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz" -> "Core-i5"
//   "Intel(R) Xeon(R) Gold 6230 CPU"           -> "Xeon"
//   "AMD EPYC 7571", "AMD EPYC"                -> "EPYC"
//   "AMD Ryzen 7 5800X 8-Core Processor"       -> "Ryzen"
//   "Apple M1 Pro"                             -> "M1"
//   also Celeron, Pentium, Atom, Opteron, Athlon.
std::string processor_type(std::string_view model_name, std::string_view family);

// The clock speed text of a frequency in whole MHz (6 characters at most):
// from 1000 MHz v/1000 through "(f4.1)" followed by GHz (2300 -> 2.3GHz,
// 10000 -> 10.0GH, cut), below that v through "(i4)" followed by MHz
// (800 -> 800MHz); "?MHz" when the frequency is unknown or not positive.
std::string clock_speed_text(std::optional<std::int32_t> mhz);

// Whole MHz from the platform's figures: the "cpu MHz" text of the processor
// table ("2096.030" -> 2096) or a frequency in kHz ("2300000" -> 2300).
// Nothing when the text is not a number.
std::optional<std::int32_t> mhz_from_text(std::string_view text);
std::optional<std::int32_t> mhz_from_khz_text(std::string_view text);

// The value of the first "key : value" line of the processor table text
// (/proc/cpuinfo form: key, blanks or tabs, a colon, the value), without the
// blanks around it; empty when no line has that key.
//   ("model name\t: AMD EPYC\ncpu MHz\t\t: 2096.030\n", "cpu MHz") -> "2096.030"
std::string cpuinfo_value(std::string_view cpuinfo, std::string_view key);

// The processor text: the type (8 characters at most), "-", the speed text
// (6 characters at most), e.g. EPYC-2.1GHz.
std::string processor_text(const ProcessorAnswers& answers);

// The system text: name followed by major.minor.patch taken from the start
// of a version text, each number through "(i4)"; a missing patch counts as
// 0, anything else unreadable gives name followed by "?". For "MacOS" a
// major version of 10 is written X.
//   ("Linux", "6.1.0-18-amd64") -> Linux6.1.0
//   ("MacOS", "10.15.7")        -> MacOSX.15.7
//   ("MacOS", "14.2")           -> MacOS14.2.0
//   ("Linux", "")               -> Linux?
std::string system_text(std::string_view name, std::string_view version);

// The clock count reached after `elapsed_us` microseconds of the run.
std::int32_t clock_count(std::int64_t elapsed_us);

}  // namespace kvx
