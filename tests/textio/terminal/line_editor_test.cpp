// Path completion of the file chooser, and when the keyboard is edited.
#include "textio/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A folder with a few files and folders, entered as the current folder, and a
// separate folder standing for the home folder.
class PathCompletions : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = scratch_.path();
    saved_cwd_ = fs::current_path();
    fs::create_directories(root_ / "work" / "data");
    fs::create_directories(root_ / "work" / "data" / "deep");
    fs::create_directories(root_ / "home" / "Documents");
    for (const char* name : {"work/korvan_data_set_one.txt", "work/korvan_data_set_two.txt",
                             "work/dates.txt", "work/.hidden", "work/with blank.txt",
                             "work/data/in.txt", "home/notes.txt", "home/Documents/a.txt"}) {
      std::ofstream(root_ / name) << "x\n";
    }
    fs::create_symlink(root_ / "work" / "data", root_ / "work" / "link_to_data");
    fs::current_path(root_ / "work");
  }
  void TearDown() override { fs::current_path(saved_cwd_); }
  std::string home() const { return (root_ / "home").string(); }

  kvx_test::ScratchDir scratch_{"kvx-complete"};
  fs::path root_;
  fs::path saved_cwd_;
};

TEST_F(PathCompletions, CompletesNamesInTheCurrentFolder) {
  const struct {
    const char* typed;
    Names expected;
  } cases[] = {
      {"korvan_d", {"korvan_data_set_one.txt", "korvan_data_set_two.txt"}},
      {"korvan_data_set_o", {"korvan_data_set_one.txt"}},
      {"da", {"data/", "dates.txt"}},     // a folder gets its slash
      {"link", {"link_to_data/"}},        // a link to a folder too
      {"with", {"with blank.txt"}},       // blanks in names are kept
      {"  dat", {"data/", "dates.txt"}},  // leading blanks dropped
      {"zz", {}},                         // nothing matches
      {"",
       {"dates.txt", "data/", "korvan_data_set_one.txt", "korvan_data_set_two.txt", "link_to_data/",
        "with blank.txt"}},  // all but hidden names
      {".h", {".hidden"}},   // hidden names when asked for
  };
  for (const auto& c : cases) {
    Names expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kvx::path_completions(c.typed, home()), expected) << '"' << c.typed << '"';
  }
}

TEST_F(PathCompletions, KeepsTheFolderPartAsTyped) {
  EXPECT_EQ(kvx::path_completions("data/", home()), (Names{"data/deep/", "data/in.txt"}));
  EXPECT_EQ(kvx::path_completions("data/i", home()), (Names{"data/in.txt"}));
  EXPECT_EQ(kvx::path_completions("./data/de", home()), (Names{"./data/deep/"}));
  EXPECT_EQ(kvx::path_completions("../home/no", home()), (Names{"../home/notes.txt"}));
  const std::string absolute = (root_ / "work" / "dat").string();
  EXPECT_EQ(kvx::path_completions(absolute, home()), (Names{absolute + "a/", absolute + "es.txt"}));
  EXPECT_EQ(kvx::path_completions("missing/x", home()), Names{});
  EXPECT_EQ(kvx::path_completions("dates.txt/x", home()), Names{});  // not a folder
}

TEST_F(PathCompletions, TildeSlashIsTheGivenHomeFolder) {
  EXPECT_EQ(kvx::path_completions("~/", home()), (Names{"~/Documents/", "~/notes.txt"}));
  EXPECT_EQ(kvx::path_completions("~/Doc", home()), (Names{"~/Documents/"}));
  EXPECT_EQ(kvx::path_completions("~/Documents/", home()), (Names{"~/Documents/a.txt"}));
  // Without a home folder "~/" completes to nothing; "~" alone is an ordinary name.
  EXPECT_EQ(kvx::path_completions("~/", ""), Names{});
  EXPECT_EQ(kvx::path_completions("~", home()), Names{});
}

TEST(LineEditing, OnlyStandardInputCanBeEdited) {
  // Memory units (no descriptor) and file descriptors are never edited.
  EXPECT_FALSE(kvx::line_editing_for(-1));
  EXPECT_FALSE(kvx::line_editing_for(STDERR_FILENO + 10));
  if (!kvx::line_editing_available()) {
    EXPECT_FALSE(kvx::line_editing_for(STDIN_FILENO));
  }
}

}  // namespace
