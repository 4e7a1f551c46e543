// The poles a sample keeps beyond its memory (orient/pole_sample.h), in an
// unnamed temporary file: made at the first pole, gone when closed (or
// when the process ends, however it ends).
#pragma once

#include <memory>

#include "orient/pole_sample.h"

namespace kvx::plot {

std::unique_ptr<orient::PoleSpool> make_spool_file();

}  // namespace kvx::plot
