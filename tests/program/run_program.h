// The program runs of these tests: the shared runner (support/program.h) and
// a scratch folder for each run.
#pragma once

#include "support/files.h"
#include "support/program.h"

namespace kvx_test {

using Workdir = ScratchDir;

}  // namespace kvx_test
