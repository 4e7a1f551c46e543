/*
 * Checks numbered units from opening to closing: how bytes become lines, how written lines are
 * buffered and reach the file, and which status each failure gives. Most tests connect a unit to a
 * scratch file, to text in memory or to a capture, move lines through it and compare the result
 * with the bytes on disk. The unit table and the system call hooks are shared by the whole
 * process, so the fixture resets the table around each of its tests. Failures that real files
 * seldom give come from replaced read and write calls. The last tests follow a status through the
 * branch rules to the end of the program, in a child process.
 */
#include "textio/units/units.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"
#include "textio/base/io_status.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Unlike the standard streams, this unit has no connection after a reset, so a test has to connect
// it before reading or writing.
constexpr int kUnit = 25;

// The unit table is global, so it is reset both before and after a test; a test that stops at a
// failed ASSERT still leaves no open unit to the next one.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_unit_table();
    dir_ = scratch_.path().string();
  }
  void TearDown() override { reset_unit_table(); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // All lines of a unit up to its end of file.
  static std::vector<std::string> read_all(int unit) {
    // Reading stops at the first status that is not ok, which may be the end of the file or a
    // failure.
    std::vector<std::string> lines;
    std::string line;
    IoStatus st;
    while ((st = read_line(unit, line)).ok()) lines.push_back(line);
    // Without this check a failed read would look like a file that is merely shorter.
    EXPECT_TRUE(st.is_end());
    return lines;
  }

  kvx_test::ScratchDir scratch_{"kvx_units"};
  std::string dir_;
};

// ---------------------------------------------------------------------------
// Line rules, through a real file and through the in-memory seam alike.

struct LineCase {
  // Printed through SCOPED_TRACE, so a failure inside the loop names its case.
  const char* what;
  std::string content;
  std::vector<std::string> lines;
};

// A line feed ends a line, a carriage return is dropped wherever it stands, and a tab adds blanks
// up to the next multiple of 8. In "1\r2\t3\r\n" the tab comes after two kept characters and so
// gives 6 blanks, putting the 3 in column 8. A last line without line feed counts even if it holds
// just a carriage return: "a\rb\r\r\n\r" gives "ab" and an empty line.
TEST_F(UnitsTest, LineRules) {
  const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"one empty line", "\n", {""}},
      {"plain lines", "a\nbc\n", {"a", "bc"}},
      {"last line without line feed", "a\nlast", {"a", "last"}},
      {"carriage return line feed", "title\r\ncols\r\n", {"title", "cols"}},
      {"carriage return anywhere", "a\rb\r\r\n\r", {"ab", ""}},
      {"tab after 16 goes to column 8", "16\tx\n", {"16      x"}},
      {"tab in column 0 gives 8 blanks", "\tx\n", {"        x"}},
      {"tab in column 8 gives 8 more", "12345678\tx\n", {"12345678        x"}},
      {"tabs in a row", "a\t\tb\n", {"a               b"}},
      {"carriage returns do not count as columns", "1\r2\t3\r\n", {"12      3"}},
      {"blank lines kept", "a\n\n\nb\n", {"a", "", "", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("lines.txt");
    kvx_test::write_file(file, c.content);
    ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
    EXPECT_EQ(read_all(kUnit), c.lines);
    std::string line = "stale";
    EXPECT_TRUE(read_line(kUnit, line).is_end()) << "the end of file stays";
    EXPECT_TRUE(close_unit(kUnit).ok());

    // The same bytes without a file have to give the same lines, so tests that use text in memory
    // can stand for real input.
    connect_unit_to_text(keyboard_unit, c.content);
    EXPECT_EQ(read_all(keyboard_unit), c.lines);
  }
}

TEST_F(UnitsTest, LinesAcrossBlockBoundariesAndAVeryLongLine) {
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {  // lines of 0..36 characters, ~380 KB
    // Length and letter change with the line number, so a line that is lost, repeated or joined to
    // its neighbour shows up in the comparison.
    expected.push_back(
        std::string(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26)));
    // Replaced before it is added to the content, so both sides hold the long line. It has to stay
    // within max_line_length, since it is expected back whole.
    if (i == 7000) expected.back() = std::string(5u << 20, 'L');  // 5 MB
    content += expected.back();
    // Mixed line ends of one and two bytes shift where the lines fall within the read blocks.
    content += (i % 3 == 0) ? "\r\n" : "\n";
  }
  const std::string file = path("big.txt");
  kvx_test::write_file(file, content);
  ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
  const std::vector<std::string> got = read_all(kUnit);
  ASSERT_EQ(got.size(), expected.size());
  // ASSERT stops at the first difference; after one lost line nearly all the later ones would
  // differ too.
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;
}

