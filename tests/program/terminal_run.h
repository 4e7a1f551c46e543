// A korvandelix run at a real terminal (a pseudo-terminal), for the tests of
// this folder that type at it: the terminal, the keys, what it shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_program.h"

namespace kvx_test {

using Clock = std::chrono::steady_clock;

inline constexpr auto kTimeout = std::chrono::seconds(20);  // per wait; a hung run fails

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
                       Cores cores = Cores::default_limit, std::vector<std::string> args = {}) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const std::string slave_name = ::ptsname(master_);
    const winsize size{24, columns, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    std::string program = kvx_test::program_path().string();
    // The program's arguments, made before the fork.
    std::vector<char*> argv{program.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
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
          ::execv(program.c_str(), argv.data());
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
      ::execv(program.c_str(), argv.data());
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
  // The terminal echoes typed keys.
  bool terminal_echoes() const {
    termios mode{};
    return ::tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
  }

  // Collects what the terminal shows until nothing more has come for a
  // while (the program is stopped, or waits).
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
    auto until = Clock::now() + quiet;
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < until && Clock::now() < deadline) {
      const std::size_t before = screen_.size();
      if (!collect(until)) return;
      if (screen_.size() != before) until = Clock::now() + quiet;
    }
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

inline constexpr const char* kHitReturn = "HIT RETURN TO CONTINUE";
inline constexpr const char* kNewValue = "or return for default value";

inline std::string ends_of_lines(std::string text) {
  std::string out;
  for (const char c : text) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// Runs up to the file chooser of the input file.
inline void start_to_input_chooser(TerminalRun& run) {
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
  run.type("1\r");  // input from a file
  ASSERT_TRUE(run.wait_for("File name [korvan_in.txt]")) << run.screen();
}

}  // namespace kvx_test
