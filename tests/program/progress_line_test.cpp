// The progress line of a long file run at a real terminal (a
// pseudo-terminal): shown only there, leaving nothing behind, redrawn for the
// window's width, keeping keys typed ahead out of it, and counting only the
// time the run ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "terminal_run.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::Clock;
using kvx_test::kHitReturn;
using kvx_test::kNewValue;
using kvx_test::kTimeout;
using kvx_test::read_file;
using kvx_test::start_to_input_chooser;
using kvx_test::TerminalRun;
using kvx_test::Workdir;
using kvx_test::write_file;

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
// it: a carriage return goes back to the start of the line, a line feed one
// line down, ESC [ K clears to the end of the line, other escape sequences
// are left out, and other characters overwrite what stands there. A
// character written past the last column goes to the start of the next line
// first, as a terminal wraps it. The width changes at the given offsets of
// `written`; lines drawn before stay as they were.
struct WidthFrom {
  std::size_t offset;
  std::size_t columns;
};

std::vector<std::string> final_screen(const std::string& written,
                                      const std::vector<WidthFrom>& widths = {{0, 80}}) {
  std::vector<std::string> lines(1);
  std::size_t row = 0, col = 0, columns = 80;
  auto next_width = widths.begin();
  const auto down = [&] {
    if (++row == lines.size()) lines.emplace_back();
  };
  for (std::size_t i = 0; i < written.size(); ++i) {
    for (; next_width != widths.end() && next_width->offset <= i; ++next_width) {
      columns = next_width->columns;
    }
    const char c = written[i];
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      down();
    } else if (c == '\x1b') {
      if (i + 1 < written.size() && written[i + 1] == '[') {
        i += 2;
        while (i < written.size() && !(written[i] >= '@' && written[i] <= '~')) ++i;
        if (i < written.size() && written[i] == 'K' && lines[row].size() > col) {
          lines[row].resize(col);
        }
      }
    } else {
      if (col >= columns) {
        down();
        col = 0;
      }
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

// A batch run to a file at a terminal shows the progress line as the
// dialogue's file runs do, and leaves only its own lines on the screen: the
// record that cannot be read, the counts.
TEST(Terminal, ProgressOfALongBatchRunShowsAtATerminal) {
  Workdir dir;
  ASSERT_EQ(::mkfifo((dir / "slow.txt").c_str(), 0600), 0);
  TerminalRun run(dir, TerminalRun::Jobs::none, 200, TerminalRun::Cores::default_limit,
                  {"--numerical", "slow.txt", "-o", "out.txt"});
  ASSERT_TRUE(run.started());
  {
    SlowInput input(dir / "slow.txt");
    ASSERT_TRUE(input.opened());
    input.send(kSlowHeader);
    input.send_records();
  }
  EXPECT_EQ(run.exit_status(), 1) << run.screen();
  EXPECT_NE(run.screen().find(" records/s"), std::string::npos) << run.screen();
  std::vector<std::string> lines = final_screen(run.screen(), {{0, 200}});
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::vector<std::string> expected = {
      "slow.txt:15003: record 15001 cannot be read (Illegal character in numeric input); the "
      "records from there on are not converted",
      "slow.txt: 15000 records read, 15000 converted"};
  EXPECT_EQ(lines, expected) << run.screen();
  EXPECT_EQ(split(read_file(dir / "out.txt")).size(), 15002u);
}

// Sends `batches` batches of 1000 records, one every 100 ms.
void send_batches(SlowInput& input, int batches) {
  std::string batch;
  for (int i = 0; i < 1000; ++i) batch += "16 90 50 0\n";
  for (int i = 0; i < batches; ++i) {
    input.send(batch);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// A file run at the terminal, numerical, to korvan_out.txt, its records
// coming from the FIFO korvan_in.txt as the test sends them: started up to
// "READING INPUT DATA". Null when the run did not get there.
std::unique_ptr<SlowInput> start_slow_file_run(const Workdir& dir, TerminalRun& run) {
  if (::mkfifo((dir / "korvan_in.txt").c_str(), 0600) != 0) return nullptr;
  start_to_input_chooser(run);
  run.type("\r");
  auto input = std::make_unique<SlowInput>(dir / "korvan_in.txt");
  if (!input->opened()) return nullptr;
  input->send(kSlowHeader);
  for (const char* answer : {"2\r", "1\r"}) {  // numerical, to a file
    if (!run.wait_for(kNewValue)) return nullptr;
    run.type(answer);
  }
  if (!run.wait_for("File name [korvan_out.txt]")) return nullptr;
  run.type("\r");
  if (!run.wait_for("READING INPUT DATA")) return nullptr;
  return input;
}

// The texts of the progress lines drawn in `written`: what follows a
// carriage return up to the next carriage return, line feed or escape
// sequence, without trailing blanks, when it starts with a count.
std::vector<std::string> progress_draws(const std::string& written) {
  static const std::regex count(R"(^ [0-9,]+.*)");
  std::vector<std::string> draws;
  for (std::size_t at = written.find('\r'); at != std::string::npos;
       at = written.find('\r', at + 1)) {
    const std::size_t end = std::min(written.find_first_of("\r\n\x1b", at + 1), written.size());
    std::string text = written.substr(at + 1, end - at - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    if (std::regex_match(text, count)) draws.push_back(std::move(text));
  }
  return draws;
}

// The forms of the progress line, each of whole words.
bool is_a_whole_form(const std::string& text) {
  static const std::regex forms(
      R"(^ [0-9,]+( records(, [0-9]+% of the input file, [0-9,]+ records/s)"
      R"(|, [0-9]+%(, [0-9,]+( records)?/s)?|, [0-9,]+( records)?/s)?)?$)");
  return std::regex_match(text, forms);
}

// The window narrowed from 100 to 24 columns while the program stood stopped
// (SIGSTOP from elsewhere): every line drawn after it fits the new width in
// one of the shorter forms of whole words, and none is left on the screen;
// keys typed ahead during the run are not echoed into the line, and wait for
// the next read (here the frame at the end of the records).
TEST(ProgressLine, ANarrowedWindowAndKeysTypedAheadLeaveNothingBehind) {
  Workdir dir;
  TerminalRun run(dir, TerminalRun::Jobs::controlled, 100);
  const auto input = start_slow_file_run(dir, run);
  ASSERT_TRUE(input) << run.screen();
  send_batches(*input, 12);
  ASSERT_TRUE(run.wait_for(" records/s")) << run.screen();
  EXPECT_FALSE(run.terminal_echoes()) << "typed keys are echoed during the run";
  run.type("echo typed ahead");

  ASSERT_EQ(::kill(run.program_pid(), SIGSTOP), 0);
  ASSERT_TRUE(run.wait_until_stopped());
  run.settle();  // all it drew at 100 columns
  const std::size_t narrowed = run.screen().size();
  run.resize(24);
  ASSERT_EQ(::kill(run.program_pid(), SIGCONT), 0);
  send_batches(*input, 8);
  input->send("x y z w\n");  // cannot be read: the end of the records
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  EXPECT_TRUE(run.terminal_in_normal_mode());

  const std::string& screen = run.screen();
  const auto draws = progress_draws(screen.substr(narrowed));
  EXPECT_FALSE(draws.empty()) << screen.substr(narrowed);
  for (const std::string& draw : draws) {
    EXPECT_LE(draw.size(), 23u) << draw;
    EXPECT_TRUE(is_a_whole_form(draw)) << "cut: \"" << draw << '"';
  }
  // Up to the wait of the last frame (its line wrapped at 24 columns).
  const auto lines = final_screen(screen, {{0, 100}, {narrowed, 24}});
  const auto last_frame = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
    return line.starts_with(" ===> HIT RETURN");
  });
  ASSERT_NE(last_frame, lines.rend());
  for (auto line = lines.begin(); line != last_frame.base(); ++line) {
    EXPECT_EQ(line->find("records"), std::string::npos) << "left on the screen: " << *line;
    EXPECT_EQ(line->find("typed"), std::string::npos) << "echoed: " << *line;
  }
  // The keys typed ahead were the answer at the frame.
  EXPECT_NE(screen.find("echo typed ahead", screen.rfind(kHitReturn)), std::string::npos)
      << screen.substr(screen.rfind(kHitReturn));
}

// The records per second leave out the wait at the frame of a bad record and
// the time stopped by Ctrl-Z. While stopped, the terminal echoes again; after
// the continue the echo is off again until the run ends.
TEST(ProgressLine, RecordsPerSecondCountOnlyTheTimeTheRunRan) {
  using std::chrono::duration;
  Workdir dir;
  TerminalRun run(dir, TerminalRun::Jobs::controlled, 100);
  const auto input = start_slow_file_run(dir, run);
  ASSERT_TRUE(input) << run.screen();
  const auto started = Clock::now();
  send_batches(*input, 12);
  ASSERT_TRUE(run.wait_for(" records/s")) << run.screen();

  constexpr auto kLeftOut = std::chrono::seconds(2);  // at the frame, and stopped
  input->send("95 90 50 0\n");                        // a dip out of range: its frame waits
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  std::this_thread::sleep_for(kLeftOut);
  run.type("\r");
  send_batches(*input, 5);

  run.type("\x1a");  // Ctrl-Z
  ASSERT_TRUE(run.wait_until_stopped()) << run.screen();
  EXPECT_TRUE(run.terminal_echoes()) << "no echo while the program is stopped";
  std::this_thread::sleep_for(kLeftOut);
  run.settle();
  const std::size_t continued = run.screen().size();
  ASSERT_EQ(::kill(run.program_pid(), SIGCONT), 0);
  send_batches(*input, 8);
  run.settle();
  const auto seen = Clock::now();
  EXPECT_FALSE(run.terminal_echoes()) << "the echo is off again after the continue";

  const auto draws = progress_draws(run.screen().substr(continued));
  ASSERT_FALSE(draws.empty()) << run.screen().substr(continued);
  static const std::regex figures(R"( ([0-9,]+) records, ([0-9,]+) records/s)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(draws.back(), m, figures)) << draws.back();
  const auto number = [](std::string digits) {
    std::erase(digits, ',');
    return std::stod(digits);
  };
  // The time the program counted, against the time since the records began
  // (taken by the test, a little more than the program's): with the 4 s at
  // the frame and stopped left out, far less than the time since.
  const double counted = number(m[1]) / number(m[2]);
  const double since = duration<double>(seen - started).count();
  const double left_out = 2 * duration<double>(kLeftOut).count();
  EXPECT_LT(counted, since - left_out / 2) << draws.back() << ", " << since << " s since the start";
  EXPECT_GT(counted, 1.0) << draws.back();

  input->send("x y z w\n");
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  EXPECT_TRUE(run.terminal_in_normal_mode());
}

}  // namespace