// The line number of a counting unit after each read: the line the read
// ended on, across the 64 KiB blocks, after an over-long line, at a last
// line without line feed, and the same whatever reads the lines.
TEST_F(UnitsTest, ACountingUnitKnowsTheLineItsReadingReached) {
  // The short lines come to about 390,000 bytes, so the count has to carry across several 64 KiB
  // blocks.
  std::string content;
  for (int i = 1; i <= 30000; ++i)
    content += std::string(static_cast<std::size_t>(i % 23), 'x') + "\r\n";
  content += std::string(max_line_length + 10, 'L') + "\n";  // line 30001, a read failure
  content += "after\nlast";                                  // lines 30002 and 30003
  const std::string file = path("count.txt");
  kvx_test::write_file(file, content);
  // Both sources run through the same steps, since the count must not depend on where the bytes
  // come from.
  for (const bool in_memory : {false, true}) {
    SCOPED_TRACE(in_memory ? "memory" : "file");
    if (in_memory) {
      connect_unit_to_text(kUnit, content);
    } else {
      ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
    }
    EXPECT_EQ(unit_line_number(kUnit), 0);  // not counting
    // Counting is asked for before the first read, so the numbers below are true line numbers of
    // the file.
    count_unit_lines(kUnit);
    EXPECT_EQ(unit_line_number(kUnit), 0);
    std::string line;
    for (std::int64_t n = 1; n <= 30000; ++n) {
      ASSERT_TRUE(read_line(kUnit, line).ok());
      // A sample is enough here; 997 shares no factor with 23, so the samples fall on lines of
      // different lengths.
      if (n % 997 == 0 || n < 3 || n == 30000) {
        ASSERT_EQ(unit_line_number(kUnit), n);
      }
    }
    EXPECT_EQ(read_line(kUnit, line).number, ioerr::line_too_long);
    EXPECT_EQ(unit_line_number(kUnit), 30001);
    ASSERT_TRUE(read_line(kUnit, line).ok());
    EXPECT_EQ(line, "after");
    EXPECT_EQ(unit_line_number(kUnit), 30002);
    ASSERT_TRUE(read_line(kUnit, line).ok());
    EXPECT_EQ(line, "last");
    EXPECT_EQ(unit_line_number(kUnit), 30003);
    // Meeting the end of the file reads no line, so the number stays at 30003.
    EXPECT_TRUE(read_line(kUnit, line).is_end());
    EXPECT_EQ(unit_line_number(kUnit), 30003);
    close_unit(kUnit);
  }
}

// A unit connected to nothing takes every line and keeps none.
TEST_F(UnitsTest, AUnitConnectedToNothingDropsWhatIsWritten) {
  connect_unit_to_nothing(kUnit);
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(write_line(kUnit, std::string(100, 'x')).ok());
  // Nothing was kept of the roughly 10 MB written, so this unit can take output of any length
  // without growing.
  EXPECT_EQ(take_captured(kUnit), "");
  std::string line;
  // A read gives the end of file here, whereas a unit with no connection at all gives EBADF.
  EXPECT_TRUE(read_line(kUnit, line).is_end());
  EXPECT_TRUE(close_unit(kUnit).ok());
}

// ---------------------------------------------------------------------------
// Opening.

