// Set-up of the shared block iocom, and its listing.
#pragma once

namespace kvx {

// Fills iocom with the fixed defaults (keyboard 5, screen 6, frames on 5 and
// 6, pause on, guidance on) and announces it under a sub-menu head. iquiet 0
// adds the listing of writesio on the screen; any other value suppresses it.
void initsio2(int iquiet);

// Lists the set-up on iunit: 11 lines, 13 when a command file is open. The
// frame head and tail go to iocom.istdout.
void writesio(int iunit);

}  // namespace kvx
