// Runs of the real program on faults: an output file that can no longer be
// written (a file-size limit stands for a full disk), standard output on a
// full device or a pipe whose reader quits, input files that cannot be read,
// input files of broken bytes or without end, FIFOs and pipes as input, the
// input named as the output, closed standard descriptors, too little
// memory, and two signals at once while a question waits for its answer. Each run has a hard time
// limit (alarm in the child): a hang shows as a run killed by SIGALRM, never as a timing assertion.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_program.h"
#include "support/environment.h"

namespace {

using kvx_test::read_file;
using kvx_test::Workdir;
using kvx_test::write_file;

using Outcome = kvx_test::RunResult;
using Setting = kvx_test::RunSettings;

Outcome run(const Workdir& dir, const std::string& answers, const Setting& setting = {}) {
  return kvx_test::run_program(dir, answers, setting);
}

using kvx_test::kFileToFile;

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
  // SIGXFSZ is left at its default (ending the process); the program
  // ignores it, so the limit is a write failure.
  const Outcome cut = run(limited, kFileToFile, {.file_size = kLimit});
  EXPECT_EQ(cut.signal, 0);
  EXPECT_EQ(cut.status, 255);
  EXPECT_EQ(cut.err, "? System Error:\n? File too large\n? WRITE(UNIT=26,...\n");
  const std::string kept = read_file(limited / "korvan_out.txt");
  // Cut back to the last whole line below the limit.
  EXPECT_LE(kept.size(), kLimit);
  EXPECT_GT(kept.size(), kLimit - 100);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), '\n');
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

constexpr std::size_t kLong = 12u << 20;  // 12 MiB on one line, below the 16 MiB limit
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
      {"carriage-return line ends",
       [] { return std::string("'t'\r'n'\r16 90 50 0\r45 90 45 0\r"); }, 40,
       " when trying to read header"},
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

// Every line of an output file is whole: the file ends with a line feed, and
// after the two header lines each line is a result line of seven columns.
void expect_whole_result_lines(const std::string& text, const std::string& what) {
  ASSERT_FALSE(text.empty()) << what;
  EXPECT_EQ(text.back(), '\n') << what << ": the last line is cut";
  const auto lines = kvx_test::RunResult{0, text, ""}.lines();
  for (std::size_t i = 2; i < lines.size(); ++i) {
    ASSERT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 6) << what << " line " << i + 1;
  }
}

TEST(Faults, AScreenReaderThatQuitsIsAWriteFailureWithTheFileWhole) {
  // 20,000 bad records fill the screen with error frames; the reader of the
  // screen stops after 12,000 bytes.
  Workdir dir;
  std::string input = "'t'\n'n'\n";
  for (int i = 0; i < 20000; ++i) input += "16 'X' 50 'N'\n";
  write_file(dir / "bad.txt", input);
  const Outcome r = run(dir, "\n1\nbad.txt\n1\n1\no.txt\n", {.screen_read = 12000});
  EXPECT_EQ(r.signal, 0) << "killed by SIGPIPE";
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "? System Error:\n? Broken pipe\n? WRITE(UNIT=6,...\n");
  EXPECT_EQ(r.out.size(), 12000u);
  expect_whole_result_lines(read_file(dir / "o.txt"), "o.txt");
  EXPECT_EQ(read_file(dir / "bad.txt"), input);
}

