// The main program's identity, shown in its menu, error and warning frames.
#pragma once

#include "blocks/version.h"
#include "dialogue/frames.h"

namespace kvx {

inline constexpr RoutineId korvandelix_id{"korvandelix", program_version, "2025-04-11"};

}  // namespace kvx
