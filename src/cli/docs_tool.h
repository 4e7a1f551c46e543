// The build tool that writes a program's manual page and its bash
// completion from the program's one table of options (option_docs.h), at
// build time (not installed):
//
//   PROGRAM_docs TEMPLATE PAGE COMPLETION
//
// TEMPLATE is the hand-written page (doc/PROGRAM.1.in) with the line
// "@OPTIONS@" where the list of options goes; PAGE and COMPLETION are the
// files written.
#pragma once

#include <span>
#include <string_view>

#include "cli/command_line.h"

namespace kvx::cli {

// The tool's main for `program` (korvandelix_docs for korvandelix): its
// exit status, 0 done, 1 a wrong command line or a file that could not be
// read or written (said on standard error).
int write_option_docs(int argc, char** argv, std::string_view program,
                      std::span<const Option> table, std::string_view version);

}  // namespace kvx::cli
