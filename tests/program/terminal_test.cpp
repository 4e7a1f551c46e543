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

#include "terminal_run.h"
#include "textio/terminal/line_editor.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::Clock;
using kvx_test::ends_of_lines;
using kvx_test::kHitReturn;
using kvx_test::kNewValue;
using kvx_test::kTimeout;
using kvx_test::read_file;
using kvx_test::start_to_input_chooser;
using kvx_test::TerminalRun;
using kvx_test::Workdir;
using kvx_test::write_file;

TEST(Terminal, TabCompletesTheInputFileNameAndASecondTabListsTheCandidates) {
  if (!kvx::line_editing_available()) GTEST_SKIP() << "built without a line-editing library";
  Workdir dir;
  write_file(dir / "korvan_data_set_one.txt", "'Site one'\n'dipa1' 'x'\n16 90 50 0\n");
  write_file(dir / "korvan_data_set_two.txt", "'Site two'\n'dipa1' 'x'\n45 90 45 0\n");
  TerminalRun run(dir);
  start_to_input_chooser(run);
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

// A file dragged from a file manager into the terminal arrives quoted for a
// shell, with a blank after it: it opens at once, with no warning frame and
// no quoted name offered again. A quoted name that opens nothing is refused
// as before.
TEST(Terminal, ADraggedFileQuotedForAShellOpens) {
  Workdir dir;
  fs::create_directories(dir / "field data");
  write_file(dir / "field data/o'brien wall 3.txt", "'Site'\n'dipa1' 'x'\n16 90 50 0\n");
  const std::string full = (dir / "field data/o'brien wall 3.txt").string();
  std::string quoted = "'";
  for (const char c : full) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "' ";
  TerminalRun run(dir);
  start_to_input_chooser(run);
  run.type("'no such file.txt'\r");
  ASSERT_TRUE(run.wait_for("COULD NOT OPEN")) << run.screen();
  ASSERT_TRUE(run.wait_for(kHitReturn)) << run.screen();
  run.type("\r");
  ASSERT_TRUE(run.wait_for("'no such file.txt'] (Return keeps it")) << run.screen();
  run.type(quoted + "\r");
  for (const char* answer : {"2\r", "2\r"}) {  // numerical, to the screen
    ASSERT_TRUE(run.wait_for(kNewValue)) << run.screen();
    run.type(answer);
  }
  EXPECT_EQ(run.exit_status(), 0) << run.screen();
  const std::string screen = ends_of_lines(run.screen());
  EXPECT_EQ(screen.find("COULD NOT OPEN", screen.find("'no such file.txt'] (Return keeps it")),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" input  file o'brien wall 3.txt closed\n"), std::string::npos) << screen;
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

}  // namespace
