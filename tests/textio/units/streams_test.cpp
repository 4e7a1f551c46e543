// Standard output and standard error when they are not a terminal: lines are
// collected and written out before a read of the keyboard, before the other
// stream is written to, when the buffer is full and at the end; a failure of
// such a delayed write ends the program naming WRITE on its unit. Standard
// input that is not a terminal stays at its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "textio/units/units.h"

namespace kvx {
namespace {

std::vector<std::pair<int, std::string>> g_writes;  // (fd, bytes) of each write
int g_reads = 0;

ssize_t recording_write(int fd, const void* buf, std::size_t n) {
  g_writes.emplace_back(fd, std::string(static_cast<const char*>(buf), n));
  return static_cast<ssize_t>(n);
}
ssize_t full_write(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
ssize_t empty_read(int, void*, std::size_t) {
  ++g_reads;
  return 0;
}
// Whatever standard input is, the wait before a read ends at once.
int input_ready(pollfd*, nfds_t, const timespec*, const sigset_t*) { return 1; }

class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_unit_table();
    for (const int unit : {stderr_unit, keyboard_unit, screen_unit}) {
      treat_stream_as_terminal(unit, false);
    }
    g_writes.clear();
    g_reads = 0;
    system_calls().write = recording_write;
    system_calls().read = empty_read;
    system_calls().ppoll = input_ready;
  }
  void TearDown() override { reset_unit_table(); }
};

using Writes = std::vector<std::pair<int, std::string>>;

TEST_F(Streams, ScreenLinesWaitForTheNextKeyboardRead) {
  write_line(screen_unit, "first");
  write_line(screen_unit, "Enter data :");
  EXPECT_TRUE(g_writes.empty());
  std::string line;
  EXPECT_TRUE(read_line(keyboard_unit, line).is_end());
  EXPECT_EQ(g_writes, (Writes{{1, "first\nEnter data :\n"}}));
}

TEST_F(Streams, TheTwoStreamsKeepTheirOrder) {
  write_line(screen_unit, "a");
  write_line(screen_unit, "b");
  write_line(stderr_unit, "c");
  write_line(screen_unit, "d");
  close_all_units();
  EXPECT_EQ(g_writes, (Writes{{1, "a\nb\n"}, {2, "c\n"}, {1, "d\n"}}));
}

TEST_F(Streams, AFullBufferIsWrittenOut) {
  const std::string line(999, 'x');
  for (int i = 0; i < 100; ++i) write_line(screen_unit, line);
  ASSERT_EQ(g_writes.size(), 1u);
  EXPECT_EQ(g_writes[0].second.size(), 66 * 1000u);  // the first 64 KiB and more
  close_all_units();
  std::size_t total = 0;
  for (const auto& w : g_writes) total += w.second.size();
  EXPECT_EQ(total, 100 * 1000u);
}

TEST_F(Streams, OnATerminalEveryLineIsWrittenAtOnce) {
  treat_stream_as_terminal(screen_unit, true);
  write_line(screen_unit, "a");
  write_line(screen_unit, "b");
  EXPECT_EQ(g_writes, (Writes{{1, "a\n"}, {1, "b\n"}}));
}

TEST_F(Streams, InputThatEndedIsNotAskedAgain) {
  std::string line;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(read_line(keyboard_unit, line).is_end());
  EXPECT_EQ(g_reads, 1);
  // A terminal may deliver more after an end (a new line after Ctrl-D).
  treat_stream_as_terminal(keyboard_unit, true);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(read_line(keyboard_unit, line).is_end());
  EXPECT_EQ(g_reads, 3);
}

// Once the input has ended a read waits for nothing, so it does not write out
// what the screen holds: the lines stay collected (many warning frames read
// an ended standard input for their Return).
TEST_F(Streams, AReadOfEndedInputLeavesTheScreenCollected) {
  std::string line;
  write_line(screen_unit, "first");
  EXPECT_TRUE(read_line(keyboard_unit, line).is_end());
  EXPECT_EQ(g_writes, (Writes{{1, "first\n"}}));
  write_line(screen_unit, "frame");
  write_line(screen_unit, "===> HIT RETURN TO CONTINUE");
  EXPECT_TRUE(read_line(keyboard_unit, line).is_end());
  EXPECT_EQ(g_writes.size(), 1u);
  close_all_units();
  EXPECT_EQ(g_writes, (Writes{{1, "first\n"}, {1, "frame\n===> HIT RETURN TO CONTINUE\n"}}));
}

using StreamsDeathTest = Streams;

TEST_F(StreamsDeathTest, AFailedDelayedWriteEndsTheProgram) {
  EXPECT_EXIT(
      {
        system_calls().write = full_write;
        write_line(screen_unit, "prompt");
        std::string line;
        read_line(keyboard_unit, line);
      },
      ::testing::ExitedWithCode(255),
      "^\\? System Error:\n\\? No space left on device\n\\? WRITE\\(UNIT=6,\\.\\.\\.\n$");
  EXPECT_EXIT(
      {
        system_calls().write = full_write;
        write_line(screen_unit, "last line");
        end_program();
      },
      ::testing::ExitedWithCode(255), "WRITE\\(UNIT=6,");
}

}  // namespace
}  // namespace kvx
