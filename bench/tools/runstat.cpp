// Runs one command and prints what the operating system counted for it, for
// bench/whole_run.sh (so the script needs no /usr/bin/time).
//
//   runstat run IN OUT -- CMD [ARG...]
//     runs CMD with standard input from the file IN and standard output to the
//     file OUT (standard error to /dev/null); prints one line
//       <wall seconds> <user seconds> <system seconds> <peak RSS KiB> <exit status>
//   runstat prompt N -- CMD [ARG...]
//     runs CMD N times with standard input and standard output on pipes; the
//     time from the start to the first byte on standard output (the program
//     writes what it holds before it waits for the keyboard) is the time to
//     the first prompt. Then standard input is closed and the run reaped.
//     Prints the N times in milliseconds, then "min median max".
//   runstat exit N -- CMD [ARG...]
//     the same, but the time from the start to the end of the run: for a
//     command that writes nothing, such as /bin/true, to compare with.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(const timeval& tv) {
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

[[noreturn]] void usage() {
  std::fputs("usage: runstat run IN OUT -- CMD [ARG...] | runstat prompt|exit N -- CMD [ARG...]\n",
             stderr);
  std::exit(2);
}

int run(const char* in, const char* out, char** cmd) {
  const double start = now();
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    const int fi = open(in, O_RDONLY);
    const int fo = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fe = open("/dev/null", O_WRONLY);
    if (fi < 0 || fo < 0 || fe < 0) _exit(127);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    execvp(cmd[0], cmd);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) < 0) return 1;
  const double wall = now() - start;
  std::printf("%.3f %.3f %.3f %ld %d\n", wall, seconds(ru.ru_utime), seconds(ru.ru_stime),
              ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}

// One run: milliseconds from fork to the first byte on standard output, or a
// negative number when nothing came; with to_exit, to the end of the run.
double first_output_ms(char** cmd, bool to_exit) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return -1;
  const double start = now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    const int fe = open("/dev/null", O_WRONLY);
    dup2(fe, 2);
    close(to_child[1]);
    close(from_child[0]);
    execvp(cmd[0], cmd);
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  double ms = -1;
  char buf[4096];
  pollfd p{from_child[0], POLLIN, 0};
  if (poll(&p, 1, 10000) == 1 && read(from_child[0], buf, sizeof buf) > 0) {
    ms = (now() - start) * 1e3;
  }
  close(to_child[1]);  // the program meets the end of its input and ends
  while (read(from_child[0], buf, sizeof buf) > 0) {
  }
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (to_exit) ms = (now() - start) * 1e3;
  return ms;
}

int prompt(int runs, char** cmd, bool to_exit) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double t = first_output_ms(cmd, to_exit);
    if (t < 0) {
      std::fputs("runstat: no output from the program\n", stderr);
      return 1;
    }
    ms.push_back(t);
    std::printf("%.2f ", t);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("\n%.2f %.2f %.2f\n", ms.front(), ms[ms.size() / 2], ms.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) usage();
  const std::string mode = argv[1];
  if (mode == "run" && argc >= 6 && std::strcmp(argv[4], "--") == 0) {
    return run(argv[2], argv[3], argv + 5);
  }
  if ((mode == "prompt" || mode == "exit") && std::strcmp(argv[3], "--") == 0) {
    const int runs = std::atoi(argv[2]);
    if (runs < 1) usage();
    return prompt(runs, argv + 4, mode == "exit");
  }
  usage();
}
