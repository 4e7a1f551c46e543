// Ctrl-C (SIGINT), SIGTERM, SIGHUP and SIGQUIT sent to a running program with
// its answers piped in: the run ends by that same signal (a shell shows
// 128 + n), the output file holds whole lines, in order, nothing missing
// before the last one, and the input file is unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::masked;
using kvx_test::read_file;
using kvx_test::RunResult;
using kvx_test::Workdir;
using kvx_test::write_file;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(30);

// The program started in dir with a pipe as its standard input, standard
// output and error going to files in dir. The pipe stays open until
// close_input, so the program may wait for more answers. A run still going
// when the object dies is killed.
class PipedRun {
 public:
  PipedRun(const Workdir& dir, const std::string& answers) : out_(dir / ".stdout") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string program = kvx_test::program_path().string();
    const fs::path err = dir / ".stderr";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.path().c_str()) != 0) _exit(127);
      const int fd_out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int fd_err = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fds[0], 0);
      ::dup2(fd_out, 1);
      ::dup2(fd_err, 2);
      ::close(fds[0]);
      ::close(fds[1]);
      // Signals as an interactive shell leaves them for its commands.
      for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
      ::alarm(120);  // the hard limit of the run
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[0]);
    input_ = fds[1];
    if (::write(input_, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
      close_input();
    }
  }
  ~PipedRun() {
    close_input();
    if (pid_ > 0 && status_ == kRunning) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  bool started() const { return pid_ > 0; }
  void interrupt(int sig = SIGINT) const { ::kill(pid_, sig); }
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  std::string screen() const { return read_file(out_); }
  // The signal that ended the run (0: it exited); after exit_status().
  int signal() const { return signal_; }

  // The exit status (-1 when ended by a signal, -2 on time-out).
  int exit_status() {
    const auto deadline = Clock::now() + kTimeout;
    while (status_ == kRunning && Clock::now() < deadline) {
      int wstatus = 0;
      if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        signal_ = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return status_ == kRunning ? -2 : status_;
  }

  // Waits until pred() holds; false on time-out or when the program ended.
  template <class Pred>
  bool wait_until(Pred pred) {
    const auto deadline = Clock::now() + kTimeout;
    while (!pred()) {
      if (Clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) != 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  static constexpr int kRunning = -100;
  int signal_ = 0;
  fs::path out_;
  pid_t pid_ = -1;
  int input_ = -1;
  int status_ = kRunning;
};

// Answers of a file-to-file run: Return at the head, input from the default
// file, numerical format, output to the default file.
const std::string kFileToFile = "\n1\n\n2\n1\n\n";

// Records converted without a warning or error frame (those wait for Return).
const char* const kRecords[] = {"16 90 50 0", "45 90 45 0", "30 0 60 90"};
constexpr std::size_t kRound = std::size(kRecords);

std::string input_file(std::size_t records) {
  std::string text = "'Long run'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n";
  for (std::size_t i = 0; i < records; ++i) (text += kRecords[i % kRound]) += '\n';
  return text;
}

TEST(Interrupt, ALongFileRunEndsByTheSignalWithWholeLinesInOrder) {
  // The lines of one round of the records, from a complete run.
  Workdir small;
  write_file(small / "korvan_in.txt", input_file(kRound));
  const RunResult complete = kvx_test::run_program(small, kFileToFile);
  ASSERT_EQ(complete.status, 0) << complete.err;
  const auto round = RunResult{0, masked(read_file(small / "korvan_out.txt")), ""}.lines();
  ASSERT_EQ(round.size(), 2 + kRound);
  ASSERT_EQ(complete.out.find("WARNING"), std::string::npos);

  constexpr std::size_t kRecordsInLongRun = 2'000'000;
  Workdir dir;
  const std::string input = input_file(kRecordsInLongRun);
  write_file(dir / "korvan_in.txt", input);
  const fs::path out = dir / "korvan_out.txt";
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(sig));
    fs::remove(out);
    PipedRun run(dir, kFileToFile);
    ASSERT_TRUE(run.started());
    // Once the first block of results is in the file, the signal.
    ASSERT_TRUE(run.wait_until([&] {
      std::error_code ec;
      return fs::file_size(out, ec) > 0 && !ec;
    })) << run.screen();
    run.interrupt(sig);
    EXPECT_EQ(run.exit_status(), -1) << run.screen();
    EXPECT_EQ(run.signal(), sig);

    const std::string text = read_file(out);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is cut";
    const auto lines = RunResult{0, masked(text), ""}.lines();
    ASSERT_GT(lines.size(), 2u);
    EXPECT_LT(lines.size(), kRecordsInLongRun + 2) << "the run was not interrupted";
    EXPECT_EQ(lines[0], round[0]);
    EXPECT_EQ(lines[1], round[1]);
    for (std::size_t i = 2; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i], round[2 + (i - 2) % kRound]) << "line " << i + 1;
    }
    // The run ended without its closing lines or tail.
    EXPECT_EQ(run.screen().find("Converted"), std::string::npos);
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input) << "the input was changed";
    EXPECT_FALSE(fs::exists(dir / "core"));
  }
}

TEST(Interrupt, CtrlCWhileWaitingForAnAnswerEndsTheRunBySIGINT) {
  Workdir dir;
  PipedRun run(dir, "\n");  // past the head; the input menu then waits
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_until([&] {
    return run.screen().find("Enter your choice") != std::string::npos;
  })) << run.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the read
  run.interrupt();
  EXPECT_EQ(run.exit_status(), -1) << run.screen();
  EXPECT_EQ(run.signal(), SIGINT);
  EXPECT_EQ(run.screen().find("New value"), std::string::npos);
}

}  // namespace