TEST(Faults, MemoryStaysBoundedWhateverTheInput) {
  // Lines beyond 16 MiB (after tab expansion) are read failures; a quote
  // left open runs to the end of the file and is one too. Each run ends
  // normally, promptly and in little memory.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  struct Case {
    const char* what;
    const char* name;                              // the input file named in the dialogue
    std::string (*make)(const std::string& path);  // writes it (or nothing)
    const char* format;                            // answer to the format menu
    std::vector<const char*> expected;             // lines the screen must show
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero", nullptr, "2", {" when trying to read header"}},
      {"a sparse file of 2 GiB",
       "sparse.txt",
       [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         const bool ok = fd >= 0 && ::ftruncate(fd, off_t{2} << 30) == 0;
         if (fd >= 0) ::close(fd);
         return std::string(ok ? "" : "no sparse file");
       },
       "2",
       {" when trying to read header"}},
      {"100 MB of tabs",
       "tabs.txt",
       [](const std::string& path) {
         write_file(path, std::string(100'000'000, '\t'));
         return std::string();
       },
       "2",
       {" when trying to read header"}},
      {"a 20 MiB line after three records",
       "long.txt",
       [](const std::string& path) {
         write_file(path, records(1) + std::string(20u << 20, '7') + "\n" + records(1));
         return std::string();
       },
       "2",
       {" when trying to read     4 th data", " Read          3 DATA"}},
      {"a quote left open before 100,000 records",
       "quote.txt",
       [](const std::string& path) {
         std::string text = "'t'\n'n'\n16 E 50 N\n16 E 50 'N\n";
         for (int i = 0; i < 100000; ++i) text += "16 E 50 N\n";
         write_file(path, text);
         return std::string();
       },
       "1",
       {" when trying to read     2 th data", " Read          1 DATA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workdir dir;
    const std::string path = (dir / c.name).string();
    if (c.make != nullptr) {
      ASSERT_EQ(c.make(path), "");
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const Outcome r =
        run(dir, std::string("\n1\n") + c.name + "\n" + c.format + "\n1\n\n", {.seconds = 60});
    EXPECT_EQ(r.signal, 0) << "killed (SIGALRM is the time limit)";
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* line : c.expected) EXPECT_NE(r.out.find(line), std::string::npos) << line;
    const std::string out = read_file(dir / "korvan_out.txt");
    if (!out.empty()) expect_whole_result_lines(out, "korvan_out.txt");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(r.peak_kib, 64 * 1024);
#endif
  }
}

TEST(Faults, AFifoOrAPipeAsInputEndsAtItsEnd) {
  const std::string input = records(1);
  {
    SCOPED_TRACE("FIFO");
    Workdir dir;
    const std::string fifo = (dir / "in.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);  // waits for the program
      if (fd < 0) return;
      const ssize_t n = ::write(fd, input.data(), input.size());
      (void)n;
      ::close(fd);
    });
    const Outcome r = run(dir, "\n1\nin.fifo\n2\n1\n\n", {.seconds = 20});
    writer.join();
    EXPECT_EQ(r.signal, 0) << "hung (SIGALRM is the time limit)";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Read          3 DATA"), std::string::npos);
    expect_whole_result_lines(read_file(dir / "korvan_out.txt"), "korvan_out.txt");
  }
  {
    SCOPED_TRACE("/dev/fd/9, as a shell's process substitution gives it");
    Workdir dir;
    const Outcome r = run(dir, "\n1\n/dev/fd/9\n2\n1\n\n", {.seconds = 20, .fd9 = &input});
    EXPECT_EQ(r.signal, 0) << "hung (SIGALRM is the time limit)";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Read          3 DATA"), std::string::npos);
  }
}

TEST(Faults, TheOutputNeverTakesThePlaceOfTheInput) {
  // The input named as the output, by any path, and the replacement agreed
  // to: refused in the warning frame, asked again; the input is unchanged.
  Workdir dir;
  const std::string input = records(1);
  write_file(dir / "korvan_in.txt", input);
  std::filesystem::create_hard_link(dir / "korvan_in.txt", dir / "hard.txt");
  std::filesystem::create_symlink(dir / "korvan_in.txt", dir / "soft.txt");
  const std::string names[] = {"korvan_in.txt", "./korvan_in.txt", (dir / "korvan_in.txt").string(),
                               "hard.txt", "soft.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::filesystem::remove(dir / "results.txt");
    // The name, yes to replacing it, Return at the warning, another name.
    const Outcome r = run(dir, "\n1\n\n2\n1\n" + name + "\ny\n\nresults.txt\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" COULD NOT OPEN fracture data output FILE"), std::string::npos);
    EXPECT_NE(r.out.find(" ===> RETRYING"), std::string::npos);
    EXPECT_NE(r.out.find(" output file results.txt closed"), std::string::npos) << r.out;
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input) << "the input was changed";
    expect_whole_result_lines(read_file(dir / "results.txt"), "results.txt");
  }
}

