// The shared block of units and verbosity flags, filled once by initsio2 at
// the start of a run and read by every part of the program that writes to the
// user. It sits below every subsystem, so that any of them can read it.
#pragma once

#include <cstdint>

namespace kvx {

// Twelve 32-bit words; logicals hold 1 for true and 0 for false.
struct IoCom {
  std::int32_t istdin;     // standard input unit: the keyboard
  std::int32_t istdout;    // standard output unit: the screen
  std::int32_t ierrin;     // where error and warning frames read Return
  std::int32_t ierrout;    // where error and warning frames are written
  std::int32_t icmdin;     // command file input unit
  std::int32_t icmdidx;    // command file input index
  std::int32_t lplotopen;  // plot file open status
  std::int32_t lcmdopen;   // command file open status
  std::int32_t lpause;     // pause after warning or error
  std::int32_t lwito[3];   // output levels 1..3 (minimum, more, maximum) at [0..2]
};
static_assert(sizeof(IoCom) == 48);

// Zero until initsio2 fills it.
inline IoCom iocom{};

}  // namespace kvx
