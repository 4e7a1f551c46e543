// Results files for the tests of korvanplot, written as korvandelix writes
// them, in a folder of their own.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_helpers.h"

namespace kvx_test {

namespace fs = std::filesystem;

inline fs::path build_dir() { return KVX_BUILD_DIR; }
inline fs::path source_dir() { return KVX_SOURCE_DIR; }

// A fresh, empty folder; removed by the destructor.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kvx-plot-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The names of the files in the folder.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) out.push_back(entry.path().filename().string());
    return out;
  }

 private:
  fs::path path_;
};

// One record: a converted plane, or a rejected record (no strike and dip).
struct Rec {
  std::optional<double> strike;
  double dip = 0.0;
};
inline Rec plane(double strike, double dip) { return {strike, dip}; }
inline Rec rejected() { return {std::nullopt, 0.0}; }

// The text of a results file in the numerical format.
inline std::string results_text(const std::string& title, const std::vector<Rec>& records) {
  std::string text = "'" + title +
                     "'\tinput file = in.txt   korvandelix_5.1   Linux x86   Run on 2026-12-16 at 10:00:00\n"
                     "'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\n";
  char line[200];
  for (const Rec& r : records) {
    if (r.strike) {
      std::snprintf(line, sizeof line, "%6.1f\t%6.1f\t%6.1f\t%6.1f\t%6.1f\t%6.1f\t \n", r.dip,
                    *r.strike + 90.0, 0.0, *r.strike, *r.strike, r.dip);
    } else {
      std::snprintf(line, sizeof line, "%6.1f\t%6.1f\t%6.1f\t%6.1f\t      \t      \terror: dip > 90\n",
                    95.0, 10.0, 0.0, 20.0);
    }
    text += line;
  }
  return text;
}

}  // namespace kvx_test
