// How the tests of korvanplot run it and read back what it wrote: the
// program in the test's own process or as a process of its own, the
// picture checked as XML, the legend's lines, CSV rows, the temporary files
// a run left behind, and whether a program is on the PATH.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "plot/path_check.h"
#include "plot/plot.h"
#include "plot/xml_check.h"
#include "support/files.h"
#include "support/program.h"

namespace kvx_test {

namespace fs = std::filesystem;

// A run of korvanplot in the test's process: its exit status and what it
// wrote to standard output and standard error.
struct PlotRun {
  int status = 0;
  std::string out;
  std::string err;
};

inline PlotRun run_korvanplot(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = kvx::plot::korvanplot(args, out, err);
  return {status, out.str(), err.str()};
}

// The built program korvanplot run in `dir` with the arguments (the rest
// of the run as `settings` say).
inline RunResult run_korvanplot_in(const fs::path& dir, std::vector<std::string> args,
                                   RunSettings settings = {}) {
  settings.program = build_dir() / "korvanplot";
  settings.args = std::move(args);
  return run_program(dir, "", settings);
}

// The picture in an SVG file, which must be well formed.
inline XmlCheck read_picture(const fs::path& svg) {
  XmlCheck xml = check_xml(read_file(svg));
  EXPECT_TRUE(xml.ok) << xml.error;
  return xml;
}

// Every path data of the picture is valid.
inline void expect_valid_paths(const XmlCheck& xml) {
  for (const XmlElement& e : xml.elements) {
    if (!e.attributes.count("d")) continue;
    const PathCheck path = check_path(e.attributes.at("d"));
    EXPECT_TRUE(path.ok) << path.error;
  }
}

// The legend's texts in their order, an entry wrapped over lines (a text
// of tspans) joined again with blanks.
inline std::vector<std::string> legend_lines(const XmlCheck& svg) {
  std::vector<std::string> lines;
  bool in_legend = false;
  for (const XmlElement& e : svg.elements) {
    if (e.name == "text") in_legend = e.parent_class == "legend";
    if (e.name == "text" && in_legend) lines.push_back(e.text);
    if (e.name == "tspan" && in_legend) {
      std::string& line = lines.back();
      line += (line.empty() ? "" : " ") + e.text;
    }
  }
  return lines;
}

// RFC 4180 records: fields split at commas outside quotes, "" a quote.
inline std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// The korvanplot temporary files (".kvp-...") left in a folder and its
// subfolders.
inline std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(".kvp-", 0) == 0) out.push_back(entry.path());
  }
  return out;
}

// Whether an executable of this name is in a folder of the PATH.
inline bool on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const fs::path candidate = fs::path(dirs.substr(0, colon)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace kvx_test
