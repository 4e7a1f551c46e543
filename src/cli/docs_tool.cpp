/*
 * Reads a template whole, then builds each text in full before opening the file it goes to, so a
 * refused option word leaves the completion file as it was. Detected failures go to standard error
 * and give status 1.
 */
#include "cli/docs_tool.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/option_docs.h"

namespace kvx::cli {

namespace {

bool write(const std::string& tool, const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so the test below also sees a failure of the last
  // write.
  out.close();
  if (!out) std::cerr << tool << ": " << name << ": cannot write\n";
  return static_cast<bool>(out);
}

}  // namespace

int write_option_docs(int argc, char** argv, std::string_view program,
                      std::span<const Option> table, std::string_view version) {
  const std::string tool = std::string(program) + "_docs";
  if (argc != 4) {
    std::cerr << "Usage: " << tool << " TEMPLATE PAGE COMPLETION\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream page_template;
  page_template << in.rdbuf();
  if (!in) {
    std::cerr << tool << ": " << argv[1] << ": cannot read\n";
    return 1;
  }
  try {
    // A page that could not be written stops the && here, and the completion is then not even
    // built.
    const bool ok = write(tool, argv[2], manual_page(page_template.str(), table, version)) &&
                    write(tool, argv[3], bash_completion(program, table));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << tool << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kvx::cli
