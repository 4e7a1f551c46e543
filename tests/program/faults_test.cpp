// Runs of the real program on faults: an output file that can no longer be
// written (a file-size limit stands for a full disk), standard output on a
// full device, input files that cannot be read, and input files of broken
// bytes. Each run has a hard time limit (alarm in the child): a hang shows as
// a run killed by SIGALRM, never as a timing assertion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <string>

#include "run_program.h"

namespace {

using kvx_test::read_file;
using kvx_test::Workdir;
using kvx_test::write_file;

struct Setting {
  std::optional<rlim_t> file_size;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  const char* screen = nullptr;     // standard output: this path, else a file in the folder
  unsigned seconds = 120;           // the hard limit of the run
};

struct Outcome {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;
  std::string out, err;
  long peak_kib = 0;  // peak resident memory of the run
};

Outcome run(const Workdir& dir, const std::string& answers, const Setting& setting = {}) {
  const auto in = dir / ".stdin", out = dir / ".stdout", err = dir / ".stderr";
  write_file(in, answers);
  const std::string program = kvx_test::program_path().string();
  const std::string screen = setting.screen != nullptr ? setting.screen : out.string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int fd_in = open(in.c_str(), O_RDONLY);
    const int fd_out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(127);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    if (setting.file_size) {
      signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG
      const rlimit limit{*setting.file_size, *setting.file_size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    alarm(setting.seconds);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  Outcome result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  result.peak_kib = usage.ru_maxrss;
  if (setting.screen == nullptr) result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

// Answers: Return at the head, input from korvan_in.txt, numerical format,
// output to korvan_out.txt.
const std::string kFileToFile = "\n1\n\n2\n1\n\n";

std::string records(int n) {
  std::string text = "'Fault data'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n";
  for (int i = 0; i < n; ++i) text += "16 90 50 0\n45 90 45 0\n30 0 60 90\n";
  return text;
}

// After the header line (it holds the time of the run), the text of the
// limited run is the same as the complete one's, up to where it stops.
std::string after_first_line(const std::string& text) {
  const auto lf = text.find('\n');
  return lf == std::string::npos ? std::string() : text.substr(lf + 1);
}

TEST(Faults, OutputFileOnAFullDiskEndsTheRunWithItsLinesKept) {
  Workdir full_run, limited;
  write_file(full_run / "korvan_in.txt", records(2000));
  write_file(limited / "korvan_in.txt", records(2000));
  const Outcome complete = run(full_run, kFileToFile);
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string whole = read_file(full_run / "korvan_out.txt");

  constexpr rlim_t kLimit = 50'000;  // not a multiple of the 8192-byte blocks
  ASSERT_GT(whole.size(), kLimit);
  const Outcome cut = run(limited, kFileToFile, {.file_size = kLimit, .screen = nullptr});
  EXPECT_EQ(cut.status, 255);
  EXPECT_EQ(cut.err, "? System Error:\n? File too large\n? WRITE(UNIT=26,...\n");
  const std::string kept = read_file(limited / "korvan_out.txt");
  EXPECT_EQ(kept.size(), kLimit);
  const std::string kept_body = after_first_line(kept);
  EXPECT_EQ(kept_body, after_first_line(whole).substr(0, kept_body.size()));
  // The screen shows what came before the failure, without the closing.
  EXPECT_NE(cut.out.find("READING INPUT DATA"), std::string::npos);
  EXPECT_EQ(cut.out.find("Converted"), std::string::npos);
}

TEST(Faults, ScreenOnAFullDeviceEndsTheRunAtOnce) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Workdir dir;
  const Outcome r = run(dir, kFileToFile, {.file_size = std::nullopt, .screen = "/dev/full"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "? System Error:\n? No space left on device\n? WRITE(UNIT=6,...\n");
}

TEST(Faults, InputThatCannotBeReadIsChosenAgain) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", records(1));
  std::filesystem::create_directory(dir / "folder");
  std::vector<std::string> bad = {"folder"};
  if (geteuid() != 0) {  // root reads every file
    write_file(dir / "locked.txt", records(1));
    chmod((dir / "locked.txt").c_str(), 0);
    bad.push_back("locked.txt");
  }
  for (const std::string& name : bad) {
    // The bad name, Return at the warning, then the good file.
    const Outcome r = run(dir, "\n1\n" + name + "\n\nkorvan_in.txt\n2\n2\n");
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_NE(r.out.find(" COULD NOT OPEN fracture data input FILE"), std::string::npos) << name;
    EXPECT_NE(r.out.find(" ===> RETRYING"), std::string::npos) << name;
    EXPECT_NE(r.out.find(" Read          3 DATA"), std::string::npos) << name << r.out;
  }
}

std::string random_bytes(std::size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + piece.size());
  while (s.size() < bytes) s += piece;
  return s;
}

struct BrokenInput {
  const char* name;
  std::string (*text)();  // made just before the run, so the test stays small
  std::size_t longest_line;
  const char* expected;  // a line the screen must show
};

constexpr std::size_t kLong = 30u << 20;  // 30 MiB on one line
const std::string kHead = "'t'\n'n'\n";

TEST(Faults, BrokenInputFilesEndTheRunNormally) {
  // A forked child starts with the test's own resident memory, which counts
  // in its peak: big texts must go back to the system once freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const BrokenInput inputs[] = {
      // Any bytes make a title; the first record is not a number.
      {"random bytes", [] { return random_bytes(1 << 20); }, 1 << 20,
       " when trying to read     1 th data"},
      {"random bytes after good records", [] { return records(50) + random_bytes(1 << 20); },
       1 << 20, " when trying to read   151 th data"},
      {"records on one long line",
       [] { return kHead + repeated("16 90 50 0 ", kLong) + "\n45 90 45 0\n"; }, kLong,
       " Read          2 DATA"},
      {"one long number", [] { return kHead + repeated("1", kLong) + " 90 50 0\n"; }, kLong,
       " Converted     0 DATA"},
      {"nul bytes",
       [] {
         static constexpr char text[] = "16 90 50 0\n\0\0\0\n45 90 45 0\n";
         return kHead + std::string(text, sizeof text - 1);
       },
       16, " when trying to read     2 th data"},
      {"carriage returns only", [] { return std::string(1 << 20, '\r'); }, 1 << 20,
       " when trying to read header"},
      {"carriage-return line ends", [] { return std::string("'t'\r'n'\r16 90 50 0\r45 90 45 0\r"); },
       40, " when trying to read header"},
      // A record cut by the end of the file is the end of the input.
      {"no line feed at all", [] { return kHead + "16 90 " + repeated("9", 1000); }, 1000,
       " Read          0 DATA"},
  };
  for (const BrokenInput& input : inputs) {
    Workdir dir;
    write_file(dir / "korvan_in.txt", input.text());
    const Outcome r = run(dir, kFileToFile);
    EXPECT_EQ(r.signal, 0) << input.name << ": killed (SIGALRM is the time limit)";
    EXPECT_EQ(r.status, 0) << input.name << r.err;
    EXPECT_EQ(r.err, "") << input.name;
    EXPECT_NE(r.out.find(" Converted "), std::string::npos) << input.name;  // the closing ran
    EXPECT_NE(r.out.find(input.expected), std::string::npos) << input.name << "\n"
                                                             << r.out.substr(r.out.size() / 2);
    // Memory follows the longest line, not the size of the file (not
    // measured under AddressSanitizer, whose shadow memory counts too).
#if !defined(__SANITIZE_ADDRESS__)
    const long bound_kib = static_cast<long>((4 * input.longest_line + (16u << 20)) / 1024);
    EXPECT_LT(r.peak_kib, bound_kib) << input.name;
#endif
  }
}

}  // namespace