TEST_F(UnitsTest, StatusWordsIgnoreCaseAndTrailingBlanks) {
  for (const char* word : {"old", "OLD", "Old", "old   "}) {
    SCOPED_TRACE(word);
    kvx_test::write_file(path("in.txt"), "x\n");
    EXPECT_TRUE(open_unit(kUnit, path("in.txt"), word).ok());
    EXPECT_TRUE(unit_connected(kUnit));
    close_unit(kUnit);
  }
  for (const char* word : {"new", "NEW", "nEw", "new "}) {
    SCOPED_TRACE(word);
    // "new" refuses a file that exists, so the one left by the word before has to go first.
    fs::remove(path("out.txt"));
    EXPECT_TRUE(open_unit(kUnit, path("out.txt"), word).ok());
    EXPECT_TRUE(fs::exists(path("out.txt")));
    close_unit(kUnit);
  }
  // A leading blank, an extra letter, an empty word and an unknown word are refused. The file
  // in.txt exists by now, so EINVAL can come from the word alone.
  for (const char* word : {" old", "olds", "", "unknown"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(open_unit(kUnit, path("in.txt"), word), IoStatus::failed(EINVAL));
  }
}

TEST_F(UnitsTest, NewOnAnExistingFileLeavesItUntouched) {
  const std::string file = path("out.txt");
  // The carriage return, the tab and the missing last line feed would not survive a rewrite line
  // by line, so the comparison also catches that.
  const std::string content = "keep\r\nme\tas I am";
  kvx_test::write_file(file, content);
  EXPECT_EQ(open_unit(kUnit, file, "new"), IoStatus::failed(ioerr::new_file_exists));
  EXPECT_FALSE(unit_connected(kUnit));
  EXPECT_EQ(kvx_test::read_file(file), content);

  fs::remove(file);
  ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
  EXPECT_EQ(kvx_test::read_file(file), "");
}

TEST_F(UnitsTest, OpenFailures) {
  fs::create_directory(path("folder"));
  struct Case {
    const char* what;
    std::string name;
    const char* status;
    IoStatus expected;
  };
  // The status decides how a folder is reported: "old" finds something that cannot be read as a
  // file, EISDIR, while "new" finds that the name is taken. A name made of blanks is refused under
  // either status.
  const std::vector<Case> cases = {
      {"missing file, old", path("missing.txt"), "old", IoStatus::failed(ENOENT)},
      {"folder, old", path("folder"), "old", IoStatus::failed(EISDIR)},
      {"folder, new", path("folder"), "new", IoStatus::failed(ioerr::new_file_exists)},
      {"missing folder, new", path("nowhere/out.txt"), "new", IoStatus::failed(ENOENT)},
      {"blank name, old", "   ", "old", IoStatus::failed(ioerr::bad_file_name)},
      {"blank name, new", " ", "new", IoStatus::failed(ioerr::bad_file_name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The unit is connected afresh for each case, so the check below shows that a failed open also
    // costs the unit its earlier connection.
    kvx_test::write_file(path("prev.txt"), "");
    ASSERT_TRUE(open_unit(kUnit, path("prev.txt"), "old").ok());
    EXPECT_EQ(open_unit(kUnit, c.name, c.status), c.expected);
    EXPECT_FALSE(unit_connected(kUnit)) << "the earlier connection is closed, no new one";
  }
}

TEST_F(UnitsTest, NameBlanksDroppedAndFullNameKept) {
  kvx_test::write_file(path("in.txt"), "x\n");
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  ASSERT_TRUE(open_unit(kUnit, "  ./in.txt  ", "old").ok());
  // The name was relative to the scratch folder. Moving away before asking for it shows that the
  // full name was settled when the unit was opened.
  ASSERT_EQ(::chdir("/"), 0);

  // Has to be longer than the path, so that the old text is overwritten and the rest filled with
  // blanks.
  FixedText wide(200, "previous");
  EXPECT_TRUE(unit_file_name(kUnit, wide).ok());
  EXPECT_EQ(wide.trimmed(), path("in.txt"));
  EXPECT_EQ(wide.view().back(), ' ');

  // A text that is too short takes the start of the name, here four characters, with no room left
  // for padding.
  FixedText narrow(4);
  unit_file_name(kUnit, narrow);
  EXPECT_EQ(narrow.view(), path("in.txt").substr(0, 4));

  // Unit 77 is not connected, so the text keeps its value: "previous" and the two blanks that fill
  // it to 10.
  FixedText untouched(10, "previous");
  unit_file_name(77, untouched);
  EXPECT_EQ(untouched.view(), "previous  ");
}

TEST_F(UnitsTest, CreatedFileRightsFollowTheUmask) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
    // The mask belongs to the whole process. It is put back before the ASSERT on the status, which
    // would otherwise leave the test with the mask still changed.
    const mode_t old_mask = ::umask(mask);
    const std::string file = path("rights.txt");
    fs::remove(file);
    const IoStatus st = open_unit(kUnit, file, "new");
    ::umask(old_mask);
    ASSERT_TRUE(st.ok());
    struct stat sb {};
    ASSERT_EQ(::stat(file.c_str(), &sb), 0);
    // Files are created with 0664 less the mask: 002 leaves 0664, and 022 gives 0644.
    EXPECT_EQ(sb.st_mode & 0777, 0664 & ~mask) << std::oct << mask;
    close_unit(kUnit);
  }
}

TEST_F(UnitsTest, AFileOpenedOldIsOpenedForReadingOnly) {
  // Reading only, so a FIFO or /dev/stdin ends at its end, and the input can
  // never be written.
  static int flags_seen = -1;
  // The hook is a plain function pointer, so the lambda cannot capture; that is why flags_seen is
  // static.
  system_calls().open = [](const char* p, int flags, mode_t mode) {
    flags_seen = flags;
    return ::open(p, flags, mode);
  };
  const std::string file = path("ro.txt");
  kvx_test::write_file(file, "line\n");
  ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
  // O_ACCMODE keeps just the access mode, so other flags in the open call do not matter here.
  EXPECT_EQ(flags_seen & O_ACCMODE, O_RDONLY);
  std::string line;
  EXPECT_TRUE(read_line(kUnit, line).ok());
  EXPECT_EQ(line, "line");
  // The refusal comes from the write itself, not later from the close, which still succeeds.
  EXPECT_EQ(write_line(kUnit, "more"), IoStatus::failed(EBADF));
  EXPECT_TRUE(close_unit(kUnit).ok());
  EXPECT_EQ(kvx_test::read_file(file), "line\n");
}

TEST_F(UnitsTest, ReopeningAConnectedUnitClosesTheFirstFile) {
  ASSERT_TRUE(open_unit(kUnit, path("a.txt"), "new").ok());
  write_line(kUnit, "first");
  kvx_test::write_file(path("b.txt"), "b\n");
  ASSERT_TRUE(open_unit(kUnit, path("b.txt"), "old").ok());
  // Unit 25 was never closed by the test, so the buffered line can have reached a.txt only through
  // the second open.
  EXPECT_EQ(kvx_test::read_file(path("a.txt")), "first\n");
  std::string line;
  read_line(kUnit, line);
  EXPECT_EQ(line, "b");
}

// ---------------------------------------------------------------------------
// Writing.

TEST_F(UnitsTest, FileOutputIsWrittenInBlocksOf8192) {
  const std::string file = path("out.txt");
  ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
  const std::string line(99, 'x');  // 100 bytes with its line feed
  for (int i = 0; i < 81; ++i) ASSERT_TRUE(write_line(kUnit, line).ok());
  EXPECT_EQ(fs::file_size(file), 0u) << "8100 bytes stay in the buffer";
  // The 82nd line brings the total to 8200 bytes: one block of 8192 goes out and 8 bytes stay
  // behind.
  write_line(kUnit, line);
  EXPECT_EQ(fs::file_size(file), 8192u);
  const std::string longer(20000, 'y');
  write_line(kUnit, longer);
  // The long line makes 28201 bytes in all. What is on disk has to be whole blocks, at most three
  // of them or 24576 bytes; the close writes the rest.
  EXPECT_EQ(fs::file_size(file) % 8192, 0u);
  EXPECT_TRUE(close_unit(kUnit).ok());
  EXPECT_EQ(fs::file_size(file), 82u * 100u + 20001u);
  EXPECT_FALSE(unit_connected(kUnit));
  EXPECT_TRUE(close_unit(kUnit).ok()) << "closing an unconnected unit does nothing";
}

TEST_F(UnitsTest, CaptureAndTextSeams) {
  connect_unit_to_capture(screen_unit);
  EXPECT_TRUE(write_line(screen_unit, " hello").ok());
  EXPECT_TRUE(write_line(screen_unit, "").ok());
  EXPECT_EQ(take_captured(screen_unit), " hello\n\n");
  // Taking the captured text also empties it, so a test can check its output step by step.
  EXPECT_EQ(take_captured(screen_unit), "");
  std::string line;
  EXPECT_TRUE(read_line(screen_unit, line).is_end());

  connect_unit_to_text(keyboard_unit, "answer\n");
  EXPECT_TRUE(read_line(keyboard_unit, line).ok());
  EXPECT_EQ(line, "answer");

  // The reset undoes the capture and the text and connects the three standard units again, each
  // with its own direction.
  reset_unit_table();
  for (const int unit : {stderr_unit, keyboard_unit, screen_unit})
    EXPECT_TRUE(unit_connected(unit));
  EXPECT_EQ(read_line(screen_unit, line), IoStatus::failed(EBADF)) << "the screen is not read";
  EXPECT_EQ(write_line(keyboard_unit, "x"), IoStatus::failed(EBADF))
      << "the keyboard is not written";
  EXPECT_EQ(write_line(77, "x"), IoStatus::failed(EBADF));
  EXPECT_EQ(read_line(77, line), IoStatus::failed(EBADF));
}

// A write seam: the script lists what each call does (0: write all, n > 0:
// write at most n bytes, n < 0: fail with errno -n); past its end every call
// writes all. The bytes written go to the real descriptor.
std::vector<int> g_script;
// Indexes g_script, so a test sets both before it installs scripted_write.
std::size_t g_calls = 0;
// Stands in for write and plays one step of the script per call, failures included.
ssize_t scripted_write(int fd, const void* buf, std::size_t n) {
  const int step = g_calls < g_script.size() ? g_script[g_calls] : 0;
  ++g_calls;
  if (step < 0) {
    errno = -step;
    return -1;
  }
  // A positive step can shorten a write but never lengthen it: step 5 on a block of 8192 writes 5
  // bytes and leaves the caller 8187 to send.
  if (step > 0 && static_cast<std::size_t>(step) < n) n = static_cast<std::size_t>(step);
  return ::write(fd, buf, n);
}

TEST_F(UnitsTest, WritesRetryInterruptionsAndShortWrites) {
  const std::string file = path("out.txt");
  ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
  // The first block alone uses up the script: an interruption, 5 bytes, another interruption, 1000
  // bytes, and then a fifth call for the remaining 7187. A caller that gave up or started the
  // block again would spoil the file.
  g_script = {-EINTR, 5, -EINTR, 1000};
  g_calls = 0;
  system_calls().write = scripted_write;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(30, '.');
    expected += line + "\n";
    ASSERT_TRUE(write_line(kUnit, line).ok());
  }
  EXPECT_TRUE(close_unit(kUnit).ok());
  EXPECT_EQ(kvx_test::read_file(file), expected);
  // More than four calls means that the script was played to its end.
  EXPECT_GT(g_calls, 4u);
}

