// The start-up routine of the angle blocks, as the program runs it.
#pragma once

namespace kvx {

// Announces itself (a sub-menu head and the line "Initializing /anglerad/
// block" on iocom.istdout) and fills anglerad, angleradi and anglerads with
// fill_angle_blocks. Calling it again recomputes the same values and writes
// the lines again.
void trigoset();

}  // namespace kvx
