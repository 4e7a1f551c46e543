// The run information store: who runs (the main program's identity), on what
// (user, host, system, processor), since when (start date, time, clock count
// and processor time), and how much of it a run reports (the run info code).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "textio/base/fixed_text.h"

namespace kvx {

// Routine levels the store keeps; level 1 is the main program.
inline constexpr int kRunInfoLevels = 3;

// The shared block, in its fixed order. Integers are 32-bit, the texts
// blank-padded once smaininfo2 has filled them (zero bytes before that).
struct RunInfo3Com {
  std::int32_t ilevel;   // current routine level; 1 once the main program is registered
  std::int32_t icmdnb;   // command number shown after " Command = "
  std::int32_t irunc;    // run info code 0..3
  std::int32_t iclock0;  // system clock count at the start of the run
  float cpu0;            // processor time at the start of the run, seconds
  char routname[kRunInfoLevels][20];  // routine names by level
  char routvers[kRunInfoLevels][4];   // routine versions by level
  char routdate[kRunInfoLevels][10];  // routine dates by level, YYYY-MM-DD
  char osvers[13];                    // operating system text
  char hardw[30];                     // processor text
  char chost[35];                     // host name
  char cuser[10];                     // user name
  char cdate0[10];                    // start date YYYY-MM-DD
  char ctime0[8];                     // start time HH:MM:SS
};

// Zero-filled until smaininfo2 fills it.
inline RunInfo3Com runinfo3com{};

// A text field of the block as a view (level fields: routname[0] is level 1).
template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
  return field_view(std::span<const char>(field, N));
}

// Registers the main program (level 1) with its name, version and date,
// resets the run info code to 0 with the announcement of swpinfo, and takes
// the start snapshot: user, host, system, processor, date, time, processor
// time and clock count.
void smaininfo2(std::string_view name, std::string_view vers, std::string_view date);

// Checks, fetches, resets or asks for the run info code. `inter` selects:
//   0 check icode, then ask     1 check icode only
//   2 ask, from the stored code 3 fetch the stored code into icode
//   4 reset to 0, then ask      5 reset to 0 with the announcement
// A code outside 0..3 met by a check is reported and replaced by 0. For
// `inter` 0..5 the resulting icode is stored; any other `inter` is reported
// and changes nothing.
//   Codes: 0 date+user+host+os+hardw+main+subr+cmnd, 1 ... without cmnd,
//          2 without user and host, 3 without user, host and cmnd.
void swpinfo(std::int32_t& icode, std::int32_t inter);

// The system information text (trimmed osvers, a blank, trimmed hardw) into
// csys and the program information text into cprog: the main program's name
// and version ("korvandelix_5.1"), the routines of the further levels
// ("... -> name_vers"), and with codes 0 and 2 " Command = " and the command
// number. A text too short for its contents is cut and reported in a warning
// frame; a routine level below 1 gives an error frame and a fixed error text.
void getruninfo0(FixedText& csys, FixedText& cprog);

}  // namespace kvx
