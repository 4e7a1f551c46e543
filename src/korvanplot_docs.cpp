// korvanplot_docs: writes korvanplot's manual page and its bash completion
// from the program's table of options, at build time (not installed;
// cli/docs_tool.h).
//
//   korvanplot_docs TEMPLATE PAGE COMPLETION
#include "blocks/version.h"
#include "cli/docs_tool.h"
#include "plot/cli/command_line.h"

int main(int argc, char** argv) {
  return kvx::cli::write_option_docs(argc, argv, "korvanplot",
                                     kvx::plot::cli_options(kvx::plot::option_table()),
                                     kvx::program_version);
}
