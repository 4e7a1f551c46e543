// The built programs run as a user runs them, in a folder of their own, with
// their answers on standard input (no terminal). Every run has a hard time
// limit (an alarm set in the child before the program starts): a hung run
// ends by SIGALRM, never holds up the tests, and is never judged by a clock
// in the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace kvx_test {

namespace fs = std::filesystem;

// The build and source folders, fixed when the tests are compiled.
fs::path build_dir();
fs::path source_dir();
// The dip program as built.
fs::path program_path();

// How a run is started. The defaults: korvandelix with no arguments, its
// answers in a file as standard input, standard output and error in files,
// signals at their defaults as a shell starts a command, two minutes.
struct RunSettings {
  std::optional<rlim_t> file_size{};      // RLIMIT_FSIZE (SIGXFSZ left at its default)
  const char* screen = nullptr;           // standard output: this path, else captured
  unsigned seconds = 120;                 // the hard limit of the run
  std::optional<rlim_t> address_space{};  // RLIMIT_AS
  std::vector<int> closed{};              // descriptors closed before the start
  std::size_t screen_read = 0;       // > 0: standard output is a pipe read this far, then closed
  const std::string* fd9 = nullptr;  // a pipe on descriptor 9 that delivers this text
  bool input_open = false;           // standard input a pipe, kept open until close_input()
  fs::path program{};                // empty: program_path(); a bare name is looked up in PATH
  std::vector<std::string> args{};
};

struct RunResult {
  int status = -1;  // exit status, or -1 when ended by a signal
  std::string out;  // standard output (unless it went to settings.screen)
  std::string err;
  int signal = 0;     // the signal that ended the run (SIGALRM: the time limit)
  long peak_kib = 0;  // peak resident memory of the run
  std::vector<std::string> lines() const;
};

// A started program. Destroying it while the program runs kills it.
class Running {
 public:
  Running(const fs::path& folder, const std::string& answers, const RunSettings& settings = {});
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void signal(int sig) const;
  // Sends the signals so that they are all pending at once when the program
  // next runs: it is stopped first (SIGSTOP, waited for in /proc) and
  // continued after them. False when it could not be seen stopped.
  bool signal_together(std::initializer_list<int> signals);
  // Ends standard input (when it is a pipe kept open).
  void close_input();
  // What the program has written to its captured standard output so far.
  std::string screen() const;
  // Waits, polling, until pred() holds; false when the program ended first
  // or `limit` passed.
  bool wait_until(const std::function<bool()>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Reads a screen pipe, waits for the end (bounded by the run's time limit)
  // and collects what the program wrote. A kept-open standard input stays
  // open: close_input() first where the program is to see its end.
  RunResult finish();

 private:
  bool reap(bool block);

  RunSettings settings_;
  fs::path in_, out_, err_;
  pid_t pid_ = -1;
  int input_ = -1;        // write end of a kept-open standard input
  int screen_pipe_ = -1;  // read end of a screen pipe
  bool ended_ = false;
  RunResult result_;
};

// True while the process is stopped (by SIGSTOP), from /proc.
bool is_stopped(pid_t pid);

// Runs the program to its end in folder with answers as standard input.
RunResult run_program(const fs::path& folder, const std::string& answers,
                      const RunSettings& settings = {});

// Replaces what depends on the machine or the clock by fixed marks: dates,
// times, the user, host, system and processor texts, elapsed and processor
// times, and the closing picture (chosen by the clock).
std::string masked(std::string text);

// Answers of a file-to-file run: Return at the head, input from the default
// file (korvan_in.txt), numerical format, output to the default file
// (korvan_out.txt).
inline const std::string kFileToFile = "\n1\n\n2\n1\n\n";

}  // namespace kvx_test
