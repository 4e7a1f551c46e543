// The program at a real terminal (a pseudo-terminal): line editing, history,
// path completion in the file chooser, Ctrl-D and Ctrl-C typed at a prompt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "run_program.h"
#include "textio/line_editor.h"

namespace {

using kvx_test::read_file;
using kvx_test::Workdir;
using kvx_test::write_file;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(20);  // per wait; a hung run fails

// The program started in dir with a pseudo-terminal as its standard input,
// output and error, and as its controlling terminal. Keys are typed into the
// terminal; what the program shows is collected. A run still going when the
// object dies is killed.
class TerminalRun {
 public:
  explicit TerminalRun(const Workdir& dir) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave_name = ::ptsname(master_);
    const winsize size{24, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    const std::string program = kvx_test::program_path().string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int slave = ::open(slave_name.c_str(), O_RDWR);
      if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::close(master_);
      if (slave > 2) ::close(slave);
      if (::chdir(dir.path().c_str()) != 0) _exit(127);
      ::setenv("TERM", "xterm", 1);  // the editor's key sequences, fixed
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && status_ == kRunning) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits until `text` appears on the screen after what earlier waits found;
  // false on time-out or when the program has ended first.
  bool wait_for(const std::string& text) {
    const auto deadline = Clock::now() + kTimeout;
    for (;;) {
      const auto at = screen_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (Clock::now() > deadline || !collect(deadline)) return false;
    }
  }

  // Types keys; waits a moment first so the editor has taken the terminal.
  void type(const std::string& keys) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    ASSERT_EQ(n, static_cast<ssize_t>(keys.size()));
  }

