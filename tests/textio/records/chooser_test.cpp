/*
 * Drives the file chooser with scripted keyboard answers against real files in a scratch folder,
 * then checks the questions on the screen, the status, the name behind the unit and the file
 * contents. Most cases go through the fixture's choose(), which feeds the keyboard, runs the
 * chooser and opens the unit only if the chooser succeeded. The unit table, the current folder and
 * the captured screen are shared by those steps, so the fixture sets them up and puts the table
 * and folder back. Taking the captured text also empties it, which lets a loop compare one
 * dialogue at a time. The shell unquoting is also tested alone, without files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"
#include "textio/records/file_chooser.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

constexpr int kChosenUnit = 25;

// The suggestion appears exactly as passed, so one of three blanks shows as three blanks between
// the brackets.
std::string prompt(const std::string& suggested) {
  return " File name [" + suggested + "] (Return keeps it, - asks again):\n";
}

// Takes the full path: the question shows that, even when a relative or quoted name was typed.
std::string replace_question(const std::string& path) {
  return " " + path + " exists. Replace it? [y/N]:\n";
}

// Each test works in a fresh temporary folder that is also the current
// folder; the keyboard reads the test's answers, the screen is captured.
class ChooserTest : public ::testing::Test {
 protected:
  // The table is reset before the screen is connected, since a later reset would undo the capture.
  // The old folder must be read before the current folder changes.
  void SetUp() override {
    reset_unit_table();
    dir_ = scratch_.path().string();
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    connect_unit_to_capture(screen_unit);
  }
  // Leaves the scratch folder before scratch_ is destroyed, which happens only after TearDown,
  // when the fixture object goes.
  void TearDown() override {
    reset_unit_table();
    fs::current_path(old_cwd_);
  }
  // Plain joining without normalising, so a trailing slash or a "./" in the name survives into
  // answers and expected values.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Chooses a file with the given keyboard answers and opens kChosenUnit on it, as
  // the file opening dialogue does; chosen_ keeps what the chooser gave.
  IoStatus choose(const std::string& answers, const char* status, const std::string& suggested) {
    connect_unit_to_text(keyboard_unit, answers);
    chosen_ = choose_file(is_status(status, "old") ? ChooserKind::existing : ChooserKind::save,
                          suggested);
    // The unit stays unopened here, but chosen_ is already set, so a test can still look at the
    // path of a failed choice.
    if (!chosen_.status.ok()) return chosen_.status;
    // Opens by the name in typed, not by path. A confirmed replacement turns the caller's "new"
    // into "replace".
    return open_unit(kChosenUnit, chosen_.typed, chosen_.replace ? "replace" : status);
  }
  // The name comes back in a blank-padded field of 300 characters; trimming removes the padding,
  // so test paths must fit in that length.
  std::string name_of_unit() const {
    FixedText name(300);
    unit_file_name(kChosenUnit, name);
    return std::string(name.trimmed());
  }

  kvx_test::ScratchDir scratch_{"kvx_chooser"};
  std::string dir_;
  fs::path old_cwd_;
  ChosenFile chosen_;
};

TEST_F(ChooserTest, ExistingFileChosenByName) {
  fs::create_directory(path("sub"));
  kvx_test::write_file(path("korvan_in.txt"), "title\n");
  kvx_test::write_file(path("sub/data.txt"), "data\n");
  struct Case {
    const char* what;
    std::string answers;
    std::string opened;
  };
  // For example, "  ./sub/../sub/data.txt " loses its outer blanks, "sub/.." cancels out, and the
  // unit is left on sub/data.txt in the scratch folder.
  const std::vector<Case> cases = {
      {"Return keeps the suggested name", "\n", path("korvan_in.txt")},
      {"blanks only keep it too", "   \n", path("korvan_in.txt")},
      {"relative path made full and normal", "  ./sub/../sub/data.txt \n", path("sub/data.txt")},
      {"absolute path normalised", path("sub/./data.txt") + "\n", path("sub/data.txt")},
      {"last answer without line feed", "sub/data.txt", path("sub/data.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(choose(c.answers, "old", "korvan_in.txt").ok());
    EXPECT_EQ(take_captured(screen_unit), prompt("korvan_in.txt"));
    EXPECT_EQ(name_of_unit(), c.opened);
    std::string line;
    EXPECT_TRUE(read_line(kChosenUnit, line).ok()) << "positioned at the start";
    // The line is read without its line feed. Adding one back gives the whole file, because each
    // of these files holds a single line.
    EXPECT_EQ(line + "\n", kvx_test::read_file(c.opened));
  }
}

// One level of shell quoting taken off one word, as a file manager quotes
// a dragged file; nothing for what is not one quoted word.
TEST(ShellUnquoted, OneWordOfShellQuoting) {
  // In '/a/o'\''brien.txt' the first quoted part ends after the o, \' gives a bare quote, and a
  // second quoted part follows, all one word. Inside double quotes a backslash is dropped before a
  // quote or a dollar sign but kept before n.
  const struct {
    const char* text;
    const char* word;  // null: none
  } cases[] = {
      {"'/home/ana/field data/wall 3.txt'", "/home/ana/field data/wall 3.txt"},
      {" '/a/wall 3.txt'  ", "/a/wall 3.txt"},
      {"\t'/a/b'\t", "/a/b"},
      {"'/a/o'\\''brien.txt'", "/a/o'brien.txt"},
      {"\"/a/o'brien \\\"x\\\" \\$HOME \\n.txt\"", "/a/o'brien \"x\" $HOME \\n.txt"},
      {"/a/field\\ data/wall\\ 3.txt", "/a/field data/wall 3.txt"},
      {"/a/'b c'/\"d e\"", "/a/b c/d e"},
      {"''", nullptr},     // an empty word
      {"'/a/b", nullptr},  // a quote left open
      {"\"/a/b", nullptr},
      {"/a/b\\", nullptr},             // a backslash at the end
      {"'/a/b' '/c/d'", nullptr},      // two words
      {"/a/plain name.txt", nullptr},  // no quoting: two words
      {"/a/plain.txt", nullptr},       // no quoting at all
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::string> word = shell_unquoted(c.text);
    if (c.word == nullptr) {
      // The message is built only if the check fails, which means word holds a value, so it is not
      // dereferenced when empty.
      EXPECT_FALSE(word.has_value()) << *word;
    } else {
      ASSERT_TRUE(word.has_value());
      EXPECT_EQ(*word, c.word);
    }
  }
}

// A name that names nothing, but names a file once unquoted, is that file,
// to read and (after the question) to replace; a quoted name that names a
// file as typed, and one that names nothing either way, stand as typed.
TEST_F(ChooserTest, ADraggedFileQuotedForAShellIsTaken) {
  fs::create_directory(path("field data"));
  kvx_test::write_file(path("field data/o'brien 3.txt"), "data\n");
  kvx_test::write_file(path("'quoted'"), "a file named with quotes\n");
  // Builds the quoted full path, with the apostrophe written as '\'' and a blank after the closing
  // quote.
  const std::string dragged = "'" + path("field data/o") + "'\\''brien 3.txt' ";
  ASSERT_TRUE(choose(dragged + "\n", "old", "korvan_in.txt").ok());
  EXPECT_EQ(name_of_unit(), path("field data/o'brien 3.txt"));
  close_unit(kChosenUnit);

  // Unquoting first would look for a file called quoted, which does not exist; the name as typed
  // has to be tried before.
  ASSERT_TRUE(choose("'quoted'\n", "old", "korvan_in.txt").ok());
  EXPECT_EQ(name_of_unit(), path("'quoted'"));
  close_unit(kChosenUnit);

  EXPECT_EQ(choose("'missing file.txt'\n", "old", "korvan_in.txt").number, ENOENT);
  EXPECT_EQ(chosen_.path, path("'missing file.txt'"));

  // Drops the prompts left by the three choices above, so the next comparison sees only the save
  // dialogue.
  take_captured(screen_unit);
  ASSERT_TRUE(choose("field\\ data/o\\'brien\\ 3.txt\ny\n", "new", "korvan_out.txt").ok());
  EXPECT_EQ(take_captured(screen_unit),
            prompt("korvan_out.txt") + replace_question(path("field data/o'brien 3.txt")));
  EXPECT_TRUE(chosen_.replace);
}

TEST_F(ChooserTest, HomeFolderFromThePasswordDatabase) {
  const passwd* pw = ::getpwuid(::geteuid());
  if (pw == nullptr || pw->pw_dir == nullptr || !fs::is_directory(pw->pw_dir)) {
    GTEST_SKIP() << "no home folder";
  }
  // Reach the temporary folder from the home folder, so nothing is written
  // in the home folder itself.
  kvx_test::write_file(path("in.txt"), "x\n");
  // The relative path is worked out on the text alone, so the home path is normalised first. From
  // /home/u to /tmp/k/in.txt it gives ../../tmp/k/in.txt.
  const fs::path home = fs::path(pw->pw_dir).lexically_normal();
  const std::string relative = fs::path(path("in.txt")).lexically_relative(home).string();
  ASSERT_TRUE(choose("~/" + relative + "\n", "old", "korvan_in.txt").ok());
  EXPECT_EQ(name_of_unit(), path("in.txt"));
}

TEST_F(ChooserTest, FailuresAndCancels) {
  fs::create_directory(path("folder"));
  // `named`: the name a report of the failure shows (none for a cancel).
  struct Case {
    const char* what;
    std::string answers;
    const char* status;
    std::string suggested;
    IoStatus expected;
    std::string named;
  };
  // A cancel is reported as a failed status with its own error number, not as a success without a
  // file.
  const IoStatus cancelled = IoStatus::failed(ioerr::bad_file_name);
  const std::vector<Case> cases = {
      {"dash cancels", " - \n", "old", "korvan_in.txt", cancelled, ""},
      {"dash cancels a save", "-\n", "new", "korvan_out.txt", cancelled, ""},
      {"Return without a suggestion", "\n", "old", "", cancelled, ""},
      {"Return with a blank suggestion", "\n", "new", "   ", cancelled, ""},
      {"missing file", "missing.txt\n", "old", "korvan_in.txt", IoStatus::failed(ENOENT),
       path("missing.txt")},
      {"folder to read", "folder\n", "old", "korvan_in.txt", IoStatus::failed(EISDIR),
       path("folder")},
      {"folder to save", "folder/\n", "new", "korvan_out.txt", IoStatus::failed(EISDIR),
       path("folder/")},
      {"save in a missing folder", "nowhere/out.txt\n", "new", "x", IoStatus::failed(ENOENT),
       path("nowhere/out.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The status may come from the chooser or from opening the unit; only the combined outcome is
    // checked.
    EXPECT_EQ(choose(c.answers, c.status, c.suggested), c.expected);
    EXPECT_FALSE(unit_connected(kChosenUnit));
    EXPECT_EQ(take_captured(screen_unit), prompt(c.suggested)) << "a single question";
    EXPECT_EQ(chosen_.path, c.named);
  }
}

TEST_F(ChooserTest, NewFileCreated) {
  ASSERT_TRUE(choose("\n", "new", "korvan_out.txt").ok());
  EXPECT_EQ(take_captured(screen_unit), prompt("korvan_out.txt"));
  EXPECT_EQ(name_of_unit(), path("korvan_out.txt"));
  write_line(kChosenUnit, "result");
  // Closing comes before the file is read back, so the written line is sure to be in it.
  close_unit(kChosenUnit);
  EXPECT_EQ(kvx_test::read_file(path("korvan_out.txt")), "result\n");
}

TEST_F(ChooserTest, ExistingFileToSaveIsReplacedOnlyOnYes) {
  const std::string file = path("korvan_out.txt");
  struct Case {
    const char* reply;
    bool replaced;
  };
  // "yeah" shows that the whole word counts, not its first letter. Case and outer blanks do not
  // matter, and the last reply has no line feed.
  const std::vector<Case> cases = {
      {"\n", false}, {"n\n", false},  {"no\n", false}, {"yeah\n", false},
      {"y\n", true}, {" Y \n", true}, {"yes\n", true}, {"YES", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // Written anew for each case, because an accepted replacement leaves the file empty.
    kvx_test::write_file(file, "old results\n");
    // The leading line feed keeps the suggested name; the reply then answers the replace question.
    const IoStatus st = choose(std::string("\n") + c.reply, "new", "korvan_out.txt");
    EXPECT_EQ(take_captured(screen_unit), prompt("korvan_out.txt") + replace_question(file));
    if (c.replaced) {
      ASSERT_TRUE(st.ok());
      EXPECT_EQ(kvx_test::read_file(file), "") << "created anew";
      EXPECT_EQ(name_of_unit(), file);
      close_unit(kChosenUnit);
    } else {
      // A refusal has the same status as a cancel at the first question, but there the path stays
      // empty.
      EXPECT_EQ(st, IoStatus::failed(ioerr::bad_file_name));
      EXPECT_EQ(chosen_.path, file) << "the report names the kept file";
      EXPECT_FALSE(unit_connected(kChosenUnit));
      EXPECT_EQ(kvx_test::read_file(file), "old results\n");
    }
  }
}

using ChooserDeathTest = ChooserTest;

TEST_F(ChooserDeathTest, EndOfKeyboardInputEndsTheRun) {
  // The pattern is anchored at both ends, so any other text on the error stream fails the test.
  // Unit 5 is the keyboard.
  const char* report =
      "^\\? Input/Output Run-Time Error:\n\\? Attempt to read past end of file\n"
      "\\? READ\\(UNIT=5,\\.\\.\\.\n$";
  // The statement runs in a child process, so the exit does not end the test program and its
  // changes to chosen_ and the unit table are lost.
  EXPECT_EXIT(choose("", "old", "korvan_in.txt"), ::testing::ExitedWithCode(255), report);
  kvx_test::write_file(path("korvan_out.txt"), "old results\n");
  // Here the name is accepted and the input ends at the replace question. Files on disk are shared
  // with the child process, so the check below shows that nothing was replaced.
  EXPECT_EXIT(choose("\n", "new", "korvan_out.txt"), ::testing::ExitedWithCode(255), report);
  EXPECT_EQ(kvx_test::read_file(path("korvan_out.txt")), "old results\n");
}

}  // namespace
}  // namespace kvx