TEST_F(UnitsTest, FullDiskIsReportedAndCloseAllDoesNotFail) {
  const std::string file = path("out.txt");
  ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
  // The failure is repeated so that a later attempt, such as the one at closing, meets a full disk
  // as well.
  g_script = {0, -ENOSPC, -ENOSPC, -ENOSPC, -ENOSPC};
  g_calls = 0;
  system_calls().write = scripted_write;
  const std::string line(1023, 'z');
  IoStatus st;
  int written = 0;
  while ((st = write_line(kUnit, line)).ok() && written < 100) ++written;
  EXPECT_EQ(st, IoStatus::failed(ENOSPC));
  EXPECT_EQ(written, 15) << "the first block went out, the second one failed";
  EXPECT_EQ(fs::file_size(file), 8192u);
  close_all_units();  // the buffer cannot be written; the failure is ignored
  EXPECT_FALSE(unit_connected(kUnit));
}

TEST_F(UnitsTest, AFailedWriteCutsTheFileBackToItsLastWholeLine) {
  // Lines of 1000 bytes do not end on the 8192-byte blocks. Cases: the disk
  // fills in the second block; part of the second block goes out first; the
  // very first write fails.
  struct Case {
    const char* what;
    std::vector<int> script;
    std::size_t lines_kept;
  };
  // The first case has 8192 bytes on disk and is cut back to 8000, or 8 lines. In the second, 8192
  // + 3000 = 11192 bytes are cut to 11000, or 11 lines. In the third nothing was written, so the
  // file stays empty.
  const std::vector<Case> cases = {
      {"second block refused", {0, -ENOSPC}, 8},
      {"second block cut short", {0, 3000, -ENOSPC}, 11},
      {"first block refused", {-EFBIG}, 0},
  };
  const std::string line(999, 'z');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("out.txt");
    fs::remove(file);
    ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
    g_script = c.script;
    g_calls = 0;
    system_calls().write = scripted_write;
    IoStatus st;
    // The body is empty because the condition does the writing; the limit of 100 ends the loop if
    // no write fails.
    for (int i = 0; i < 100 && (st = write_line(kUnit, line)).ok(); ++i) {
    }
    EXPECT_TRUE(st.is_error());
    EXPECT_EQ(fs::file_size(file), c.lines_kept * 1000u);
    EXPECT_FALSE(write_line(kUnit, line).ok()) << "nothing more goes to a broken file";
    close_all_units();  // the rest of the buffer is not written
    // The script is used up by now, so any further write would succeed. An unchanged size
    // therefore means that none was tried, neither by write_line nor at closing.
    EXPECT_EQ(fs::file_size(file), c.lines_kept * 1000u);
    reset_system_calls();
  }
}