TEST(Faults, ADeviceNamedAsOutputIsWrittenAndNeverRemoved) {
  // A link to /dev/null for everyone; a device node of its own as root.
  Workdir dir;
  write_file(dir / "korvan_in.txt", records(1));
  std::filesystem::create_symlink("/dev/null", dir / "nullink");
  std::vector<std::string> names = {"nullink"};
  if (::geteuid() == 0) {  // only root may make a device node
    if (::mknod((dir / "mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
      names.push_back("mynull");
    } else {
      kvx_test::skip_case("no device node could be made as root");
    }
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    struct stat before {};
    ASSERT_EQ(::lstat((dir / name).c_str(), &before), 0);
    const Outcome r = run(dir, "\n1\n\n2\n1\n" + name + "\ny\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" output file " + name + " closed"), std::string::npos) << r.out;
    struct stat after {};
    ASSERT_EQ(::lstat((dir / name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << "replaced by a regular file";
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(Faults, ClosedStandardDescriptorsNeverReceiveADataFile) {
  // Started without standard input, output or error: these are opened on
  // /dev/null first, so the input file never becomes standard error (where
  // the report of the end of the answers would go).
  struct Case {
    std::vector<int> closed;
    const char* answers;
    int status;
  };
  const Case cases[] = {
      {{2}, "\n1\n\n2\n", 255},  // the answers end at the output menu
      {{1}, "\n1\n\n2\n1\n\n", 0},
      {{0}, "", 255},
      {{0, 1, 2}, "", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.closed));
    Workdir dir;
    const std::string input = records(1);
    write_file(dir / "korvan_in.txt", input);
    const Outcome r = run(dir, c.answers, {.seconds = 20, .closed = c.closed});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input) << read_file(dir / "korvan_in.txt");
    if (c.status == 0) expect_whole_result_lines(read_file(dir / "korvan_out.txt"), "output");
  }
}

TEST(Faults, RunningOutOfMemoryEndsTheRunInOrder) {
#if defined(__SANITIZE_ADDRESS__)
  KVX_SKIP_BY_NATURE("AddressSanitizer reserves more address space than the limits allow");
#else
  // A 5 MB line under address-space limits: the line cannot be held (a read
  // failure of that record) or memory runs out elsewhere (three lines,
  // status 255); either way nothing aborts and the output file is whole.
  Workdir dir;
  const std::string input = records(1) + std::string(5'000'000, '1') + " 90 50 0\n" + records(1);
  write_file(dir / "korvan_in.txt", input);
  for (const rlim_t mib : {rlim_t{12}, rlim_t{16}, rlim_t{20}, rlim_t{24}, rlim_t{32}}) {
    SCOPED_TRACE(std::to_string(mib) + " MiB");
    std::filesystem::remove(dir / "korvan_out.txt");
    const Outcome r = run(dir, kFileToFile, {.seconds = 60, .address_space = mib << 20});
    EXPECT_EQ(r.signal, 0) << "aborted";
    if (r.status == 255) {
      EXPECT_EQ(r.err, "? System Error:\n? Cannot allocate memory\n? ALLOCATE\n");
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find(" Converted "), std::string::npos);
    }
    const std::string out = read_file(dir / "korvan_out.txt");
    if (!out.empty()) expect_whole_result_lines(out, "korvan_out.txt");
    EXPECT_TRUE(read_file(dir / "korvan_in.txt") == input);
  }
#endif
}

// Two signals at once while the run waits at a question (the Return a
// record's error frame asks for): what was written before the question is
// in the file, whatever the pair. The second signal ends the process from
// its handler, where buffered lines can no longer be written: the files'
// lines are written out before every wait for an answer.
TEST(Faults, TwoSignalsAtAQuestionKeepEveryLineWrittenBeforeIt) {
  Workdir dir;
  write_file(dir / "korvan_in.txt", records(10) + "16 'X' 50 'N'\n16 90 50 0\n");
  const Outcome complete = run(dir, kFileToFile + "\n");
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string whole = read_file(dir / "korvan_out.txt");
  const auto whole_lines = kvx_test::RunResult{0, whole, ""}.lines();
  ASSERT_EQ(whole_lines.size(), 2u + 30u);  // the unreadable record ends the data
  const struct {
    int a, b;
  } pairs[] = {{SIGTERM, SIGHUP}, {SIGINT, SIGQUIT}, {SIGTERM, SIGINT}, {SIGUSR1, SIGALRM}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(::strsignal(pair.a)) + " + " + ::strsignal(pair.b));
    std::filesystem::remove(dir / "korvan_out.txt");
    // The answers up to the conversion; the frame then waits for Return.
    kvx_test::Running running(dir, kFileToFile, {.seconds = 30, .input_open = true});
    ASSERT_TRUE(running.started());
    ASSERT_TRUE(running.wait_until([&] {
      return running.screen().find("HIT RETURN TO CONTINUE") != std::string::npos;
    })) << running.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the wait
    ASSERT_TRUE(running.signal_together({pair.a, pair.b}));
    const Outcome end = running.finish();
    EXPECT_EQ(end.signal, std::min(pair.a, pair.b));
    const auto lines = kvx_test::RunResult{0, read_file(dir / "korvan_out.txt"), ""}.lines();
    ASSERT_EQ(lines.size(), whole_lines.size()) << "the lines before the question";
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], whole_lines[i]) << i;
  }
}

// The names the program echoes (a file that cannot be opened, the files
// closed at the end, a value typed) show their control characters and
// broken UTF-8 as escapes: nothing typed can recolour the terminal.
TEST(Faults, EchoedNamesCannotReachTheTerminalRaw) {
  Workdir dir;
  write_file(dir / "in\x1b[31m.txt", records(1));
  // A missing input, Return at the warning, the real one; output to a name
  // with a C1 control and a Latin-1 byte.
  const Outcome r = run(dir, "\n1\nno\x1b[2J\n\nin\x1b[31m.txt\n2\n1\nout\xc2\x9b\xe9.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" File name = " + (dir / "no").string() + "\\033[2J"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" input  file in\\033[31m.txt closed"), std::string::npos);
  EXPECT_NE(r.out.find(" output file out\\302\\233\\351.txt closed"), std::string::npos);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "out\xc2\x9b\xe9.txt"));
}

}  // namespace
