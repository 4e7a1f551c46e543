// The program head and tail: two boxes of '@' on the screen (iocom.istdout)
// built from the run information store.
#pragma once

#include <cstdint>

#include "textio/base/fixed_text.h"

namespace kvx {

// Writes the head (program, start date and time, user and host with run info
// codes 0 and 1, system, processor, credits) and waits for Return on
// iocom.istdin. An end of the input there ends the run (exit status 255).
void progheadzel2();

// What the tail reads from the platform at the end of the run.
struct TailReadings {
  FixedText cdate{10};      // date of termination, YYYY-MM-DD
  FixedText ctime{8};       // time of termination, HH:MM:SS
  std::int32_t icount = 0;  // system clock count
  std::int32_t irate = 0;   // clock counts per second; 0 when it has no rate
  std::int32_t imax = 0;    // the count at which the clock wraps
  float cpu = 0.0f;         // processor time of the process, seconds
};

// Reads the date and time, the system clock and the processor time now.
TailReadings read_tail_readings();

// Writes the tail: program, start and end, elapsed time and its modulo,
// processor time, and the closing picture chosen by the last digit of the
// end time (0 happyface, 1 sator, 2 carmag33, 3 endfun1, 4 and 9 tetrakis,
// 5 tetratemple1, 6 tetratemple2, 7 graben, 8 horst).
void progtail2();
void progtail2(const TailReadings& now);

}  // namespace kvx
