// Set-up of the shared block iocom, and its listing.
#pragma once

namespace kvx {

// Fills iocom with the fixed defaults (keyboard 5, screen 6, frames on 5 and
// 6, pause on, guidance on) and announces it under a sub-menu head. iquiet 0
// adds the listing of writesio on the screen; any other value suppresses it.
void initsio2(int iquiet);

// Fills iocom as initsio2 does, but with the screen and the frames on
// `unseen` and no pause at a frame, announcing nothing: for a run that shows
// none of its dialogue (the unit connected to nothing).
void initsio_unseen(int unseen);

// Lists the set-up on iunit: 11 lines, 13 when a command file is open. The
// frame head and tail go to iocom.istdout.
void writesio(int iunit);

}  // namespace kvx
