#include "textio/base/ending_signals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"

namespace {

using kvx::EndingSignals;
using kvx::FirstSignal;
using kvx::TemporaryFile;
using kvx_test::ScratchDir;

// How a child process ended: by a signal (its number), else its status.
struct Ending {
  int signal = 0;
  int status = -1;
};

// Runs body in a child process, its signals at their defaults as a shell
// starts a command; the child ends with status 0 when body returns.
Ending in_child(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::alarm(20);  // a child that hangs ends
    body();
    ::_exit(0);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFSIGNALED(wstatus)) return {WTERMSIG(wstatus), -1};
  return {0, WEXITSTATUS(wstatus)};
}

int folder(const ScratchDir& dir) { return ::open(dir.path().c_str(), O_PATH | O_DIRECTORY); }

// Every signal whose default action ends the process removes the temporary
// files and then ends it by that same signal; the faults too.
TEST(EndingSignals, EveryEndingSignalRemovesTheTemporaryFilesAndEndsByItself) {
  std::vector<int> signals = {SIGHUP,       SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                              SIGXCPU,      SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,  SIGRTMIN,
                              SIGRTMIN + 5, SIGRTMAX,  SIGABRT, SIGILL,  SIGTRAP};
  for (const FirstSignal mode : {FirstSignal::ends_at_once, FirstSignal::is_noted}) {
    for (const int sig : signals) {
      SCOPED_TRACE(std::string(::strsignal(sig)) +
                   (mode == FirstSignal::is_noted ? ", noted first" : ", at once"));
      ScratchDir dir;
      const Ending end = in_child([&] {
        EndingSignals handler(mode);
        TemporaryFile a, b;
        if (!a.create(folder(dir), ".kvp-") || !b.create(folder(dir), ".kvp-")) ::_exit(3);
        ::raise(sig);
        // Noted: the program ends by it at its next safe point, here.
        if (mode == FirstSignal::is_noted && kvx::noted_signal() == sig) kvx::end_process_by(sig);
        ::_exit(4);
      });
      EXPECT_EQ(end.signal, sig) << "status " << end.status;
      EXPECT_TRUE(dir.names().empty()) << dir.names().front();
    }
  }
}

// A signal ignored when the handler is set stays ignored (nohup); SIGPIPE
// and SIGXFSZ are ignored while the handler stands, and every action found
// is put back afterwards.
TEST(EndingSignals, IgnoredSignalsStayIgnoredAndActionsArePutBack) {
  const Ending end = in_child([] {
    ::signal(SIGHUP, SIG_IGN);
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
      EndingSignals handler(FirstSignal::ends_at_once);
      ::raise(SIGHUP);
      ::raise(SIGPIPE);
      ::raise(SIGXFSZ);
      struct sigaction during {};
      ::sigaction(SIGTERM, nullptr, &during);
      if (during.sa_handler == SIG_DFL) ::_exit(5);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    if (after.sa_handler != before.sa_handler) ::_exit(6);
    ::sigaction(SIGPIPE, nullptr, &after);
    if (after.sa_handler != SIG_DFL) ::_exit(7);
    ::sigaction(SIGHUP, nullptr, &after);
    if (after.sa_handler != SIG_IGN) ::_exit(8);
  });
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.status, 0);
}

// Noted first: the first signal only noted; a second ends the process at
// once by the first, after the last acts; two pending together are taken
// lower number first.
TEST(EndingSignals, ASecondSignalEndsByTheFirstAfterTheLastActs) {
  static int pipe_out = -1;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pipe_out = fds[1];
  const struct {
    int first, second, ends_by;
    bool together;
  } cases[] = {
      {SIGTERM, SIGINT, SIGTERM, false},
      {SIGUSR1, SIGHUP, SIGUSR1, false},
      {SIGTERM, SIGHUP, SIGHUP, true},
      {SIGQUIT, SIGINT, SIGINT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(::strsignal(c.first)) + " + " + ::strsignal(c.second));
    const Ending end = in_child([&] {
      EndingSignals handler(FirstSignal::is_noted);
      kvx::add_last_act([] { (void)::write(pipe_out, "A", 1); });
      if (c.together) {
        kvx::EndingSignalsHeld blocked;
        ::raise(c.first);
        ::raise(c.second);
      } else {
        ::raise(c.first);
        if (kvx::noted_signal() != c.first) ::_exit(9);
        ::raise(c.second);
      }
      ::_exit(10);
    });
    EXPECT_EQ(end.signal, c.ends_by) << "status " << end.status;
    char got = 0;
    EXPECT_EQ(::read(fds[0], &got, 1), 1);
    EXPECT_EQ(got, 'A');
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(EndingSignals, TemporaryFilesAreMadePrivateRenamedOrRemoved) {
  ScratchDir dir;
  const int dir_fd = folder(dir);
  {
    TemporaryFile t;
    ASSERT_TRUE(t.create(dir_fd, ".kvp-"));
    EXPECT_EQ(std::string(t.name()).size(), 11u);
    EXPECT_EQ(std::string(t.name()).rfind(".kvp-", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::fstat(t.fd(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::write(t.fd(), "new", 3), 3);
    kvx_test::write_file(dir / "final", "old");
    ASSERT_TRUE(t.close());
    ASSERT_TRUE(t.rename_to("final"));
    EXPECT_FALSE(t.exists());
  }
  EXPECT_EQ(kvx_test::read_file(dir / "final"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"final"});
  {
    // At most 32 at once; the destructor removes those not renamed.
    std::vector<std::unique_ptr<TemporaryFile>> many;
    for (int k = 0; k < 32; ++k) {
      many.push_back(std::make_unique<TemporaryFile>());
      ASSERT_TRUE(many.back()->create(dir_fd, "t")) << k;
    }
    TemporaryFile one_more;
    EXPECT_FALSE(one_more.create(dir_fd, "t"));
    EXPECT_EQ(errno, EMFILE);
    EXPECT_EQ(dir.names().size(), 33u);
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"final"});
  TemporaryFile bad;
  EXPECT_FALSE(bad.create(dir_fd, "a/b"));
  ::close(dir_fd);
}

}  // namespace
