// Runs the built program as a user would, with its answers on standard input
// (no terminal), in a folder of its own; returns what it wrote and its exit
// status.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.h"

namespace kvx_test {

namespace fs = std::filesystem;


// The build and source folders, fixed when the tests are compiled.
inline fs::path build_dir() { return KVX_BUILD_DIR; }
inline fs::path source_dir() { return KVX_SOURCE_DIR; }

inline fs::path program_path() { return build_dir() / "korvandelix"; }

// A fresh, empty folder for one run; removed by the destructor.
class Workdir {
 public:
  Workdir() {
    std::string pattern = (fs::temp_directory_path() / "kvx-e2e-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Workdir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

struct RunResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string out;
  std::string err;
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
};

// Runs the program in dir with `answers` as its standard input.
inline RunResult run_program(const Workdir& dir, const std::string& answers) {
  const fs::path in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
  write_file(in, answers);
  const std::string program = program_path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int fd_in = open(in.c_str(), O_RDONLY);
    const int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = read_file(out);
  result.err = read_file(err);
  fs::remove(in);
  fs::remove(out);
  fs::remove(err);
  return result;
}

// Replaces what depends on the machine or the clock by fixed marks: dates,
// times, the user, host, system and processor texts, elapsed and processor
// times, and the closing picture (chosen by the clock).
inline std::string masked(std::string text) {
  auto sub = [&text](const char* pattern, const char* with) {
    text = std::regex_replace(text, std::regex(pattern), with);
  };
  sub(R"((Starting on |ON |Run on )\d{4}-\d\d-\d\d( at | AT )\d\d:\d\d:\d\d)",
      "$1YYYY-MM-DD$2HH:MM:SS");
  sub(R"(@( +)(User:|Host:|System:|CPU:) .*@)", "@$1$2 ...@");
  sub(R"((korvandelix_5\.1   ).*(   Run on))", "$1SYSTEM$2");
  // The picture: everything between the tail's dashed line and its last full line.
  sub(R"((CPU TIME[^\n]*\n @-{48}@\n)[\s\S]*( @{50}\n)$)", "$1 PICTURE\n$2");
  sub(R"((ELAPSED TIME =|CPU TIME     =) +[0-9.*]+ (seconds|minutes|hours  ))", "$1 TIME");
  return text;
}

}  // namespace kvx_test
