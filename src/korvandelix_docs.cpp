// korvandelix_docs: writes korvandelix's manual page and its bash
// completion from the program's table of options, at build time (not
// installed; cli/docs_tool.h).
//
//   korvandelix_docs TEMPLATE PAGE COMPLETION
#include "blocks/version.h"
#include "cli/docs_tool.h"
#include "dips/command_line.h"

int main(int argc, char** argv) {
  return kvx::cli::write_option_docs(argc, argv, "korvandelix", kvx::korvandelix_options(),
                                     kvx::program_version);
}