TEST_F(UnitsTest, WriteThroughPutsEveryLineInTheFileAtOnce) {
  const std::string file = path("out.txt");
  ASSERT_TRUE(open_unit(kUnit, file, "new").ok());
  write_line(kUnit, "header");
  EXPECT_EQ(kvx_test::read_file(file), "");
  set_write_through(kUnit);
  // Switching over also writes out what the buffer already held, so "header" comes before the
  // lines that follow.
  EXPECT_EQ(kvx_test::read_file(file), "header\n");
  write_line(kUnit, "typed record");
  EXPECT_EQ(kvx_test::read_file(file), "header\ntyped record\n");
}

TEST_F(UnitsTest, OverLongLinesAreReadFailuresAndTheNextLineFollows) {
  // The limit counts after tab expansion; the rest of an over-long line is
  // skipped, also when it spans many read blocks.
  const std::size_t max = max_line_length;
  struct Case {
    const char* what;
    std::string content;
    bool too_long;
  };
  const std::vector<Case> cases = {
      {"exactly the limit", std::string(max, 'x'), false},
      {"one over the limit", std::string(max + 1, 'x'), true},
      {"tabs over the limit", std::string(max / 8 + 1, '\t'), true},
      {"tabs at the limit, carriage returns dropped", std::string(max / 8, '\t') + "\r\r", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = path("long.txt");
    kvx_test::write_file(file, "first\n" + c.content + "\nnext\n");
    ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
    std::string line;
    ASSERT_TRUE(read_line(kUnit, line).ok());
    const IoStatus st = read_line(kUnit, line);
    if (c.too_long) {
      EXPECT_EQ(st, IoStatus::failed(ioerr::line_too_long));
      // The start of the over-long line is not handed out, so a caller cannot take it for a
      // record.
      EXPECT_EQ(line, "");
    } else {
      EXPECT_TRUE(st.ok());
      EXPECT_EQ(line.size(), max);
    }
    ASSERT_TRUE(read_line(kUnit, line).ok());
    EXPECT_EQ(line, "next");
    EXPECT_TRUE(read_line(kUnit, line).is_end());
    close_unit(kUnit);
  }
  // A line with no end at all: the failure comes once the limit is passed.
  ASSERT_TRUE(open_unit(kUnit, "/dev/zero", "old").ok());
  // /dev/zero never gives a line feed or an end, so a reader that looked for the end of the line
  // before checking the limit would not return.
  std::string line;
  EXPECT_EQ(read_line(kUnit, line), IoStatus::failed(ioerr::line_too_long));
}

TEST_F(UnitsTest, AFileToWriteNeverTakesThePlaceOfAnOpenFile) {
  // The input is open on unit 25; the output, by any name of the same file,
  // is refused and nothing is touched.
  const std::string input = path("in.txt");
  kvx_test::write_file(input, "'t'\n'n'\n16 90 50 0\n");
  ASSERT_TRUE(open_unit(kUnit, input, "old").ok());
  // A hard link is a second name with nothing in its path to tell it from another file, so
  // comparing names would not find it; the file itself has to be compared.
  fs::create_hard_link(input, path("hard.txt"));
  fs::create_symlink(input, path("soft.txt"));
  for (const std::string& name : {input, path("./in.txt"), path("hard.txt"), path("soft.txt")}) {
    SCOPED_TRACE(name);
    // These names exist, yet the answer is file_in_use and not new_file_exists: being open on
    // another unit counts first.
    EXPECT_EQ(open_unit(26, name, "new"), IoStatus::failed(ioerr::file_in_use));
    EXPECT_FALSE(unit_connected(26));
    // Also when the user agreed in the chooser to replace it.
    EXPECT_EQ(open_unit(26, name, "replace"), IoStatus::failed(ioerr::file_in_use));
    EXPECT_EQ(kvx_test::read_file(input), "'t'\n'n'\n16 90 50 0\n");
  }
  EXPECT_TRUE(open_unit(26, path("other.txt"), "new").ok());
}

TEST_F(UnitsTest, OnlyARegularFileIsRemovedToBeReplaced) {
  // Named as the output and agreed to be replaced: a regular file is created
  // anew; a FIFO, a link to a device and a link to a file are written as
  // they are, never unlinked (the link's target file is emptied).
  const std::string fifo = path("fifo"), to_null = path("null"), to_file = path("link");
  const std::string target = path("target.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", to_null);
  kvx_test::write_file(target, "old\n");
  fs::create_symlink(target, to_file);
  // Opening a FIFO for writing waits until someone has it open for reading. The reader also has to
  // stay open until the read below, or the bytes in the FIFO would be lost.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // so the open does not wait
  ASSERT_GE(reader, 0);
  for (const std::string& name : {fifo, to_null, to_file}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(open_unit(26, name, "replace").ok());
    EXPECT_TRUE(write_line(26, "result").ok());
    EXPECT_TRUE(close_unit(26).ok());
  }
  struct stat sb {};
  // lstat looks at the name itself, so a FIFO that had been replaced by a regular file would be
  // noticed.
  ASSERT_EQ(::lstat(fifo.c_str(), &sb), 0);
  EXPECT_TRUE(S_ISFIFO(sb.st_mode));
  // Zeroed, so that the 7 bytes read are followed by the terminator that EXPECT_STREQ needs.
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "result\n");
  ::close(reader);
  EXPECT_TRUE(fs::is_symlink(to_null));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(to_file));
  EXPECT_EQ(kvx_test::read_file(target), "result\n");
}

