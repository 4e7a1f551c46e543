// Ctrl-C: the flag set by the handler, and the end of the run at the next
// whole line with the files written out and closed, by the same signal.
#include "textio/terminal/interrupt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "support/files.h"
#include "textio/units/units.h"

namespace {

namespace fs = std::filesystem;

using kvx_test::read_file;

class Interrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.path();
    kvx::reset_unit_table();
  }
  void TearDown() override { kvx::reset_unit_table(); }
  kvx_test::ScratchDir scratch_{"kvx-interrupt"};
  fs::path dir_;
};

TEST_F(Interrupt, NothingHappensWithoutASignal) {
  // The handler alone changes nothing: lines are written, the run goes on.
  EXPECT_EXIT(
      {
        kvx::install_interrupt_handler();
        kvx::connect_unit_to_capture(30);
        kvx::write_line(30, "a line");
        kvx::end_if_interrupted();
        std::exit(kvx::interrupt_requested() ? 1 : 7);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(Interrupt, EndsAtTheNextWholeLineWithTheFileWrittenOut) {
  const fs::path out = dir_ / "out.txt";
  // Lines that stay in the file unit's buffer until the end; the signal comes
  // between two lines; the line written after it is whole in the file, and
  // nothing after it is reached.
  EXPECT_EXIT(
      {
        kvx::install_interrupt_handler();
        if (!kvx::open_unit(26, out.string(), "new").ok()) std::exit(2);
        kvx::write_line(26, "header");
        for (int i = 0; i < 1000; ++i) kvx::write_line(26, "line " + std::to_string(i));
        ::raise(SIGINT);  // the handler only notes it
        if (!kvx::interrupt_requested()) std::exit(3);
        kvx::write_line(26, "the last whole line");
        kvx::write_line(26, "never written");
        std::exit(4);
      },
      ::testing::KilledBySignal(SIGINT), "");
  std::string expected = "header\n";
  for (int i = 0; i < 1000; ++i) expected += "line " + std::to_string(i) + "\n";
  expected += "the last whole line\n";
  EXPECT_EQ(read_file(out), expected);
}

// Makes the signal come while the keyboard is waited for.
void signal_during_the_wait() {
  struct sigaction raise_int {};
  raise_int.sa_handler = [](int) { ::raise(SIGINT); };
  ::sigaction(SIGALRM, &raise_int, nullptr);
  ::alarm(1);
}

// Makes the signal come after the last look at the record and before the
// wait begins: the stand-in for ppoll raises it, then waits. Were it seen
// only by the look before, the wait would go on until input came: here
// never, so the alarm would end the child instead.
void signal_just_before_the_wait() {
  kvx::system_calls().ppoll = [](pollfd* p, nfds_t n, const timespec* t, const sigset_t* m) {
    ::raise(SIGTERM);
    return ::ppoll(p, n, t, m);
  };
  ::signal(SIGALRM, SIG_DFL);
  ::alarm(5);
}

TEST_F(Interrupt, EndsAWaitForTheKeyboard) {
  // The keyboard is a pipe that never delivers a line; the signal ends the
  // wait, and the file's lines before it were written.
  const struct {
    const char* when;
    void (*arrange)();
    int sig;
  } cases[] = {{"during the wait", signal_during_the_wait, SIGINT},
               {"just before the wait", signal_just_before_the_wait, SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const fs::path out = dir_ / (std::string(c.when) + ".txt");
    EXPECT_EXIT(
        {
          int fds[2];
          if (::pipe(fds) != 0) std::exit(2);
          ::dup2(fds[0], STDIN_FILENO);
          kvx::reset_unit_table();
          kvx::install_interrupt_handler();
          if (!kvx::open_unit(26, out.string(), "new").ok()) std::exit(2);
          kvx::write_line(26, "before the wait");
          c.arrange();
          std::string line;
          kvx::read_line(kvx::keyboard_unit, line);
          std::exit(3);
        },
        ::testing::KilledBySignal(c.sig), "");
    EXPECT_EQ(read_file(out), "before the wait\n");
  }
}

TEST_F(Interrupt, ASecondSignalCutsTheFileBackToItsWholeLinesAndEndsByTheFirst) {
  // Lines of 10 characters: the first block of 8192 bytes goes to the file
  // with a line cut at its end, the rest stays in the buffer. Then SIGTERM
  // and SIGINT: the second ends the process from its handler, before any
  // safe point. The file keeps the whole lines of that block:
  // - raised after the block was written (the unit knows where its whole
  //   lines end);
  // - raised inside the write of the block, after the bytes are in the file
  //   but before the unit has noted them: the handler finds their last line
  //   feed itself.
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "line " + std::to_string(1000 + i) + "\n";
  const std::string block = lines.substr(0, kvx::file_buffer_size);
  const std::string whole = block.substr(0, block.rfind('\n') + 1);
  for (const bool inside_the_write : {false, true}) {
    SCOPED_TRACE(inside_the_write ? "inside the write" : "after the write");
    const fs::path out = dir_ / (inside_the_write ? "inside.txt" : "after.txt");
    EXPECT_EXIT(
        {
          kvx::install_interrupt_handler();
          if (!kvx::open_unit(26, out.string(), "new").ok()) std::exit(2);
          if (inside_the_write) {
            kvx::system_calls().write = [](int fd, const void* buf, std::size_t n) -> ssize_t {
              const ssize_t done = ::write(fd, buf, n);
              ::raise(SIGTERM);
              ::raise(SIGINT);
              return done;
            };
          }
          std::size_t at = 0;
          for (std::size_t lf; (lf = lines.find('\n', at)) != std::string::npos; at = lf + 1) {
            kvx::write_line(26, std::string_view(lines).substr(at, lf - at));
            if (at > kvx::file_buffer_size) {
              ::raise(SIGTERM);
              ::raise(SIGINT);
            }
          }
          std::exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(read_file(out), whole);
  }
}

// The file registered for removal goes at every abnormal end: by a signal
// at the run's end by it, on an unhandled outcome, when memory runs out;
// one that is kept, or that the run renamed, stays.
TEST_F(Interrupt, ARegisteredFileIsRemovedByEveryAbnormalEnd) {
  const fs::path temp = dir_ / ".kvx-temp";
  const auto registered = [&] {
    kvx_test::write_file(temp, "part of the results\n");
    if (!kvx::remove_file_at_abnormal_end(temp.c_str())) std::_Exit(3);
  };
  EXPECT_EXIT(
      {
        kvx::install_interrupt_handler();
        registered();
        ::raise(SIGTERM);
        kvx::end_if_interrupted();
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EXIT(
      {
        registered();
        kvx::fail_unhandled(kvx::IoStatus::failed(EIO), kvx::Stmt::write, 26);
      },
      ::testing::ExitedWithCode(255), "Input/output error");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EXIT(
      {
        registered();
        kvx::fail_out_of_memory();
      },
      ::testing::ExitedWithCode(255), "Cannot allocate memory");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EXIT(
      {
        registered();
        kvx::keep_file_at_abnormal_end();
        kvx::fail_out_of_memory();
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_FALSE(kvx::remove_file_at_abnormal_end(std::string(PATH_MAX, 'x').c_str()));
}

}  // namespace
