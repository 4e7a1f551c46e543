/*
 * Runs the dialogue that picks a file and connects it to a unit, with scripted answers and real
 * files in a temporary current folder. In mode 0 opef2 asks for a name and, when the file cannot
 * be opened, prints a warning and asks again; modes 1 and 7 take the name as passed. A test
 * compares the screen with blocks built by the helpers below, then checks the name left in fname
 * and the file behind the unit. Cases that end the process run in a child process.
 */
#include "dialogue/opef2.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "blocks/iocom.h"
#include "dialogue_fixture.h"
#include "pictures/pictures.h"
#include "support/files.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;
using testing::concat;
using testing::DialogueTest;
using testing::split_lines;
using testing::warning_head;
using testing::warning_tail;
using Lines = std::vector<std::string>;

using kvx_test::kAt;
// This must stay above kChooseInput and kChooseOutput: they are built during static
// initialisation, in order of definition, through announcement(), which reads it.
const Lines kOpefHead{kAt, " @ subroutine opef2                 v5.3 2024-10-22",
                      " @================================================="};
// The titles end in a blank that must not reach the screen: the expected line is " OPENING
// fracture data input FILE", with one blank before FILE.
const char* const kInputTitle = "fracture data input ";
const char* const kOutputTitle = "fracture data output ";

Lines announcement(const std::string& title) {
  return concat({kOpefHead, {" OPENING " + title + " FILE", kAt}});
}
const Lines kChooseInput =
    concat({announcement("fracture data input"), {" Choose fracture data input file name"}});
const Lines kChooseOutput =
    concat({announcement("fracture data output"), {" Choose fracture data output file name"}});

// The unit is passed as text with its padding, "  25", because it is printed four columns wide.
// The report ends with the warning tail, which waits for a Return, so each report expected in a
// test costs one extra line in its keyboard answers.
Lines retry_report(const std::string& title, const std::string& working, const char* unit) {
  return concat({warning_head("        opef2"),
                 {" COULD NOT OPEN " + title + " FILE", " File name = " + fit(working, 250),
                  std::string(" for unit = ") + unit, " ===> RETRYING"},
                 warning_tail()});
}

std::string file_content(const fs::path& path) { return kvx_test::read_file(path); }