TEST_F(UnitsTest, ReadsRetryInterruptionsAndReportErrors) {
  kvx_test::write_file(path("in.txt"), "one\ntwo\n");
  ASSERT_TRUE(open_unit(kUnit, path("in.txt"), "old").ok());
  static int calls;
  // A static keeps its value when the test is repeated in one process, so the count is set back
  // here.
  calls = 0;
  system_calls().read = [](int fd, void* buf, std::size_t n) -> ssize_t {
    switch (calls++) {
      case 0:
        errno = EINTR;
        return -1;
      case 1:
        return ::read(fd, buf, 2);  // "on"
      case 2:
        errno = EIO;
        return -1;
      default:
        return ::read(fd, buf, n);
    }
  };
  std::string line;
  // This one call uses three reads: the interruption is retried, "on" arrives, and then EIO ends
  // it. The descriptor has moved past "on", so the next line starts at "e".
  EXPECT_EQ(read_line(kUnit, line), IoStatus::failed(EIO));
  EXPECT_TRUE(read_line(kUnit, line).ok());
  EXPECT_EQ(line, "e") << "the part read before the error is not delivered twice";
  EXPECT_TRUE(read_line(kUnit, line).ok());
  EXPECT_EQ(line, "two");
}

// ---------------------------------------------------------------------------
// Outcomes, branches and the ends of the program.

