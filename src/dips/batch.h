// A batch run: each input converted with no dialogue, its results file the
// one the dialogue writes for the same input and format (the run's date and
// time in its header line aside), to the output the command line gave
// (dips/results_output.h says how it is written).
//
// Nothing of the dialogue is shown: no head, menus, frames or tail. On
// standard error, one line for each rejected record, its input's name, the
// line on which the record ends and the error text of its results line,
//    wall3.txt:7: error: 1st direction should be E,W,N,S
// then for each input the counts of its records,
//    wall3.txt: 12 records read, 11 converted
// and one line for an input or an output that failed, "korvandelix: " and
// the name first. A record that cannot be read (a letter where a number
// stands) ends its file's data, as in the dialogue: the records before it
// are written, and the file counts as not read. At a terminal a long run
// to a file shows the dialogue's progress line.
#pragma once

#include "dips/command_line.h"

namespace kvx {

// Converts the inputs in their order, each whatever became of the ones
// before it. Returns the exit status: 0 when every input was converted
// (rejected records are data, reported), 1 when one could not be read or
// its results could not be written.
int run_batch(const BatchRun& run);

}  // namespace kvx
