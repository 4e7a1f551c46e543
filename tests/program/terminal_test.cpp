// The program at a real terminal (a pseudo-terminal): line editing, history,
// path completion in the file chooser, Ctrl-D and Ctrl-C typed at a prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_program.h"
#include "textio/line_editor.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::read_file;
using kvx_test::Workdir;
using kvx_test::write_file;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(20);  // per wait; a hung run fails

// The program started in dir with a pseudo-terminal as its standard input,
// output and error, and as its controlling terminal. Keys are typed into the
// terminal; what the program shows is collected. A run still going when the
// object dies is killed.
//
// With job control, a small stand-in for the shell leads the terminal's
// session and starts the program in a process group of its own, the
// terminal's foreground group, so that Ctrl-Z really stops it (a stop
// signal is discarded in a group that no shell could continue).
//
// The terminal is `columns` wide. With core files allowed, the program
// starts with the highest core size limit the machine permits (as after
// "ulimit -c unlimited").
class TerminalRun {
 public:
  enum class Jobs { none, controlled };
  enum class Cores { default_limit, allowed };

  explicit TerminalRun(const Workdir& dir, Jobs jobs = Jobs::none, unsigned short columns = 80,
                       Cores cores = Cores::default_limit) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave_name = ::ptsname(master_);
    const winsize size{24, columns, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    const std::string program = kvx_test::program_path().string();
    int report[2] = {-1, -1};  // the program's process id, from the stand-in shell
    if (jobs == Jobs::controlled && ::pipe(report) != 0) return;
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
      if (cores == Cores::allowed) {
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        if (::setrlimit(RLIMIT_CORE, &core) != 0) _exit(126);
      }
      if (jobs == Jobs::controlled) {
        ::signal(SIGTTOU, SIG_IGN);  // the stand-in hands the terminal on
        const pid_t child = ::fork();
        if (child == 0) {
          ::setpgid(0, 0);
          ::tcsetpgrp(0, ::getpid());
          ::signal(SIGTTOU, SIG_DFL);
          ::close(report[0]);
          ::close(report[1]);
          ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
          _exit(127);
        }
        ::setpgid(child, child);
        ::tcsetpgrp(0, child);
        ::close(report[0]);
        if (::write(report[1], &child, sizeof child) != sizeof child) _exit(126);
        ::close(report[1]);
        int wstatus = 0;
        while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 125);
      }
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    program_pid_ = pid_;
    if (jobs == Jobs::controlled) {
      ::close(report[1]);
      if (::read(report[0], &program_pid_, sizeof program_pid_) != sizeof program_pid_) {
        program_pid_ = -1;
      }
      ::close(report[0]);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && status_ == kRunning) {
      if (program_pid_ > 0 && program_pid_ != pid_) ::kill(program_pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool started() const { return pid_ > 0 && program_pid_ > 0; }

  // The program's own process (under job control not the stand-in shell).
  pid_t program_pid() const { return program_pid_; }

  // Waits until the program is stopped (state T in /proc); false on time-out.
  bool wait_until_stopped() const {
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(program_pid_) + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const auto close = text.rfind(')');
      if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T') {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // A new window size; the terminal sends SIGWINCH to the program.
  void resize(unsigned short columns) {
    const winsize size{24, columns, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

  // Everything shown since the last wait found its text.
  std::string unseen() const { return screen_.substr(seen_); }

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
          core_dumped_ = WIFSIGNALED(wstatus) && WCOREDUMP(wstatus);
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
  // True when the system wrote a core file of the program (wherever the
  // machine sends core files); after exit_status().
  bool core_dumped() const { return core_dumped_; }
  void send(int sig) const { ::kill(pid_, sig); }
  // Closes the terminal, as when its window is closed.
  void hang_up() {
    ::close(master_);
    master_ = -1;
  }

  // Echo and whole-line input on: no editor left the terminal in its mode.
  bool terminal_in_normal_mode() const {
    termios mode{};
    return ::tcgetattr(master_, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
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
  pid_t program_pid_ = -1;
  int status_ = kRunning;
  int signal_ = 0;
  bool core_dumped_ = false;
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
  run.type(
      "90 45 0\x7f\x7f\x7f"
      "5 0\x01"
      "45 \r");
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
  // terminal: the run ends by that signal, the terminal back in its mode,
  // and no core file is written, though the limit allows one.
  rlimit core{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
  if (core.rlim_max == 0) GTEST_SKIP() << "the machine allows no core files (hard limit 0)";
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(sig));
    Workdir dir;
    TerminalRun run(dir, TerminalRun::Jobs::none, 80, TerminalRun::Cores::allowed);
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
    // The machine may send core files elsewhere (a pipe in core_pattern):
    // the status tells whether one was written; the folder is looked at too.
    EXPECT_FALSE(run.core_dumped());
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
    }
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

// Runs up to the file chooser of the input file.
void start_to_input_chooser(TerminalRun& run) {
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("1\r");  // input from a file
  ASSERT_TRUE(run.wait_for("File name [korvan_in.txt]")) << run.screen();
}

// Keyboard input, default title, numerical format, results on the screen:
// up to the first "End input and exit".
void start_keyboard_to_screen(TerminalRun& run) {
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  for (const char* answer : {"2\r", "\r", "2\r", "2\r"}) {
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type(answer);
  }
  ASSERT_TRUE(run.wait_for("End input and exit ?")) << run.screen();
}

// The whole typed answer is the path being completed: blanks, brackets,
// quotes and "=" in names complete like any other character.
TEST(Terminal, TabCompletesNamesWithBlanksBracketsAndQuotes) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  const struct {
    const char* keys;
    const char* opened;
  } cases[] = {
      {"field notes/s\t", "site a.txt"},
      {"data/quarry n\t", "quarry north.txt"},  // not "quarry south.txt"
      {"cliff (\to\t", "o'brien=2.txt"},        // the folder "cliff (east)/"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Workdir dir;
    const std::string record = "'Site'\n'dipa1' 'x'\n16 90 50 0\n";
    fs::create_directories(dir / "field notes");
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "cliff (east)");
    write_file(dir / "field notes/site a.txt", record);
    write_file(dir / "data/quarry north.txt", record);
    write_file(dir / "data/quarry south.txt", record);
    write_file(dir / "cliff (east)/o'brien=2.txt", record);
    TerminalRun run(dir);
    start_to_input_chooser(run);
    run.type(c.keys);
    run.type("\r");
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type("2\r");  // numerical
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type("2\r");  // to the screen
    EXPECT_EQ(run.exit_status(), 0) << run.screen();
    const std::string screen = ends_of_lines(run.screen());
    EXPECT_EQ(screen.find("COULD NOT OPEN"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string(" input  file ") + c.opened + " closed\n"), std::string::npos)
        << screen;
  }
}

// Up-arrow brings back a line of the same kind of question: the answer "n"
// at "End input and exit", the record at "Enter data".
TEST(Terminal, EachKindOfQuestionKeepsItsOwnHistory) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  Workdir dir;
  TerminalRun run(dir);
  start_keyboard_to_screen(run);
  run.type("n\r");
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("16 90 50 0\r");
  ASSERT_TRUE(run.wait_for("End input and exit ?")) << run.screen();
  run.type("\x1b[A\r");  // "n" again: a record here would answer Yes
  ASSERT_TRUE(run.wait_for("New value =  No")) << run.screen();
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("\x1b[A\r");  // the record, at the first up-arrow
  ASSERT_TRUE(run.wait_for("End input and exit ?")) << run.screen();
  run.type("y\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  const std::string screen = ends_of_lines(run.screen());
  EXPECT_NE(screen.find(" Read          2 DATA\n Converted     2 DATA\n"), std::string::npos)
      << screen;
}

// Ctrl-Z in the middle of a record: the terminal is back in its normal mode
// while the program is stopped; on SIGCONT the question and the partial line
// are drawn again and editing goes on where it was. A new window size
// redraws the line too.
TEST(Terminal, StopAndContinueWhileALineIsTypedRedrawsIt) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  Workdir dir;
  TerminalRun run(dir, TerminalRun::Jobs::controlled);
  start_keyboard_to_screen(run);
  run.type("\r");
  ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
  run.type("16 90 0");
  ASSERT_TRUE(run.wait_for("0")) << run.screen();
  run.type("\x02");  // the cursor back over the 0
  run.type("\x1a");  // Ctrl-Z (the terminal drops keys not yet read)
  ASSERT_TRUE(run.wait_until_stopped()) << run.screen();
  EXPECT_TRUE(run.terminal_in_normal_mode());
  ASSERT_EQ(::kill(run.program_pid(), SIGCONT), 0);
  ASSERT_TRUE(run.wait_for(" Enter data :")) << run.screen();
  ASSERT_TRUE(run.wait_for("16 90 0")) << run.screen();
  run.type("50 ");  // typed before the 0
  ASSERT_TRUE(run.wait_for("50")) << run.screen();
  ASSERT_TRUE(run.wait_for(" 0")) << run.screen();  // the blank is in: the keys are all taken
  run.resize(40);
  ASSERT_TRUE(run.wait_for("16 90 50 0")) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("End input and exit ?")) << run.screen();
  // The question shows just before the editor takes the terminal again.
  const auto deadline = Clock::now() + kTimeout;
  while (run.terminal_in_normal_mode() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(run.terminal_in_normal_mode()) << "the editor's mode is back";
  run.type("y\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  const std::string screen = ends_of_lines(run.screen());
  EXPECT_NE(screen.find("  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t \n"), std::string::npos)
      << screen;
}

// A line left by Ctrl-C or Ctrl-D is ended before anything else is shown:
// Ctrl-C ends the run (the shell's prompt then starts on a line of its own),
// Ctrl-D on the emptied line ends the keyboard input (the closing follows).
// Without the editor the terminal itself echoes the line and "^C".
TEST(Terminal, CtrlCOrCtrlDInALineEndsTheLineFirst) {
  const struct {
    const char* keys;
    int status;
    int signal;
  } cases[] = {{"\x03", -1, SIGINT}, {"\x15\x04", 0, 0}};  // Ctrl-C; Ctrl-U, Ctrl-D
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.status == 0 && !kvx::line_editing_available()) continue;
    Workdir dir;
    TerminalRun run(dir);
    start_keyboard_to_screen(run);
    run.type("\r");
    ASSERT_TRUE(run.wait_for("Enter data :")) << run.screen();
    run.type("16 E 5");
    ASSERT_TRUE(run.wait_for("16 E 5")) << run.screen();
    run.type(c.keys);
    EXPECT_EQ(run.exit_status(), c.status) << run.screen();
    EXPECT_EQ(run.signal(), c.signal);
    const std::string rest = run.unseen();
    if (c.signal == SIGINT) {
      EXPECT_TRUE(rest.ends_with("\r\n")) << rest;
    } else {
      const auto closing = rest.find(" @@@@@@@@@@");
      ASSERT_NE(closing, std::string::npos) << rest;
      EXPECT_TRUE(rest.substr(0, closing).ends_with("\r\n")) << rest;
    }
  }
}

// The writing end of a named pipe that the program reads as its input file,
// so that a test decides how long the records take to come. The open waits
// for the program to open its end.
class SlowInput {
 public:
  explicit SlowInput(const fs::path& fifo) {
    const auto deadline = Clock::now() + kTimeout;
    while (fd_ < 0 && Clock::now() < deadline) {
      fd_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, 0);
  }
  ~SlowInput() {
    if (fd_ >= 0) ::close(fd_);
  }
  SlowInput(const SlowInput&) = delete;
  SlowInput& operator=(const SlowInput&) = delete;

  bool opened() const { return fd_ >= 0; }
  void send(const std::string& text) {
    ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // 15 batches of 1000 records, one every 100 ms (a run of at least 1.5 s),
  // then a line that cannot be read, which ends the records.
  void send_records() {
    std::string batch;
    for (int i = 0; i < 1000; ++i) batch += "16 90 50 0\n";
    for (int i = 0; i < 15; ++i) {
      send(batch);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    send("x y z w\n");
  }

 private:
  int fd_ = -1;
};

constexpr const char* kSlowHeader = "'Slow site'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n";

// What a terminal shows at the end, line by line, from what was written to
// it: a carriage return goes back to the start of the line, other
// characters overwrite what stands there; escape sequences are left out.
std::vector<std::string> final_screen(const std::string& written) {
  std::vector<std::string> lines(1);
  std::size_t row = 0, col = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      if (++row == lines.size()) lines.emplace_back();
    } else if (c == '\x1b') {
      if (i + 1 < written.size() && written[i + 1] == '[') {
        i += 2;
        while (i < written.size() && !(written[i] >= '@' && written[i] <= '~')) ++i;
      }
    } else {
      std::string& line = lines[row];
      if (line.size() <= col) line.resize(col + 1, ' ');
      line[col++] = c;
    }
  }
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// The lines from the one equal to `from` to the one equal to `to`, both kept.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& from,
                                 const std::string& to) {
  const auto first = std::find(lines.begin(), lines.end(), from);
  const auto last = std::find(first, lines.end(), to);
  if (first == lines.end() || last == lines.end()) return {};
  return {first, last + 1};
}

std::vector<std::string> split(const std::string& text) {
  return kvx_test::RunResult{0, text, ""}.lines();
}

// A file run that lasts more than a second: at a terminal a progress line
// shows the records done and their rate; it leaves nothing behind, so the
// screen afterwards reads as the same run with its output piped, which
// shows no progress at all. The output files are the same too.
TEST(Terminal, ProgressOfALongFileRunShowsOnlyAtATerminal) {
  Workdir piped_dir;
  ASSERT_EQ(::mkfifo((piped_dir / "korvan_in.txt").c_str(), 0600), 0);
  // Return at the head, file input, its name, numerical, file output, its
  // name, Return at the frame of the line that cannot be read.
  write_file(piped_dir / "answers", "\n1\n\n2\n1\n\n\n");
  const std::string program = kvx_test::program_path().string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(piped_dir.path().c_str()) != 0) _exit(127);
    const int in = ::open("answers", O_RDONLY);
    const int out = ::open("screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  {
    SlowInput input(piped_dir / "korvan_in.txt");
    ASSERT_TRUE(input.opened());
    input.send(kSlowHeader);
    input.send_records();
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  const std::string piped = read_file(piped_dir / "screen");
  EXPECT_EQ(piped.find("records/s"), std::string::npos);
  EXPECT_EQ(piped.find('\r'), std::string::npos);

  Workdir dir;
  ASSERT_EQ(::mkfifo((dir / "korvan_in.txt").c_str(), 0600), 0);
  TerminalRun run(dir);
  start_to_input_chooser(run);
  run.type("\r");
  SlowInput input(dir / "korvan_in.txt");
  ASSERT_TRUE(input.opened());
  input.send(kSlowHeader);
  for (const char* answer : {"2\r", "1\r"}) {  // numerical, to a file
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type(answer);
  }
  ASSERT_TRUE(run.wait_for("File name [korvan_out.txt]")) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("READING INPUT DATA")) << run.screen();
  input.send_records();
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();

  EXPECT_NE(run.screen().find(" records, "), std::string::npos) << run.screen();
  EXPECT_NE(run.screen().find(" records/s"), std::string::npos) << run.screen();
  const auto records =
      section(final_screen(run.screen()), " READING INPUT DATA", " ===> HIT RETURN TO CONTINUE");
  EXPECT_FALSE(records.empty()) << run.screen();
  EXPECT_EQ(records, section(split(piped), " READING INPUT DATA", " ===> HIT RETURN TO CONTINUE"));
  const auto out = split(read_file(dir / "korvan_out.txt"));
  const auto piped_out = split(read_file(piped_dir / "korvan_out.txt"));
  ASSERT_EQ(out.size(), 15002u);
  EXPECT_TRUE(std::equal(out.begin() + 1, out.end(), piped_out.begin() + 1, piped_out.end()));
}

}  // namespace