  // The exit status once the program has ended (-1 when killed by a signal,
  // -2 on time-out). The rest of the screen is collected on the way.
  int exit_status() {
    const auto deadline = Clock::now() + kTimeout;
    while (status_ == kRunning && Clock::now() < deadline) {
      if (!collect(deadline)) {
        int wstatus = 0;
        if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) {
          status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
          signal_ = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
    }
    return status_ == kRunning ? -2 : status_;
  }

  const std::string& screen() const { return screen_; }
  // The signal that ended the program (0: it exited); after exit_status().
  int signal() const { return signal_; }
  void send(int sig) const { ::kill(pid_, sig); }
  // Closes the terminal, as when its window is closed.
  void hang_up() {
    ::close(master_);
    master_ = -1;
  }

  // Echo and whole-line input on: no editor left the terminal in its mode.
  bool terminal_in_normal_mode() const {
    termios mode{};
    return ::tcgetattr(master_, &mode) == 0 &&
           (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

 private:
  static constexpr int kRunning = -100;

  // Adds what the terminal shows to screen_; false when nothing more can come
  // (the program closed the terminal) or the deadline passed.
  bool collect(Clock::time_point deadline) {
    if (master_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{master_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) < 0) {
      return false;
    }
    if ((p.revents & POLLIN) == 0) return (p.revents & (POLLHUP | POLLERR)) == 0;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    screen_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = kRunning;
  int signal_ = 0;
  std::string screen_;
  std::size_t seen_ = 0;
};

constexpr const char* kHitReturn = "HIT RETURN TO CONTINUE";
constexpr const char* kNewValue = "or return for default value";

std::string ends_of_lines(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

TEST(Terminal, TabCompletesTheInputFileNameAndASecondTabListsTheCandidates) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  Workdir dir;
  write_file(dir / "korvan_data_set_one.txt", "'Site one'\n'dipa1' 'x'\n16 90 50 0\n");
  write_file(dir / "korvan_data_set_two.txt", "'Site two'\n'dipa1' 'x'\n45 90 45 0\n");
  TerminalRun run(dir);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("1\r");  // input from a file
  ASSERT_TRUE(run.wait_for("File name [korvan_in.txt]")) << run.screen();
  // "korvan_d" completes to the common part; the second Tab lists both
  // files; "o" and Tab complete the first one.
  run.type("korvan_d\t");
  run.type("\t");
  ASSERT_TRUE(run.wait_for("korvan_data_set_two.txt")) << run.screen();
  run.type("o\t\r");
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("2\r");  // numerical
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("1\r");  // output to a file
  ASSERT_TRUE(run.wait_for("File name [korvan_out.txt]")) << run.screen();
  run.type("\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  const std::string screen = ends_of_lines(run.screen());
  EXPECT_NE(screen.find(" input  file korvan_data_set_one.txt closed\n"), std::string::npos)
      << screen;
  const std::string out = read_file(dir / "korvan_out.txt");
  EXPECT_EQ(out.rfind("'Site one'\tinput file = korvan_data_set_one.txt", 0), 0u) << out;
  EXPECT_NE(out.find("  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t \n"), std::string::npos);
}

TEST(Terminal, UpArrowBringsBackTheLastRecord) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  Workdir dir;
  TerminalRun run(dir);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  // Keyboard, default title, numerical, to the file out.txt.
  for (const char* answer : {"2\r", "\r", "2\r", "1\r"}) {
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type(answer);
  }
  ASSERT_TRUE(run.wait_for("File name [korvan_out.txt]")) << run.screen();
  run.type("out.txt\r");
  // Each record: Return keeps "no" to the question whether to end, then the
  // record. The second record is the first one brought back with up-arrow
  // (Left and Right on the way only move the cursor).
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("16\t90 50 0\r");  // Tab is a character here
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("\x1b[A\x1b[D\x1b[C\r");
  // A third record typed with a mistake corrected by Backspace and Ctrl-A.
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("90 45 0\x7f\x7f\x7f""5 0\x01""45 \r");
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("y\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  const auto lines = kvx_test::RunResult{0, read_file(dir / "out.txt"), ""}.lines();
  ASSERT_EQ(lines.size(), 5u) << read_file(dir / "out.txt");
  const std::string record = "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t ";
  EXPECT_EQ(lines[2], record);
  EXPECT_EQ(lines[3], record);
  EXPECT_EQ(lines[4], "  45.0\t  90.0\t  45.0\t   0.0\t 315.0\t  54.7\t ");
}

TEST(Terminal, CtrlDAtTheProgramHeadIsTheEndOfTheKeyboardInput) {
  Workdir dir;
  TerminalRun run(dir);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\x04");
  EXPECT_EQ(run.exit_status(), 255) << run.screen();
  const std::string screen = ends_of_lines(run.screen());
  EXPECT_NE(screen.find("? Attempt to read past end of file\n? READ(UNIT=5,...\n"),
            std::string::npos)
      << screen;
}

TEST(Terminal, CtrlCAtAPromptEndsTheRunBySIGINT) {
  // At a menu, and in the middle of a line being typed at the file chooser
  // (the output file chosen before is closed and kept).
  for (const bool in_chooser : {false, true}) {
    Workdir dir;
    TerminalRun run(dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
    run.type("\r");
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    if (in_chooser) {
      run.type("1\r");
      ASSERT_TRUE(run.wait_for("File name [korvan_in.txt]")) << run.screen();
      run.type("korvan");
      ASSERT_TRUE(run.wait_for("korvan")) << run.screen();
    }
    run.type("\x03");
    EXPECT_EQ(run.exit_status(), -1) << run.screen();
    EXPECT_EQ(run.signal(), SIGINT);
    EXPECT_TRUE(run.terminal_in_normal_mode());
  }
}

TEST(Terminal, SignalsInTheMiddleOfATypedLineLeaveTheTerminalInItsNormalMode) {
  // SIGTERM, SIGHUP and Ctrl-\ (SIGQUIT) while the editor holds the
  // terminal: the run ends by that signal, the terminal back in its mode.
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(sig));
    Workdir dir;
    TerminalRun run(dir);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
    run.type("\r");
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type("1");
    ASSERT_TRUE(run.wait_for("1")) << run.screen();
    if (sig == SIGQUIT) {
      run.type("\x1c");
    } else {
      run.send(sig);
    }
    EXPECT_EQ(run.exit_status(), -1) << run.screen();
    EXPECT_EQ(run.signal(), sig);
    EXPECT_TRUE(run.terminal_in_normal_mode());
  }
}

TEST(Terminal, AClosedTerminalLosesNoRecordTypedIntoAFile) {
  // Keyboard to a file: two records typed, then the terminal window is
  // closed while the program waits. The file holds the header and both
  // result lines, whole.
  Workdir dir;
  TerminalRun run(dir);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  for (const char* answer : {"2\r", "Site\r", "2\r", "1\r"}) {
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type(answer);
  }
  ASSERT_TRUE(run.wait_for("File name [korvan_out.txt]")) << run.screen();
  run.type("out.txt\r");
  for (const char* record : {"16 90 50 0\r", "45 90 45 0\r"}) {
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type("\r");
    ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
    run.type(record);
  }
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  // Each line is in the file as soon as it is complete.
  const auto lines = [&] { return kvx_test::RunResult{0, read_file(dir / "out.txt"), ""}.lines(); };
  EXPECT_EQ(lines().size(), 4u) << read_file(dir / "out.txt");
  run.hang_up();
  EXPECT_EQ(run.exit_status(), -1);
  EXPECT_EQ(run.signal(), SIGHUP);
  const std::string text = read_file(dir / "out.txt");
  ASSERT_EQ(lines().size(), 4u) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.rfind("'Site'\tinput file = keyboard", 0), 0u) << text;
  EXPECT_EQ(lines()[3], "  45.0\t  90.0\t  45.0\t   0.0\t 315.0\t  54.7\t ");
}

}  // namespace