// Each test works in a fresh temporary folder, which is the current folder.
class Opef2Test : public DialogueTest {
 protected:
  // canonical() resolves symbolic links in the temporary path, so that names built from dir_
  // compare equal to the full paths that opef2 reports. The old folder must be saved before the
  // change.
  void SetUp() override {
    DialogueTest::SetUp();
    dir_ = fs::canonical(scratch_.path());
    old_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The process leaves the temporary folder here, while scratch_, being a member, is destroyed
  // later with the fixture.
  void TearDown() override {
    DialogueTest::TearDown();
    fs::current_path(old_dir_);
  }
  void make_file(const fs::path& path, const std::string& content = "title\n") {
    // A bare name such as good.txt has an empty parent path. Making it absolute first gives the
    // current folder, which create_directories accepts.
    fs::create_directories(fs::absolute(path).parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before opef2 opens it.
    std::ofstream(path) << content;
  }
  // The screen without the file chooser's own question lines.
  Lines dialogue() { return without_chooser(screen()); }
  // Works on lines already taken, because screen() empties the capture. A test that needs both the
  // full and the filtered output takes the screen once and passes it here.
  static Lines without_chooser(const Lines& lines) {
    Lines kept;
    for (auto& line : lines) {
      if (line.find("(Return keeps it") == std::string::npos &&
          line.find("Replace it?") == std::string::npos) {
        kept.push_back(line);
      }
    }
    return kept;
  }
  std::string connected_name(int unit) {
    FixedText name(250);
    EXPECT_TRUE(unit_file_name(unit, name).ok());
    return std::string(name.trimmed());
  }

  kvx_test::ScratchDir scratch_{"kvx_opef2"};
  fs::path dir_;
  fs::path old_dir_;
};

// fname is 50 characters wide and padded with blanks, hence the comparison with fit(). The offered
// name is relative, but the unit reports the full path.
TEST_F(Opef2Test, ReturnKeepsTheOfferedName) {
  make_file("korvan_in.txt");
  answers("\n");
  FixedText fname(50, "korvan_in.txt");
  opef2(fname, kInputTitle, 25, "old", 0);
  EXPECT_EQ(fname.view(), fit("korvan_in.txt", 50));
  EXPECT_EQ(connected_name(25), (dir_ / "korvan_in.txt").string());
  EXPECT_EQ(dialogue(), kChooseInput);
}

// fname keeps the last part of the path alone, so afterwards it no longer tells which folder the
// file is in; the unit does.
TEST_F(Opef2Test, PathWithFoldersGivesTheBaseName) {
  make_file("site/2024/dips.txt");
  answers((dir_ / "site/2024/dips.txt").string() + "\n");
  FixedText fname(50, "korvan_in.txt");
  opef2(fname, kInputTitle, 25, "old", 0);
  EXPECT_EQ(fname.view(), fit("dips.txt", 50));
  EXPECT_EQ(connected_name(25), (dir_ / "site/2024/dips.txt").string());
}

TEST_F(Opef2Test, MissingOrCancelledChoiceIsOfferedAgain) {
  make_file("good.txt");
  // A missing file is named in the report by its full path and offered again;
  // a cancel keeps the name offered before.
  const struct {
    const char* first;
    std::string reported;
  } cases[] = {{"missing.txt", (dir_ / "missing.txt").string()}, {"-", "korvan_in.txt"}};
  for (const auto& c : cases) {
    // The answers are the first choice, a Return for the warning tail, and good.txt at the second
    // question.
    answers(std::string(c.first) + "\n\ngood.txt\n");
    FixedText fname(50, "korvan_in.txt");
    opef2(fname, kInputTitle, 25, "old", 0);
    EXPECT_EQ(fname.view(), fit("good.txt", 50)) << c.first;
    const Lines all = screen();
    EXPECT_EQ(without_chooser(all),
              concat({kChooseInput, retry_report("fracture data input", c.reported, "  25"),
                      kChooseInput}))
        << c.first;
    // The last line is the question of the second attempt, and its brackets show the name now
    // offered. It is looked up in the unfiltered lines because without_chooser() drops it.
    EXPECT_EQ(all.at(all.size() - 1),
              " File name [" + c.reported + "] (Return keeps it, - asks again):")
        << c.first;
  }
}

TEST_F(Opef2Test, ReplacingAnExistingOutputFile) {
  make_file("out.txt", "old results\n");
  // In order: choose out.txt, refuse to replace it, Return for the warning tail, choose it again,
  // agree.
  answers("out.txt\nn\n\nout.txt\ny\n");
  FixedText fname(50, "korvan_out.txt");
  opef2(fname, kOutputTitle, 26, "new", 0);
  EXPECT_EQ(fname.view(), fit("out.txt", 50));
  EXPECT_EQ(dialogue(),
            concat({kChooseOutput,
                    retry_report("fracture data output", (dir_ / "out.txt").string(), "  26"),
                    kChooseOutput}));
  EXPECT_TRUE(close_unit(26).ok());
  // Nothing was written after the open, so an empty file shows that the old results were
  // discarded.
  EXPECT_EQ(file_content(dir_ / "out.txt"), "");
}

// A kept file and a folder typed as the output name: the warning names what
// was typed, and the next choice offers it (Return there asks again about
// the same file); a new name then opens.
TEST_F(Opef2Test, RefusedOutputNamesAreReportedAndOfferedAgain) {
  make_file("out.txt", "old results\n");
  fs::create_directory(dir_ / "results");
  const struct {
    const char* answers;
    std::string reported;
    const char* retyped;
  } cases[] = {
      {"out.txt\nno\n", (dir_ / "out.txt").string(), "\nn\n"},
      {"results\n", (dir_ / "results").string(), "\n"},
  };
  for (const auto& c : cases) {
    // For out.txt the lines are: out.txt, no, Return for the tail, Return to keep the offered
    // name, n, Return for the tail, new.txt. A folder raises no question about replacing, so its
    // case has one answer fewer in each round.
    answers(std::string(c.answers) + "\n" + c.retyped + "\nnew.txt\n");
    FixedText fname(50, "korvan_out.txt");
    opef2(fname, kOutputTitle, 26, "new", 0);
    EXPECT_EQ(fname.view(), fit("new.txt", 50)) << c.answers;
    const Lines all = screen();
    const Lines report = retry_report("fracture data output", c.reported, "  26");
    EXPECT_EQ(without_chooser(all),
              concat({kChooseOutput, report, kChooseOutput, report, kChooseOutput}))
        << c.answers;
    EXPECT_EQ(all.at(all.size() - 1),
              " File name [" + c.reported + "] (Return keeps it, - asks again):")
        << c.answers;
    // Refusing twice must leave the old content in place.
    EXPECT_EQ(file_content(dir_ / "out.txt"), "old results\n");
    EXPECT_TRUE(close_unit(26).ok());
    // The next case must find new.txt absent, or it would be asked about replacing it and the
    // scripted answers would no longer line up.
    fs::remove(dir_ / "new.txt");
  }
}

TEST_F(Opef2Test, OpenedByNameInTheOtherModes) {
  make_file("data/in.txt");
  // Mode 7 prints nothing and mode 1 prints the announcement. No answers are scripted, since
  // neither mode asks for a name.
  const struct {
    int mode;
    Lines lines;
  } cases[] = {{7, {}}, {1, announcement("fracture data input")}};
  for (const auto& c : cases) {
    // Made anew for each case, because opef2 shortens it to in.txt, which does not exist in the
    // current folder.
    FixedText fname(50, "data/in.txt");
    opef2(fname, kInputTitle, 25, "old", c.mode);
    EXPECT_EQ(fname.view(), fit("in.txt", 50));
    EXPECT_EQ(screen(), c.lines) << c.mode;
    EXPECT_TRUE(unit_connected(25));
  }
}

// Answers from another unit than the keyboard: the name is typed, and a name
// that failed is the default of the next attempt.
TEST_F(Opef2Test, TypedNameWhenAnswersComeFromAnotherUnit) {
  make_file("good.txt");
  // This moves the question about the name to unit 15. The warning tail still reads the keyboard,
  // so the two inputs are scripted separately.
  iocom.istdin = 15;
  connect_unit_to_text(15, "missing.txt\ngood.txt\n");
  answers("\n");  // Return for the warning tail
  FixedText fname(50, "korvan_in.txt");
  opef2(fname, kInputTitle, 25, "old", 0);
  EXPECT_EQ(fname.view(), fit("good.txt", 50));
  const std::string dots = " ..........................................";
  // Builds the expected echo of one typed answer: the default appears as it is, the new value
  // padded to 250 characters. Unlike a name from the chooser, the typed one is reported without
  // its folder.
  const auto typed = [&](const char* def, const char* answer) {
    return Lines{dots,
                 " Enter fracture data input file name",
                 " or return for default value",
                 std::string(" Default = ") + def,
                 " New value = " + fit(answer, 250),
                 dots};
  };
  EXPECT_EQ(screen(),
            concat({announcement("fracture data input"), typed("korvan_in.txt", "missing.txt"),
                    retry_report("fracture data input", "missing.txt", "  25"),
                    announcement("fracture data input"), typed("missing.txt", "good.txt")}));

  connect_unit_to_text(15, "\n");  // Return keeps the name
  opef2(fname, kInputTitle, 25, "old", 0);
  EXPECT_EQ(fname.view(), fit("good.txt", 50));
}

using Opef2DeathTest = Opef2Test;

// Outside mode 0 a file that cannot be opened stops the run: error frame,
// the sad face, exit status 0, all units flushed.
TEST_F(Opef2DeathTest, FailureOutsideModeZeroStops) {
  const fs::path log = dir_ / "screen.txt";
  const auto run = [&] {
    ASSERT_TRUE(open_unit(27, log.string(), "new").ok());
    iocom.istdout = iocom.ierrout = 27;
    answers("\n");
    FixedText fname(50, "missing.txt");
    opef2(fname, kInputTitle, 25, "old", 1);
  };
  // The pattern asks for nothing at all on standard error.
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "^$");

  // The child's changes to iocom do not reach the parent, so the face is printed to the captured
  // screen here and serves as the expected ending of the log. The check that it is not empty keeps
  // a blank face from passing unnoticed.
  sorryface();
  const Lines face = screen();
  ASSERT_FALSE(face.empty());
  EXPECT_EQ(split_lines(file_content(log)),
            concat({announcement("fracture data input"),
                    testing::error_head("        opef2"),
                    {" COULD NOT OPEN fracture data input FILE",
                     " File name = " + fit("missing.txt", 250), " for unit =   25",
                     " ===> STOPPING EXECUTION"},
                    testing::error_tail(),
                    face}));
}

// A pause in a frame tail tolerates the end of input, but the question for a name does not: the
// run ends with status 255 and a message naming the unit being read, first the keyboard, 5, then
// unit 15.
TEST_F(Opef2DeathTest, EndOfInputEndsTheRun) {
  FixedText fname(50, "korvan_in.txt");
  answers("");
  EXPECT_EXIT(opef2(fname, kInputTitle, 25, "old", 0), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=5");
  iocom.istdin = 15;
  connect_unit_to_text(15, "");
  EXPECT_EXIT(opef2(fname, kInputTitle, 25, "old", 0), ::testing::ExitedWithCode(255),
              "READ\\(UNIT=15");
}

}  // namespace
}  // namespace kvx
