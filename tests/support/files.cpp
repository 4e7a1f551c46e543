/*
 * Reads and writes whole files in binary mode, splits text into lines, and ties the life of a
 * temporary folder to a ScratchDir object.
 */
#include "support/files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace kvx_test {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write_file(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a", because nothing is left after its line
    // feed.
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

ScratchDir::ScratchDir(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp creates the folder and replaces the X's in place, so pattern then holds its real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
  path_ = pattern;
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(path_))
    out.push_back(entry.path().filename().string());
  return out;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failures there instead of throwing filesystem errors
  // from the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace kvx_test
