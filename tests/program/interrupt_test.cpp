// Ctrl-C (SIGINT), SIGTERM, SIGHUP and SIGQUIT sent to a running program with
// its answers piped in: the run ends by that same signal (a shell shows
// 128 + n), the output file holds whole lines, in order, nothing missing
// before the last one, and the input file is unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <string>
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
    Running run(dir, kFileToFile, kPiped);
    ASSERT_TRUE(run.started());
    // Once the first block of results is in the file, the signal.
    ASSERT_TRUE(run.wait_until([&] {
      std::error_code ec;
      return fs::file_size(out, ec) > 0 && !ec;
    })) << run.screen();
    run.signal(sig);
    const RunResult end = run.finish();
    EXPECT_EQ(end.status, -1) << end.out;
    EXPECT_EQ(end.signal, sig);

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
    EXPECT_EQ(end.out.find("Converted"), std::string::npos);
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input) << "the input was changed";
    EXPECT_FALSE(fs::exists(dir / "core"));
  }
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
