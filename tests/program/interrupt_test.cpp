// Ctrl-C (SIGINT), SIGTERM, SIGHUP, SIGQUIT and the other signals whose
// default action ends a process, sent to a running program with its answers
// piped in: the run ends by that same signal (a shell shows 128 + n), the
// output file holds whole lines, in order, nothing missing before the last
// one, and the input file is unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::masked;
using kvx_test::read_file;
using kvx_test::Running;
using kvx_test::RunResult;
using kvx_test::Workdir;
using kvx_test::write_file;

// The program started in dir with a pipe as its standard input that stays
// open, so the program may wait for more answers; a hung run ends by the
// alarm of the runner after 30 seconds.
const kvx_test::RunSettings kPiped{.seconds = 30, .input_open = true};

using kvx_test::kFileToFile;

// Records converted without a warning or error frame (those wait for Return).
const char* const kRecords[] = {"16 90 50 0", "45 90 45 0", "30 0 60 90"};
constexpr std::size_t kRound = std::size(kRecords);

std::string input_file(std::size_t records) {
  std::string text = "'Long run'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n";
  for (std::size_t i = 0; i < records; ++i) (text += kRecords[i % kRound]) += '\n';
  return text;
}

// The lines of one round of the records, from a complete run.
std::vector<std::string> lines_of_a_round() {
  Workdir small;
  write_file(small / "korvan_in.txt", input_file(kRound));
  const RunResult complete = kvx_test::run_program(small, kFileToFile);
  EXPECT_EQ(complete.status, 0) << complete.err;
  EXPECT_EQ(complete.out.find("WARNING"), std::string::npos);
  return RunResult{0, masked(read_file(small / "korvan_out.txt")), ""}.lines();
}

constexpr std::size_t kRecordsInLongRun = 2'000'000;

// A long file run to a file, started in dir (whose input it writes once),
// ended by what `interrupt` does to it once the first block of results is
// in the file.
RunResult interrupted_run(const Workdir& dir, const std::function<void(Running&)>& interrupt) {
  if (!fs::exists(dir / "korvan_in.txt")) {
    write_file(dir / "korvan_in.txt", input_file(kRecordsInLongRun));
  }
  const fs::path out = dir / "korvan_out.txt";
  fs::remove(out);
  Running run(dir, kFileToFile, kPiped);
  EXPECT_TRUE(run.started());
  EXPECT_TRUE(run.wait_until([&] {
    std::error_code ec;
    return fs::file_size(out, ec) > 0 && !ec;
  })) << run.screen();
  interrupt(run);
  return run.finish();
}

// The output file of an interrupted run holds whole lines, in order, nothing
// missing before the last one; the run ended without its closing lines.
void expect_whole_lines_in_order(const Workdir& dir, const RunResult& end,
                                 const std::vector<std::string>& round) {
  ASSERT_EQ(round.size(), 2 + kRound);
  const std::string text = read_file(dir / "korvan_out.txt");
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
  EXPECT_EQ(end.out.find("Converted"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "core"));
}

TEST(Interrupt, ALongFileRunEndsByTheSignalWithWholeLinesInOrder) {
  const auto round = lines_of_a_round();
  Workdir dir;
  // Besides those of a terminal and a service manager: a timer, a user's
  // own signals, the processor-time limit (ulimit -t), a real-time signal.
  for (const int sig :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGPROF, SIGRTMIN}) {
    SCOPED_TRACE(::strsignal(sig));
    const RunResult end = interrupted_run(dir, [&](Running& run) { run.signal(sig); });
    EXPECT_EQ(end.status, -1) << end.out;
    EXPECT_EQ(end.signal, sig);
    expect_whole_lines_in_order(dir, end, round);
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input_file(kRecordsInLongRun))
        << "the input was changed";
  }
}

// The signals the system holds for the process, not yet taken (bit n - 1
// for signal n), from /proc; 0 once the process has ended.
std::uint64_t pending_signals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::uint64_t pending = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      pending |= std::stoull(line.substr(7), nullptr, 16);
    }
  }
  return pending;
}

std::uint64_t bit(int sig) { return std::uint64_t{1} << (sig - 1); }

// A second signal while the run ends by the first (a service manager sends
// SIGTERM and then SIGHUP; Ctrl-C and Ctrl-\ typed in one go) ends the
// process at once, yet the output file still ends with a whole line, and
// the status is that of the first signal taken. Sent back to back:
// - once the program has taken the first (no longer pending in /proc): the
//   second comes while the run ends in order, or just after;
// - both while the program is stopped, so both are pending when it goes on:
//   the system hands over the lower number first, and the second one ends
//   the run before any safe point is reached.
TEST(Interrupt, ASecondSignalEndsTheRunWithWholeLinesAndTheFirstSignalsStatus) {
  if (!fs::exists("/proc/self/status")) {
    GTEST_SKIP() << "no /proc to see when a signal has been taken";
  }
  const auto round = lines_of_a_round();
  Workdir dir;
  const struct {
    int first, second;
  } pairs[] = {{SIGTERM, SIGINT}, {SIGTERM, SIGHUP}, {SIGINT, SIGQUIT}};
  for (const auto& pair : pairs) {
    for (const bool together : {false, true}) {
      SCOPED_TRACE(std::string(::strsignal(pair.first)) + " + " + ::strsignal(pair.second) +
                   (together ? ", both pending at once" : ", the second after the first"));
      const RunResult end = interrupted_run(dir, [&](Running& run) {
        if (together) {
          ASSERT_TRUE(run.signal_together({pair.first, pair.second}));
          return;
        }
        run.signal(pair.first);
        while ((pending_signals(run.pid()) & bit(pair.first)) != 0) {
        }
        run.signal(pair.second);
      });
      EXPECT_EQ(end.status, -1) << end.out;
      EXPECT_EQ(end.signal, together ? std::min(pair.first, pair.second) : pair.first);
      expect_whole_lines_in_order(dir, end, round);
    }
  }
}

TEST(Interrupt, ASignalWhileAnInputFifoWaitsForItsWriterEndsTheRunAtOnce) {
  // The open of a FIFO waits until something opens its other end; a signal
  // then ends the run there, without a report of a failed open.
  Workdir dir;
  ASSERT_EQ(::mkfifo((dir / "in.fifo").c_str(), 0600), 0);
  Running run(dir, "\n1\nin.fifo\n", kPiped);
  ASSERT_TRUE(run.started());
  const std::string prompt = " File name [korvan_in.txt] (Return keeps it, - asks again):\n";
  ASSERT_TRUE(run.wait_until([&] { return run.screen().find(prompt) != std::string::npos; }))
      << run.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into the open
  run.signal(SIGTERM);
  const RunResult end = run.finish();
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_TRUE(end.out.ends_with(prompt)) << end.out;
}

TEST(Interrupt, CtrlCWhileWaitingForAnAnswerEndsTheRunBySIGINT) {
  Workdir dir;
  Running run(dir, "\n", kPiped);  // past the head; the input menu then waits
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_until([&] {
    return run.screen().find("Enter your choice") != std::string::npos;
  })) << run.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the read
  run.signal(SIGINT);
  const RunResult end = run.finish();
  EXPECT_EQ(end.status, -1) << end.out;
  EXPECT_EQ(end.signal, SIGINT);
  EXPECT_EQ(end.out.find("New value"), std::string::npos);
}

}  // namespace
