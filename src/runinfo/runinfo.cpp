// The run information store and the routines that fill and read it.
#include "runinfo/runinfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dialogue/prompts.h"
#include "runinfo/probes.h"
#include "textio/format/layout.h"

namespace kvx {
namespace {

// The width N is deduced from the array, so each caller passes the field's declared size and can't
// give a wrong one.
template <std::size_t N>
void store(char (&field)[N], std::string_view value) {
  assign_fixed(std::span<char>(field, N), value);
}

// Fills a field of the block through a probe that takes a FixedText.
template <std::size_t N, class Probe>
void store_probe(char (&field)[N], Probe probe) {
  // The scratch text is as wide as the field, so the probe works with the width that will be
  // stored.
  FixedText text(N);
  probe(text);
  store(field, text.view());
}

void write_text(std::string_view text) {
  // The layout is static, so it is built on the first call and reused afterwards.
  static const Layout kText{"(1x,a)"};
  write_layout(iocom.istdout, kText, {Item(text)});
}

void write_i5(std::string_view label, std::int32_t value) {
  static const Layout kTextI5{"(1x,a,1x,i5)"};
  write_layout(iocom.istdout, kTextI5, {Item(label), Item(value)});
}

void write_i4(std::string_view label, std::int32_t value) {
  static const Layout kTextI4{"(1x,a,1x,i4)"};
  write_layout(iocom.istdout, kTextI4, {Item(label), Item(value)});
}

// One text on its own line after its label, both with "(1x,a)".
void write_label_and_text(std::string_view label, std::string_view text) {
  static const Layout kText{"(1x,a)"};
  write_layout(iocom.istdout, kText, {Item(label), Item(text)});
}

constexpr RoutineId kSwpinfoId{"swpinfo    ", " 1.1", "2021-02-27"};
constexpr RoutineId kGetruninfoId{"getruninfo0", "1.0", "2025-04-11"};

// A line's position is its code: they are printed in order 0 to 3. Adding a line also means
// raising the upper limit 3 in ask_run_info_code and in swpinfo.
constexpr std::string_view kCodeOptions[] = {
    "date+user+host+os+hardw+main+subr+cmnd...0",
    "date+user+host+os+hardw+main+subr     ...1",
    "date          +os+hardw+main+subr+cmnd...2",
    "date          +os+hardw+main+subr     ...3",
};

// Shows the current code and the four choices, then reads the answer back into icode. swpinfo
// calls this after it has checked, fetched or reset the code and stores the result itself; nothing
// here touches the block.
void ask_run_info_code(std::int32_t& icode) {
  submenuhead(kSwpinfoId);
  write_text("-------------------------------------------");
  write_text("   RUN INFORMATION TO WRITE AND PLOT");
  write_text("-------------------------------------------");
  write_i5("run info code current value =", icode);
  for (std::string_view option : kCodeOptions) write_text(option);
  menutail();
  const FixedText prompt(35, "run info code");
  int istat = 0;
  inintegvindef(icode, prompt, icode, 0, 3, istat);
}

// Lengths are compared and added as int, the type the needed lengths and write_i4 use.
int length_of(const FixedText& text) { return static_cast<int>(text.length()); }
int length_of(std::string_view text) { return static_cast<int>(text.size()); }

// The program information text is built piece by piece; after each piece the
// text must hold what was needed, else the cut text is reported.
bool program_text_fits(const FixedText& cprog, int needed) {
  // A false result tells getruninfo0 to stop, since further pieces would be added to a text that
  // is already full.
  if (length_of(cprog) >= needed) return true;
  warninghead(kGetruninfoId);
  write_text("Program information string too short");
  write_i4("String length =", length_of(cprog));
  write_i4("Needed length =", needed);
  write_label_and_text("String = ", cprog.view());
  write_text("=> Truncated output");
  warningtail00();
  return false;
}

// cprog = trimmed cprog, " -> ", trimmed name, "_", trimmed version, tail.
// Returns the needed length: the three trimmed lengths plus the literals.
int append_level(FixedText& cprog, int level, std::string_view tail) {
  // The head is copied into a string of its own because cprog is overwritten below while its old
  // contents are still needed.
  const std::string head(cprog.trimmed());
  // Levels count from 1 and the arrays from 0; the caller must keep level within 1 to
  // kRunInfoLevels.
  const std::string_view name = trimmed(field_text(runinfo3com.routname[level - 1]));
  const std::string_view vers = trimmed(field_text(runinfo3com.routvers[level - 1]));
  cprog = head + " -> " + std::string(name) + "_" + std::string(vers) + std::string(tail);
  // The 5 stands for " -> " (4) and "_" (1). Head "abc_1.0", name "sub" and version "1.1" with no
  // tail need 7 + 3 + 3 + 5 = 18, the length of "abc_1.0 -> sub_1.1".
  return length_of(head) + length_of(name) + length_of(vers) + 5 + length_of(tail);
}

}  // namespace

void smaininfo2(std::string_view name, std::string_view vers, std::string_view date) {
  // Level 1 makes the block usable for getruninfo0, which refuses a level below 1.
  runinfo3com.ilevel = 1;
  store(runinfo3com.routname[0], name);
  store(runinfo3com.routvers[0], vers);
  store(runinfo3com.routdate[0], date);
  runinfo3com.icmdnb = 0;

  std::int32_t icode = 0;
  // Mode 5 ignores the value passed in, announces the start and stores code 0 in irunc without
  // asking.
  swpinfo(icode, 5);

  store_probe(runinfo3com.cuser, username);
  store_probe(runinfo3com.chost, hostname);
  store_probe(runinfo3com.osvers, osversion);
  store_probe(runinfo3com.hardw, hardinfo);
  // The widths 10 and 8 are those of the fields cdate0 and ctime0.
  FixedText cdate(10);
  FixedText ctime(8);
  date10_time8(cdate, ctime);
  store(runinfo3com.cdate0, cdate.view());
  store(runinfo3com.ctime0, ctime.view());

  // The start values are taken last, so the time spent on the announcement and the probes above
  // lies before them. The clock's rate and maximum are needed only to make the call.
  runinfo3com.cpu0 = processor_time();
  std::int32_t irate = 0;
  std::int32_t imax = 0;
  system_clock(runinfo3com.iclock0, irate, imax);
}

void swpinfo(std::int32_t& icode, std::int32_t inter) {
  // Only modes 0 and 1 check the caller's code. A code of 7 is reported with the limits 0 and 3,
  // and the caller's own variable becomes 0.
  if (inter == 0 || inter == 1) {
    if (icode < 0 || icode > 3) {
      warninghead(kSwpinfoId);
      write_text("RUN INFO CODE OUT OF RANGE:");
      write_i5(" run info code =", icode);
      write_i5(" min =", 0);
      write_i5(" max =", 3);
      icode = 0;
      write_i5("==> RESET run info code =", icode);
      warningtail00();
    }
  } else if (inter == 2 || inter == 3) {
    // The stored code replaces whatever the caller passed in.
    icode = runinfo3com.irunc;
  } else if (inter == 4 || inter == 5) {
    icode = 0;
    if (inter == 5) {
      submenuhead(kSwpinfoId);
      write_text("INITIALISING RUN INFO");
    }
  }

  // The even modes ask, and they do so after the branches above, so the menu shows the checked,
  // fetched or reset code as its current value.
  if (inter == 0 || inter == 2 || inter == 4) ask_run_info_code(icode);

  // An `inter` outside 0..5 matched no branch above, so neither icode nor the stored code has
  // changed when the warning is written.
  if (inter >= 0 && inter <= 5) {
    runinfo3com.irunc = icode;
  } else {
    warninghead(kSwpinfoId);
    write_i5("inter =", inter);
    write_text("===> NO ACTION");
    warningtail00();
  }
}

void getruninfo0(FixedText& csys, FixedText& cprog) {
  // System information: trimmed osvers, a blank, trimmed hardw.
  const std::string_view osvers = trimmed(field_text(runinfo3com.osvers));
  const std::string_view hardw = trimmed(field_text(runinfo3com.hardw));
  csys = std::string(osvers) + " " + std::string(hardw);
  // The 1 is the blank between the two texts: 10 and 20 characters need 31.
  const int sys_needed = length_of(osvers) + length_of(hardw) + 1;
  // A cut system text is only reported; the program text is still built below.
  if (length_of(csys) < sys_needed) {
    warninghead(kGetruninfoId);
    write_text("System information string too short");
    write_i4("String length =", length_of(csys));
    write_i4("Needed length =", sys_needed);
    write_text("=> Truncated outpout");
    write_label_and_text("String =", csys.view());
    warningtail00();
  }

  // Program information.
  const std::int32_t ilevel = runinfo3com.ilevel;
  // A block that smaininfo2 has not filled has level 0 and ends here, before any level is used as
  // an index.
  if (ilevel < 1) {
    errorhead(kGetruninfoId);
    write_i4("Current routine level =", ilevel);
    write_i4("Can store up to level =", kRunInfoLevels);
    write_text("=> No program information");
    errortail00();
    cprog = "*** ERROR in program info: routine level < 1 ***";
    return;
  }

  const std::string_view name = trimmed(field_text(runinfo3com.routname[0]));
  const std::string_view vers = trimmed(field_text(runinfo3com.routvers[0]));
  cprog = std::string(name) + "_" + std::string(vers);
  // The 1 is the underscore: "korvandelix_5.1" needs 11 + 3 + 1 = 15.
  if (!program_text_fits(cprog, length_of(name) + length_of(vers) + 1)) return;

  // With ilevel 3 the loop appends levels 2 and 3. With ilevel 5 it stops at 2, because level 3 is
  // appended further down together with the tail " -> x" for the levels that were not kept.
  const int last_level = ilevel <= kRunInfoLevels ? ilevel : 2;
  for (int level = 2; level <= last_level; ++level) {
    // append_level changes cprog before program_text_fits runs, and cprog is passed by reference,
    // so the check sees the extended text.
    if (!program_text_fits(cprog, append_level(cprog, level, ""))) return;
  }

  if (ilevel > kRunInfoLevels) {
    warninghead(kGetruninfoId);
    write_i4("Current subroutine level     =", ilevel);
    write_i4("Information only up to level =", kRunInfoLevels);
    warningtail00();
    if (!program_text_fits(cprog, append_level(cprog, kRunInfoLevels, " -> x"))) return;
  }

  // Codes 0 and 2 are the two that include cmnd.
  if (runinfo3com.irunc == 0 || runinfo3com.irunc == 2) {
    static const Layout kI4{"(i4)"};
    FixedText number(4);
    write_layout_to_text(number, kI4, {Item(runinfo3com.icmdnb)});
    const std::string head(cprog.trimmed());
    const std::string_view digits = number.trimmed();
    // " Command = " is 11 characters, the constant in the needed length below. The result of that
    // last check is not used, as no piece follows.
    cprog = head + " Command = " + std::string(digits);
    program_text_fits(cprog, length_of(head) + length_of(digits) + 11);
  }
}

}  // namespace kvx
