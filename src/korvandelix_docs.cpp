// korvandelix_docs: writes korvandelix's manual page and its bash
// completion from the program's table of options, at build time (not
// installed).
//
//   korvandelix_docs TEMPLATE PAGE COMPLETION
//
// TEMPLATE is the hand-written page (doc/korvandelix.1.in) with the line
// "@OPTIONS@" where the list of options goes; PAGE and COMPLETION are the
// files written. Exit status 0 done, 1 a file that could not be read or
// written.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "blocks/version.h"
#include "cli/option_docs.h"
#include "dips/command_line.h"

namespace {

bool write(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::cerr << "korvandelix_docs: " << name << ": cannot write\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "Usage: korvandelix_docs TEMPLATE PAGE COMPLETION\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream page_template;
  page_template << in.rdbuf();
  if (!in) {
    std::cerr << "korvandelix_docs: " << argv[1] << ": cannot read\n";
    return 1;
  }
  try {
    const auto options = kvx::korvandelix_options();
    const bool ok =
        write(argv[2], kvx::cli::manual_page(page_template.str(), options, kvx::program_version)) &&
        write(argv[3], kvx::cli::bash_completion("korvandelix", options));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "korvandelix_docs: " << e.what() << "\n";
    return 1;
  }
}
