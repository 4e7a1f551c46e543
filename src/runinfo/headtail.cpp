// The program head and tail.
#include "runinfo/headtail.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "blocks/iocom.h"
#include "pictures/pictures.h"
#include "runinfo/probes.h"
#include "runinfo/runinfo.h"
#include "textio/format/layout.h"

namespace kvx {
namespace {

// True when a box text is 50 characters framed by '@'.
constexpr bool is_box_line(std::string_view line) {
  // The size is tested first, so front() and back() are not reached for an empty line.
  return line.size() == 50 && line.front() == '@' && line.back() == '@';
}

// The credit lines of the head: who wrote the program and who hosts it.
constexpr std::string_view kWrittenBy = "@           the korvandelix developers           @";
// A credit line added here needs its own is_box_line check in the assertions below, which name the
// entries by index.
constexpr std::array<std::string_view, 4> kHostedBy{
    "@             the korvandelix project            @",
    "@          open structural geology tools         @",
    "@       free software for field geologists       @",
    "@            korvandelix project pages           @",
};
// Checked at compile time: a credit edited to 49 or 51 characters stops the build instead of
// shifting the right edge of the box.
static_assert(is_box_line(kWrittenBy));
static_assert(is_box_line(kHostedBy[0]) && is_box_line(kHostedBy[1]) && is_box_line(kHostedBy[2]) &&
              is_box_line(kHostedBy[3]));

// Writes a line that brings its own '@' frame. The layout adds one blank in front and takes
// exactly 50 characters, so the text must be padded by hand to that width.
void write_box_text(std::string_view line) {
  static const Layout kBoxText{"(1x, a50)"};
  write_layout(iocom.istdout, kBoxText, {Item(line)});
}

void write_full_line() {
  static const Layout kFull{"(1x, 50('@'))"};
  write_layout(iocom.istdout, kFull, {});
}

// 1 + 48 + 1 characters, the same 50 as the full line and the box texts.
void write_empty_line() {
  static const Layout kEmpty{"(1x, '@',48(' '), '@')"};
  write_layout(iocom.istdout, kEmpty, {});
}

// Entry 0 of the routine tables is the one shown as the main program, in the head and in the tail
// alike.
std::string_view main_name() { return field_text(runinfo3com.routname[0]); }
std::string_view main_vers() { return field_text(runinfo3com.routvers[0]); }
std::string_view main_date() { return field_text(runinfo3com.routdate[0]); }
// Joins the stored start date and time with the caller's words. With a date of 10 and a time of 8
// characters the head's words give 12 + 10 + 4 + 8 = 34, its a34 field, and the tail's give 14 +
// 10 + 4 + 8 = 36, its a36 field. Changing the words means changing those widths.
std::string start_date_time(std::string_view between, std::string_view at) {
  return std::string(between) + std::string(field_text(runinfo3com.cdate0)) + std::string(at) +
         std::string(field_text(runinfo3com.ctime0));
}

// A time line of the tail: label, value in f9.3, unit.
void write_time_line(std::string_view label, float value, std::string_view unit) {
  // The widths add up to 50 with both '@'. Labels are passed with exactly 14 characters and units
  // with 7, which is why "hours  " carries two blanks.
  static const Layout kTime{"(1x,'@',1x, a14, 1x, f9.3, 1x, a7, 15x, '@')"};
  write_layout(iocom.istdout, kTime, {Item(label), Item(value), Item(unit)});
}

// Seconds up to 120, then minutes up to 120, then hours.
void write_in_three_units(std::string_view label, float seconds) {
  // The limits are inclusive: 120 s stays in seconds, 121 s becomes 2.017 minutes.
  if (seconds <= 120.0f) {
    write_time_line(label, seconds, "seconds");
    return;
  }
  const float minutes = seconds / 60.0f;
  // 7200 s is exactly 120 minutes and stays in minutes; 7260 s is 121 minutes and is written as
  // 2.017 hours.
  if (minutes <= 120.0f) {
    write_time_line(label, minutes, "minutes");
    return;
  }
  write_time_line(label, minutes / 60.0f, "hours  ");
}

// Seconds up to 120, else minutes whatever their number.
void write_in_two_units(std::string_view label, float seconds) {
  if (seconds <= 120.0f) {
    write_time_line(label, seconds, "seconds");
  } else {
    write_time_line(label, seconds / 60.0f, "minutes");
  }
}

// The digit is the last one of the seconds of the end time, so the picture changes from one second
// to the next.
void draw_closing_picture(char last_digit) {
  switch (last_digit) {
    case '0':
      happyface();
      break;
    case '1':
      sator();
      break;
    case '2':
      carmag33();
      break;
    case '3':
      endfun1();
      break;
    case '5':
      tetratemple1();
      break;
    case '6':
      tetratemple2();
      break;
    case '7':
      graben();
      break;
    case '8':
      horst();
      break;
    // Also reached with the blank that progtail2 passes when the end time is empty.
    default:
      tetrakis();
      break;  // 4, 9
  }
}

}  // namespace

// Prints from the run information store, which must be filled before the call, then waits for the
// user.
void progheadzel2() {
  // In each box layout the widths between the leading blank and the end add up to 50, both '@'
  // included, e.g. 1 + 23 + 1 + 20 + 4 + 1 for the name. Widening a field means taking as much
  // from the blanks beside it.
  static const Layout kDashed{"(1x, '@',48('-'), '@')"};
  static const Layout kMainName{"(1x, '@', a23, 1x, a20,  4x, '@')"};
  static const Layout kMainVers{"(1x, '@', a23, 1x, a4,  20x, '@')"};
  static const Layout kMainDate{"(1x, '@', a23, 1x, a10, 14x, '@')"};
  static const Layout kStart{"(1x,'@',7x,a34,7x,'@')"};
  static const Layout kUser{"(1x, '@', a11, 1x, a10, 26x, '@')"};
  static const Layout kHost{"(1x, '@', a11, 1x, a35,  1x, '@')"};
  static const Layout kSystem{"(1x, '@', a11, 1x, a13, 23x, '@')"};
  static const Layout kCpu{"(1x, '@', a11, 1x, a30,  6x, '@')"};
  static const Layout kReturn{"(a)"};
  const int out = iocom.istdout;

  write_full_line();
  write_empty_line();
  write_layout(out, kMainName, {Item("MAIN PROGRAM:"), Item(main_name())});
  // Trimmed first, then fitted to the 4 characters of the a4 field.
  write_layout(out, kMainVers, {Item("Version:"), Item(fit(trimmed(main_vers()), 4))});
  write_layout(out, kMainDate, {Item("Date:"), Item(main_date())});
  write_empty_line();
  write_layout(out, kDashed, {});
  write_empty_line();
  write_layout(out, kStart, {Item(start_date_time("Starting on ", " at "))});
  if (runinfo3com.irunc == 0 || runinfo3com.irunc == 1) {
    write_layout(out, kUser, {Item("User:"), Item(field_text(runinfo3com.cuser))});
    write_layout(out, kHost, {Item("Host:"), Item(field_text(runinfo3com.chost))});
  }
  write_layout(out, kSystem, {Item("System:"), Item(field_text(runinfo3com.osvers))});
  write_layout(out, kCpu, {Item("CPU:"), Item(field_text(runinfo3com.hardw))});
  write_empty_line();
  write_layout(out, kDashed, {});
  write_empty_line();
  write_box_text("@                   Written by:                  @");
  write_box_text(kWrittenBy);
  write_empty_line();
  write_box_text("@                   Hosted by:                   @");
  for (std::string_view line : kHostedBy) write_box_text(line);
  write_empty_line();
  write_box_text("@      Report of any problem is appreciated      @");
  write_empty_line();
  write_layout(out, kDashed, {});
  write_box_text("@             HIT RETURN TO CONTINUE             @");
  write_full_line();

  // The answer is not looked at; the one-character field only gives the read something to fill
  // while it waits.
  FixedText answer(1);
  read_layout(iocom.istdin, kReturn, answer, no_branch);
}

// Takes the readings together, before the tail prints anything, so that the time spent printing is
// not counted. Keeping them in a struct also lets progtail2 be given fixed values.
TailReadings read_tail_readings() {
  TailReadings now;
  date10_time8(now.cdate, now.ctime);
  system_clock(now.icount, now.irate, now.imax);
  now.cpu = processor_time();
  return now;
}

void progtail2() { progtail2(read_tail_readings()); }

// Sets the readings against the start values in the store (cdate0, ctime0, iclock0, cpu0), so
// these must have been recorded at the start of the run.
void progtail2(const TailReadings& now) {
  static const Layout kDashed{"(1x, '@', 48('-'), '@')"};
  static const Layout kProgram{"(1x, '@', 1x, a12, 1x, a20, a13, 1x, '@')"};
  static const Layout kWhen{"(1x, '@', 1x, a36, 11x, '@')"};
  const int out = iocom.istdout;

  write_full_line();
  // "Version: " takes 9 of the 13 characters of its field, which leaves 4 for the version, as in
  // the head.
  const std::string version = "Version: " + std::string(trimmed(main_vers()));
  write_layout(out, kProgram, {Item("MAIN PROGRAM"), Item(main_name()), Item(version)});
  write_layout(out, kWhen, {Item(start_date_time("STARTED    ON ", " AT "))});
  const std::string end =
      "TERMINATED ON " + std::string(now.cdate.view()) + " AT " + std::string(now.ctime.view());
  write_layout(out, kWhen, {Item(end)});

  // A rate of 0 means there is no usable clock; testing it here also keeps the divisions below
  // from dividing by zero.
  if (now.irate == 0) {
    write_box_text("@ Could not compute elapsed system clock time    @");
  } else {
    // A count not beyond the start has wrapped once. Computed in 64 bits,
    // where the 32-bit sum would overflow.
    std::int64_t count = now.icount;
    // For example, a start at 2147483000 and an end at 500 with imax 2147483647 give 2147484147 -
    // 2147483000 = 1147 counts.
    if (count <= runinfo3com.iclock0) count += now.imax;
    const float elapsed =
        static_cast<float>(count - runinfo3com.iclock0) / static_cast<float>(now.irate);
    write_in_three_units("ELAPSED TIME =", elapsed);
    // Only one wrap can be made good above, so the elapsed time is known modulo this period. With
    // the rate and maximum of system_clock it is 2147.484 s, written as 35.791 minutes.
    write_in_two_units("        modulo",
                       static_cast<float>(now.imax) / static_cast<float>(now.irate));
  }
  write_in_three_units("CPU TIME     =", now.cpu - runinfo3com.cpu0);
  write_layout(out, kDashed, {});

  const std::string_view time = now.ctime.view();
  // back() needs a non-empty text; the blank used instead leads to the default picture.
  draw_closing_picture(time.empty() ? ' ' : time.back());
  write_full_line();
}

}  // namespace kvx
