// The probes and the mapping of platform answers to their texts.
#include "runinfo/probes.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "runinfo/probes_platform.h"
#include "textio/format/layout.h"

namespace kvx {
namespace {

// Both lengths are applied by passing the text through a FixedText, which cuts what is longer;
// with the "-" between them a processor text has at most 15 characters.
constexpr std::size_t kTypeLength = 8;   // processor type field
constexpr std::size_t kSpeedLength = 6;  // clock speed field

// A plain range test, independent of the locale and, unlike std::isdigit, defined for negative
// char values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the caller's text, so it holds only as long as that text does. A text of
// blanks alone gives an empty view.
std::string_view strip(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// An integer written with "(i4)" and trimmed: 15 -> "15", 12345 -> "****".
std::string i4_trimmed(std::int32_t value) {
  static const Layout kI4{"(i4)"};
  FixedText text(4);
  write_layout_to_text(text, kI4, {Item(value)});
  return std::string(text.trimmed());
}

// Reads an unsigned decimal number at the start of text; advances past it.
std::optional<std::int32_t> take_number(std::string_view& text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a minus sign, and "-0" would pass the test for negative values, hence the
  // look at the first character. It comes last, when the parse has shown that the text is not
  // empty. A number too large for 32 bits is refused too, and after a refusal text has not moved.
  if (ec != std::errc{} || value < 0 || end == text.data() || !is_digit(text.front())) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// A frequency in MHz, rounded to whole MHz, or nothing when out of range.
std::optional<std::int32_t> whole_mhz(double mhz) {
  // Written as a negation so that NaN is refused as well. From 0.5 upwards lround gives at least
  // 1, and the upper bound keeps the rounded value within 32 bits.
  if (!(mhz >= 0.5) || mhz >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(std::lround(mhz));
}

// Reads the number at the start and ignores what follows it. The blanks must go first because
// from_chars does not skip them. It also accepts "inf" and "nan", which whole_mhz then turns away.
std::optional<double> leading_double(std::string_view text) {
  text = strip(text);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "Core(TM) i5", "Core i7", "Core(TM) Ultra 7": the text after "Core".
std::optional<std::string> intel_core_type(std::string_view model_name) {
  // Only the first "Core" in the name is looked at.
  const std::size_t at = model_name.find("Core");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = model_name.substr(at + 4);
  if (rest.starts_with("(TM)")) rest.remove_prefix(4);
  // A blank must follow, so "Core(TM)2 Duo", which leaves "2 Duo", is not taken for one of the
  // numbered types.
  if (rest.empty() || rest.front() != ' ') return std::nullopt;
  rest = strip(rest);
  // One digit is enough: "i5-8250U" gives "Core-i5", which fits the 8 characters of the type
  // field.
  if (rest.size() >= 2 && rest[0] == 'i' && is_digit(rest[1])) {
    return std::string("Core-i") + rest[1];
  }
  // "Ultra " is 6 characters long, so the digit stands at index 6 and the size must be at least 7
  // before it is read: "Ultra 7" gives "Core-U7".
  if (rest.starts_with("Ultra ") && rest.size() >= 7 && is_digit(rest[6])) {
    return std::string("Core-U") + rest[6];
  }
  return std::nullopt;
}

// "Apple M1", "Apple M2 Pro": "M" and the generation number.
std::optional<std::string> apple_type(std::string_view model_name) {
  const std::size_t at = model_name.find("Apple M");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = model_name.substr(at + 7);
  // All the digits are taken, so a generation of two digits stays whole; "Apple M2 Pro" stops at
  // the blank and gives "M2".
  std::size_t digits = 0;
  while (digits < rest.size() && is_digit(rest[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  std::string type = "M";
  type.append(rest.substr(0, digits));
  return type;
}

}  // namespace

// ---------------------------------------------------------------------------
// From platform answers to texts.

void date_time_texts(const LocalTime& now, FixedText& cdate, FixedText& ctime) {
  static const Layout kDate{"(a4,2('-',a2))"};
  static const Layout kTime{"(2(a2,':'),a2)"};
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", now.year, now.month, now.day);
  // The substr calls below cut at fixed positions up to 6 and would throw on a text shorter than
  // that, so the text is brought to its full length first. {2025,4,11} gives "20250411", cut into
  // "2025", "04" and "11".
  const std::string ymd = fit(buffer, 8);
  std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", now.hour, now.minute, now.second);
  const std::string hms = fit(buffer, 6);
  const std::string_view d = ymd;
  const std::string_view t = hms;

  // Built in fields of their own length, so that a shorter caller's field is
  // cut instead of overflowing the record.
  FixedText date(10);
  FixedText time(8);
  write_layout_to_text(date, kDate,
                       {Item(d.substr(0, 4)), Item(d.substr(4, 2)), Item(d.substr(6, 2))});
  write_layout_to_text(time, kTime,
                       {Item(t.substr(0, 2)), Item(t.substr(2, 2)), Item(t.substr(4, 2))});
  cdate = date.view();
  ctime = time.view();
}

void copy_platform_name(FixedText& field, std::string_view answer) {
  // Without a NUL find gives npos, and substr then takes the whole answer.
  field = answer.substr(0, answer.find('\0'));
}

std::string processor_family(std::string_view machine) {
  // The last condition matches four-character names from i386 to i686; the size is tested before
  // the characters are read.
  if (machine == "x86_64" || machine == "amd64" || machine == "x86" || machine == "i86pc" ||
      (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86" &&
       is_digit(machine[1]))) {
    return "i86";
  }
  if (machine == "aarch64" || machine == "arm64" || machine == "aarch64_be") return "ARM64";
  if (machine.starts_with("ppc") || machine.starts_with("powerpc") ||
      machine.starts_with("Power Macintosh")) {
    return "PPC";
  }
  if (machine == "m68k") return "68K";
  return "CPU?";
}

std::string processor_type(std::string_view model_name, std::string_view family) {
  static constexpr std::string_view kPlainNames[] = {"Xeon",    "EPYC", "Ryzen",   "Celeron",
                                                     "Pentium", "Atom", "Opteron", "Athlon"};
  // These names come before the Core pattern and the first one found wins, so "AMD Ryzen 7 5800X
  // 8-Core Processor" is settled as "Ryzen" here. The comparison is case-sensitive.
  for (std::string_view name : kPlainNames) {
    if (contains(model_name, name)) return std::string(name);
  }
  if (auto core = intel_core_type(model_name)) return *core;
  if (auto apple = apple_type(model_name)) return *apple;
  return std::string(family);
}

std::string clock_speed_text(std::optional<std::int32_t> mhz) {
  static const Layout kF41{"(f4.1)"};
  std::string speed;
  // Emptiness is tested first, so the branches below may read the value.
  if (!mhz || *mhz <= 0) {
    speed = "?MHz";
  } else if (*mhz >= 1000) {
    FixedText number(4);
    write_layout_to_text(number, kF41, {Item(static_cast<float>(*mhz) / 1000.0f)});
    speed = std::string(number.trimmed()) + "GHz";
  } else {
    // Below 1000 there are at most three digits, so "(i4)" has room and the result, at most
    // "999MHz", fits the 6 characters.
    speed = i4_trimmed(*mhz) + "MHz";
  }
  return std::string(FixedText(kSpeedLength, speed).trimmed());
}

std::optional<std::int32_t> mhz_from_text(std::string_view text) {
  const auto value = leading_double(text);
  if (!value) return std::nullopt;
  return whole_mhz(*value);
}

std::optional<std::int32_t> mhz_from_khz_text(std::string_view text) {
  const auto value = leading_double(text);
  if (!value) return std::nullopt;
  // Divided as a double and rounded afterwards: "2799999" gives 2799.999 and so 2800, where a
  // whole-number division would give 2799.
  return whole_mhz(*value / 1000.0);
}

std::string cpuinfo_value(std::string_view cpuinfo, std::string_view key) {
  while (!cpuinfo.empty()) {
    const std::size_t end = cpuinfo.find('\n');
    std::string_view line = cpuinfo.substr(0, end);
    // The last line may lack its line feed. The case needs its own branch, since npos + 1 is 0 and
    // would start the same text over again without end.
    cpuinfo = end == std::string_view::npos ? std::string_view{} : cpuinfo.substr(end + 1);
    const std::size_t colon = line.find(':');
    // The whole stripped key is compared, so "model" does not match a "model name" line. The line
    // is split at its first colon, so a value may hold further ones.
    if (colon != std::string_view::npos && strip(line.substr(0, colon)) == key) {
      return std::string(strip(line.substr(colon + 1)));
    }
  }
  // A key with an empty value gives the same result as a missing key.
  return {};
}

// The type is cut to its length before the speed is joined on, so a long type cannot push the
// speed out. With no model name, an unknown machine and no frequency the text is "CPU?-?MHz".
std::string processor_text(const ProcessorAnswers& answers) {
  const FixedText name(kTypeLength,
                       processor_type(answers.model_name, processor_family(answers.machine)));
  return std::string(name.trimmed()) + "-" + clock_speed_text(answers.mhz);
}

// Takes the numbers one after another from the front of rest: "6.1.0-18-amd64" gives 6, 1 and 0,
// and the remaining "-18-amd64" is ignored.
std::string system_text(std::string_view name, std::string_view version) {
  std::string_view rest = strip(version);
  const auto major = take_number(rest);
  std::optional<std::int32_t> minor;
  std::optional<std::int32_t> patch;
  if (major && rest.starts_with('.')) {
    rest.remove_prefix(1);
    minor = take_number(rest);
  }
  if (minor) {
    // The 0 stands only when no second dot follows. A dot without a number after it empties patch
    // again, so "14.2.x" ends as the name and "?".
    patch = 0;
    if (rest.starts_with('.')) {
      rest.remove_prefix(1);
      patch = take_number(rest);
    }
  }
  if (!major || !minor || !patch) return std::string(name) + "?";
  const std::string major_text = (name == "MacOS" && *major == 10) ? "X" : i4_trimmed(*major);
  return std::string(name) + major_text + "." + i4_trimmed(*minor) + "." + i4_trimmed(*patch);
}

std::int32_t clock_count(std::int64_t elapsed_us) {
  // The remainder of a negative number would be negative, so such a time counts as 0.
  if (elapsed_us <= 0) return 0;
  // Taken in 64 bits before the cast, the remainder lies between 0 and 2147483646 and fits.
  // 3000000000 microseconds give 852516353, the wrap that progtail2 undoes by adding the maximum
  // once.
  return static_cast<std::int32_t>(elapsed_us % kClockMax);
}

// ---------------------------------------------------------------------------
// The probes.

void date10_time8(FixedText& cdate, FixedText& ctime) {
  // Without an answer the default values of LocalTime are formatted, so both fields are still
  // written.
  date_time_texts(platform::local_time().value_or(LocalTime{}), cdate, ctime);
}

void hostname(FixedText& chost) {
  const auto name = platform::node_name();
  // A node name of nothing is no answer either.
  if (name && !name->empty() && name->front() != '\0') {
    copy_platform_name(chost, *name);
  } else {
    chost = "localhost";
  }
}

// The temporary text from value_or lives until the call has returned, as long as the view passed
// to it is needed.
void username(FixedText& cuser) { copy_platform_name(cuser, platform::login_name().value_or("")); }

void hardinfo(FixedText& chard) { chard = processor_text(platform::processor()); }

void osversion(FixedText& cosvers) { cosvers = platform::system_version_text(); }

void system_clock(std::int32_t& icount, std::int32_t& irate, std::int32_t& imax) {
  // Shared by all calls in the process: whichever call comes first sets the zero, so the clock
  // should be read at the start of the run for later counts to cover all of it.
  static std::optional<std::int64_t> first_reading;
  const std::int64_t now = platform::monotonic_microseconds();
  // Uses the reading already taken instead of a second one, so the first call gives exactly 0.
  if (!first_reading) first_reading = now;
  icount = clock_count(now - *first_reading);
  irate = kClockRate;
  imax = kClockMax;
}

float processor_time() { return static_cast<float>(platform::process_cpu_seconds()); }

}  // namespace kvx
