// Files, folders and lines in tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_test {

namespace fs = std::filesystem;

// The whole file, byte for byte ("" when it cannot be read).
std::string read_file(const fs::path& path);

// Writes text as the whole file, byte for byte.
void write_file(const fs::path& path, std::string_view text);

// The lines of a text, without their line feeds; a last line without one
// counts, an empty text has none.
std::vector<std::string> split_lines(std::string_view text);

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it by the destructor.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix = "kvx-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }
  operator const fs::path&() const { return path_; }  // NOLINT: used where a folder is asked
  fs::path operator/(const fs::path& name) const { return path_ / name; }
  // The names of the entries in the folder, in no particular order.
  std::vector<std::string> names() const;

 private:
  fs::path path_;
};

}  // namespace kvx_test
