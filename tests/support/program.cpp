/*
 * Runs a program in a child process with its standard streams on files or pipes, and gathers its
 * exit status, signal, peak memory and output. The Running constructor starts the child; a test
 * may then signal it or wait for a condition before finish() collects the result. Waiting goes
 * through reap(), which records the ending once and sets ended_, and ended_ keeps later calls from
 * using a process id the system may have given away. The destructor kills a child that has not
 * been reaped.
 */
#include "support/program.h"

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/files.h"

namespace kvx_test {

fs::path build_dir() { return KVX_BUILD_DIR; }
fs::path source_dir() { return KVX_SOURCE_DIR; }
fs::path program_path() { return build_dir() / "korvandelix"; }

std::vector<std::string> RunResult::lines() const { return split_lines(out); }

Running::Running(const fs::path& folder, const std::string& answers, const RunSettings& settings)
    : settings_(settings),
      in_(fs::absolute(folder) / ".stdin"),
      out_(fs::absolute(folder) / ".stdout"),
      err_(fs::absolute(folder) / ".stderr") {
  if (settings_.program.empty()) settings_.program = program_path();
  if (!settings_.input_open) write_file(in_, answers);
  const fs::path screen = settings_.screen != nullptr ? fs::path(settings_.screen) : out_;

  // Everything the child needs is made before the fork: between the fork and
  // the start of the program it only makes system calls.
  std::vector<std::string> words{settings_.program.string()};
  words.insert(words.end(), settings_.args.begin(), settings_.args.end());
  // The pointers refer to the strings in words, which must not change or move until the program is
  // started.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string dir = fs::absolute(folder).string();

  int input_pipe[2] = {-1, -1};
  if (settings_.input_open && ::pipe(input_pipe) != 0) return;
  int screen_pipe[2] = {-1, -1};
  if (settings_.screen_read > 0 && ::pipe(screen_pipe) != 0) return;
  int fd9_pipe[2] = {-1, -1};
  if (settings_.fd9 != nullptr) {
    if (::pipe(fd9_pipe) != 0) return;
    const auto n = static_cast<ssize_t>(settings_.fd9->size());  // fits in the pipe's buffer
    if (::write(fd9_pipe[1], settings_.fd9->data(), settings_.fd9->size()) != n) return;
    ::close(fd9_pipe[1]);
  }

  pid_ = ::fork();
  if (pid_ == 0) {
    // Setup failures in the child end with 127, the status a shell gives for a command it cannot
    // find. _exit leaves the test process's buffers and exit handlers, copied by the fork, alone.
    if (::chdir(dir.c_str()) != 0) _exit(127);
    const int fd_in = input_pipe[0] >= 0 ? input_pipe[0] : ::open(in_.c_str(), O_RDONLY);
    const int fd_out = screen_pipe[1] >= 0
                           ? screen_pipe[1]
                           : ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(127);
    ::dup2(fd_in, 0);
    ::dup2(fd_out, 1);
    ::dup2(fd_err, 2);
    if (fd9_pipe[0] >= 0) ::dup2(fd9_pipe[0], 9);
    // The child must not keep the write end of its own input pipe, or it would never see the end
    // of its input. Descriptors 0 to 2 and 9 are spared because they may already be the ones the
    // program is to use.
    for (const int fd : {fd_in, fd_out, fd_err, input_pipe[1], screen_pipe[0], fd9_pipe[0]}) {
      if (fd > 2 && fd != 9) ::close(fd);
    }
    // This comes after the dup2 calls, so a test can start the program with even a standard stream
    // closed.
    for (const int fd : settings_.closed) ::close(fd);
    // Signals at their defaults and none blocked, as a shell starts a command.
    for (const int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM}) {
      ::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (settings_.file_size) {
      const rlimit limit{*settings_.file_size, *settings_.file_size};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (settings_.address_space) {
      const rlimit limit{*settings_.address_space, *settings_.address_space};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    ::alarm(settings_.seconds);
    ::execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent drops the child's ends: while it held the screen pipe's write end, finish() could
  // wait forever for the end of the output.
  for (const int fd : {input_pipe[0], screen_pipe[1], fd9_pipe[0]}) {
    if (fd >= 0) ::close(fd);
  }
  input_ = input_pipe[1];
  screen_pipe_ = screen_pipe[0];
  if (pid_ < 0) {
    close_input();
    return;
  }
  if (input_ >= 0) {
    // A pipe holds 64 KiB: longer answers are read while they are written.
    std::size_t done = 0;
    // A write may take only part of the text, so the loop goes on from what was accepted. After
    // the last answer the pipe stays open, and the program sees no end of input until
    // close_input().
    while (done < answers.size()) {
      const ssize_t n = ::write(input_, answers.data() + done, answers.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (done < answers.size()) close_input();
  }
}

Running::~Running() {
  close_input();
  if (screen_pipe_ >= 0) ::close(screen_pipe_);
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  for (const fs::path* file : {&in_, &out_, &err_}) fs::remove(*file, ec);
}

void Running::signal(int sig) const {
  if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

bool Running::signal_together(std::initializer_list<int> signals) {
  // While the program is stopped the signals stay pending, so they are all there when SIGCONT lets
  // it run again. Without the wait for the stopped state, it could handle the first before the
  // second was sent.
  signal(SIGSTOP);
  if (!wait_until([&] { return is_stopped(pid_); })) return false;
  for (const int sig : signals) signal(sig);
  signal(SIGCONT);
  return true;
}

bool is_stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The state letter follows the command name, which stands in parentheses and may contain some
  // itself, so the last one counts: in "12 (a) b) T 1" the T is two places after it.
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

void Running::close_input() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

std::string Running::screen() const {
  return read_file(settings_.screen != nullptr ? fs::path(settings_.screen) : out_);
}

bool Running::reap(bool block) {
  // True means there is nothing left to wait for, which includes a child that was never started.
  if (ended_ || pid_ <= 0) return true;
  int wstatus = 0;
  rusage usage{};
  // wait4 gives the resource usage of this one child; on Linux ru_maxrss is in KiB.
  const pid_t got = ::wait4(pid_, &wstatus, block ? 0 : WNOHANG, &usage);
  if (got != pid_) return false;
  ended_ = true;
  result_.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result_.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  result_.peak_kib = usage.ru_maxrss;
  return true;
}

bool Running::wait_until(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested first, so one that already holds succeeds even if the program has
  // ended.
  while (!pred()) {
    if (reap(false) || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

RunResult Running::finish() {
  if (screen_pipe_ >= 0) {
    std::string got(settings_.screen_read, '\0');
    std::size_t have = 0;
    // Reads until screen_read bytes have come or the output ends; a shorter output is kept as it
    // is.
    while (have < got.size()) {
      const ssize_t n = ::read(screen_pipe_, got.data() + have, got.size() - have);
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
    }
    result_.out = got.substr(0, have);
    ::close(screen_pipe_);  // the reader quits
    screen_pipe_ = -1;
  }
  if (pid_ <= 0) return result_;
  // The alarm ends a hung program; should it be caught or ignored, the run
  // is killed a little later.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(settings_.seconds + 10);
  // The pause doubles from 200 microseconds up to 20 milliseconds, reached at the eighth wait, so
  // short runs are noticed quickly and long ones cost little polling.
  auto pause = std::chrono::microseconds(200);
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      reap(true);
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
  if (settings_.screen == nullptr && settings_.screen_read == 0) result_.out = read_file(out_);
  result_.err = read_file(err_);
  return result_;
}

RunResult run_program(const fs::path& folder, const std::string& answers,
                      const RunSettings& settings) {
  Running run(folder, answers, settings);
  return run.finish();
}

std::string masked(std::string text) {
  struct Rule {
    std::regex pattern;
    const char* with;
  };
  // The patterns are compiled once and applied in order, each to the result of the one before.
  // They replace what differs between runs or machines: "Run on 2026-12-16 at 10:00:00" becomes
  // "Run on YYYY-MM-DD at HH:MM:SS".
  static const Rule rules[] = {
      {std::regex(R"((Starting on |ON |Run on )\d{4}-\d\d-\d\d( at | AT )\d\d:\d\d:\d\d)"),
       "$1YYYY-MM-DD$2HH:MM:SS"},
      {std::regex(R"(@( +)(User:|Host:|System:|CPU:) .*@)"), "@$1$2 ...@"},
      {std::regex(R"((korvandelix_5\.1   ).*(   Run on))"), "$1SYSTEM$2"},
      // The picture: everything between the tail's dashed line and its last full line.
      {std::regex(R"((CPU TIME[^\n]*\n @-{48}@\n)[\s\S]*( @{50}\n)$)"), "$1 PICTURE\n$2"},
      {std::regex(R"((ELAPSED TIME =|CPU TIME     =) +[0-9.*]+ (seconds|minutes|hours  ))"),
       "$1 TIME"},
  };
  for (const Rule& rule : rules) text = std::regex_replace(text, rule.pattern, rule.with);
  return text;
}

}  // namespace kvx_test