TEST(IoStatusTest, Messages) {
  // Numbers from 10000 up have texts of their own, while ENOENT and ENOSPC take the system's text.
  EXPECT_EQ(io_message(10013), "Attempt to read past end of file");
  EXPECT_EQ(io_message(10014), "Bad file specification");
  EXPECT_EQ(io_message(10016), "Illegal character in numeric input");
  EXPECT_EQ(io_message(10032), "Status 'NEW' specified for an existing file");
  EXPECT_EQ(io_message(10060), "Attempt to write a record longer than specified record length");
  EXPECT_EQ(io_message(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(io_message(ENOSPC), std::strerror(ENOSPC));
}

TEST(IoStatusTest, UnhandledReport) {
  struct Case {
    IoStatus status;
    Stmt stmt;
    int unit;
    std::string report;
  };
  const std::string io_heading = "? Input/Output Run-Time Error:\n? ";
  // The number also picks the heading: errno values such as ENOSPC come under "System Error", the
  // others under the input/output heading. internal_unit is printed as INTERNAL instead of a
  // number.
  const std::vector<Case> cases = {
      {IoStatus::end_of_file(), Stmt::read, 5,
       io_heading + "Attempt to read past end of file\n? READ(UNIT=5,..."},
      {IoStatus::failed(10016), Stmt::read, internal_unit,
       io_heading + "Illegal character in numeric input\n? READ(UNIT=INTERNAL,..."},
      {IoStatus::failed(10060), Stmt::write, internal_unit,
       io_heading + "Attempt to write a record longer than specified record length\n"
                    "? WRITE(UNIT=INTERNAL,..."},
      {IoStatus::failed(10032), Stmt::open, 26,
       io_heading + "Status 'NEW' specified for an existing file\n? OPEN(UNIT=26,..."},
      {IoStatus::failed(ENOSPC), Stmt::close, 26,
       "? System Error:\n? " + std::string(std::strerror(ENOSPC)) + "\n? CLOSE(UNIT=26,..."},
  };
  for (const auto& c : cases) EXPECT_EQ(unhandled_report(c.status, c.stmt, c.unit), c.report);
}

TEST(IoStatusTest, BranchRules) {
  const IoStatus eof = IoStatus::end_of_file();
  const IoStatus err = IoStatus::failed(10016);
  const IoStatus ok = IoStatus::success();
  EXPECT_EQ(take_branch(ok, no_branch, Stmt::read, 5), ok);
  EXPECT_EQ(take_branch(eof, end_branch, Stmt::read, 5), eof);
  EXPECT_EQ(take_branch(eof, err_branch | end_branch, Stmt::read, 5), eof);
  // With an error branch alone, the end of file becomes failure 10013, so the caller sees one kind
  // of outcome; with an end branch as well it stays an end of file.
  EXPECT_EQ(take_branch(eof, err_branch, Stmt::read, 5), IoStatus::failed(10013));
  EXPECT_EQ(take_branch(err, err_branch, Stmt::read, 5), err);
  EXPECT_EQ(take_branch(err, err_branch | end_branch, Stmt::read, 5), err);
}

using UnitsDeathTest = UnitsTest;

// EXPECT_EXIT runs its statement in a child process, so ending the program there leaves this
// process and its unit table as they were.
TEST_F(UnitsDeathTest, UnhandledOutcomesEndTheProgram) {
  EXPECT_EXIT(
      {
        connect_unit_to_text(keyboard_unit, "");
        std::string line;
        take_branch(read_line(keyboard_unit, line), no_branch, Stmt::read, keyboard_unit);
      },
      ::testing::ExitedWithCode(255),
      "^\\? Input/Output Run-Time Error:\n\\? Attempt to read past end of file\n"
      "\\? READ\\(UNIT=5,\\.\\.\\.\n$");
  // The first two calls have a branch that fits and must return. The end branch does not cover
  // failure 10016, so the third call ends the program, as the message shows.
  EXPECT_EXIT(take_branch(IoStatus::end_of_file(), end_branch | err_branch, Stmt::read, 5);
              take_branch(IoStatus::end_of_file(), end_branch, Stmt::read, 5);
              take_branch(IoStatus::failed(10016), end_branch, Stmt::read, internal_unit),
              ::testing::ExitedWithCode(255),
              "Illegal character in numeric input\n\\? READ\\(UNIT=INTERNAL,");
}

TEST_F(UnitsDeathTest, BufferedOutputSurvivesAnUnhandledError) {
  const std::string file = path("results.txt");
  // If the open fails, the child leaves with code 1, which does not match 255, so the cause is not
  // mistaken for the expected end.
  EXPECT_EXIT(
      {
        if (!open_unit(kUnit, file, "new").ok()) std::_Exit(1);
        write_line(kUnit, "header");
        write_line(kUnit, "record 1");
        connect_unit_to_text(keyboard_unit, "");
        std::string line;
        take_branch(read_line(keyboard_unit, line), no_branch, Stmt::read, keyboard_unit);
      },
      ::testing::ExitedWithCode(255), "READ\\(UNIT=5,");
  // The two lines were far too short to fill a block and the unit was not closed, so they reached
  // the file when the program ended on the error.
  EXPECT_EQ(kvx_test::read_file(file), "header\nrecord 1\n");
}

TEST_F(UnitsDeathTest, TheNormalEndWritesOutFilesAndNothingElse) {
  const std::string file = path("end.txt");
  // The pattern "^$" requires an empty standard error, and the code 0 sets this end apart from the
  // 255 of an unhandled error.
  EXPECT_EXIT(
      {
        if (!open_unit(kUnit, file, "new").ok()) std::_Exit(1);
        write_line(kUnit, "kept");
        end_program();
      },
      ::testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(kvx_test::read_file(file), "kept\n");
}

}  // namespace
}  // namespace kvx
