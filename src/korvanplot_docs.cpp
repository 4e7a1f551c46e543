// korvanplot_docs: writes korvanplot's manual page and its bash completion
// from the program's table of options, at build time (not installed).
//
//   korvanplot_docs TEMPLATE PAGE COMPLETION
//
// TEMPLATE is the hand-written page (doc/korvanplot.1.in) with the line
// "@OPTIONS@" where the list of options goes; PAGE and COMPLETION are the
// files written. Exit status 0 done, 1 a file that could not be read or
// written.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "blocks/version.h"
#include "plot/cli/command_line.h"
#include "plot/cli/option_docs.h"

namespace {

bool write(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::cerr << "korvanplot_docs: " << name << ": cannot write\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "Usage: korvanplot_docs TEMPLATE PAGE COMPLETION\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream page_template;
  page_template << in.rdbuf();
  if (!in) {
    std::cerr << "korvanplot_docs: " << argv[1] << ": cannot read\n";
    return 1;
  }
  using namespace kvx::plot;
  try {
    const bool ok =
        write(argv[2], manual_page(page_template.str(), option_table(), kvx::program_version)) &&
        write(argv[3], bash_completion(option_table()));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korvanplot_docs: " << e.what() << "\n";
    return 1;
  }
}
