// The dip conversion program from start to end: set-up, program head, the
// three menus, the output header, the record loop, the closing and the tail.
#pragma once

namespace kvx {

// Runs the whole program; ends the process with exit status 0 (or 255 on an
// input/output outcome that no statement handles).
[[noreturn]] void run_korvandelix();

}  // namespace kvx
