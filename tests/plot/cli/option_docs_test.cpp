// The manual pages and the bash completion: written from the one table of
// options, so --help, the page and the completion list the same options; the
// pages are clean for groff; the completion offers what it should.
#include "cli/option_docs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "blocks/version.h"
#include "plot/cli/command_line.h"
#include "support/files.h"
#include "support/option_pages.h"
#include "support/program.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::build_dir;
using kvx_test::help_options;
using kvx_test::page_options;
using kvx_test::read_file;
using kvx_test::ScratchDir;
using kvx_test::write_file;
using Names = std::set<std::string>;

// The section of a page from ".SH NAME" to the next ".SH".
std::string section(const std::string& roff, const std::string& name) {
  const std::size_t start = roff.find(".SH " + name + "\n");
  EXPECT_NE(start, std::string::npos) << name;
  if (start == std::string::npos) return "";
  return roff.substr(start, roff.find("\n.SH ", start + 1) - start);
}

// Every option of --help has its entry under OPTIONS and no other; every
// option the page names anywhere is one of them. The page is written when
// the program is built, so a new row of the table needs no edit of it.
TEST(OptionDocs, HelpAndManualPageListTheSameOptions) {
  const Names help = help_options(help_text());
  // --help lists every row of the table, the options of every part of the
  // program among them.
  Names table;
  for (const OptionSpec& o : option_table()) table.insert(std::string(o.name));
  EXPECT_EQ(help, table);
  for (const char* name :
       {"columns", "sets", "set", "stats", "no-picture", "uncertainty", "dip-error",
        "azimuth-error", "max-cone", "table", "weighted", "output", "contours", "version"}) {
    EXPECT_TRUE(help.count(name)) << "--" << name;
  }
  const std::string page = read_file(build_dir() / "man/korvanplot.1");
  ASSERT_FALSE(page.empty()) << "the build writes man/korvanplot.1";
  std::string entries;
  const std::string options = section(page, "OPTIONS");
  for (std::size_t at = 0; (at = options.find(".TP\n", at)) != std::string::npos; at += 4) {
    entries += options.substr(at + 4, options.find('\n', at + 4) - at - 4) + "\n";
  }
  EXPECT_EQ(page_options(entries), help);
  const Names named = page_options(page);
  for (const std::string& name : named) EXPECT_TRUE(help.count(name)) << "--" << name;
  EXPECT_NE(page.find("\"korvandelix " + std::string(program_version) + "\""), std::string::npos);
}

// groff finds nothing to warn of in either page (every warning on).
TEST(OptionDocs, ManualPagesAreCleanForGroff) {
  for (const char* name : {"korvanplot.1", "korvandelix.1"}) {
    const std::filesystem::path page = build_dir() / "man" / name;
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    ScratchDir dir;
    kvx_test::RunSettings settings;
    settings.program = "groff";
    settings.args = {"-man", "-Tutf8", "-ww", "-z", page.string()};
    const kvx_test::RunResult run = kvx_test::run_program(dir, "", settings);
    if (run.status == 127) GTEST_SKIP() << "groff is not installed (Debian: groff-base)";
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.err, "") << name;
  }
}

// What the completion offers for a command line (the words before the
// cursor and the word being completed), run by bash in `dir`.
std::vector<std::string> completions(const ScratchDir& dir, const std::string& script,
                                     const std::string& words) {
  return kvx_test::completion_offers(dir, script, "_korvanplot", words);
}

// korvanplot's completion of a table of its options.
std::string completion_of(std::span<const OptionSpec> table) {
  return cli::bash_completion("korvanplot", cli_options(table));
}

void no_change(CommandLine&, std::string_view) {}

// Option names, file names for operands and FILE arguments (names with
// blanks whole), the words of an option with values, nothing for other
// arguments; every form of giving an argument.
TEST(OptionDocs, CompletionOffersOptionsFilesAndValues) {
  static constexpr std::string_view kMethods[] = {"exponential", "linear", "kamb"};
  const OptionSpec table[] = {
      {"output", 'o', "FILE", "", no_change},
      {"stats", 0, "JSONFILE", "", no_change},
      {"method", 'm', "NAME", "", no_change, kMethods},
      {"width", 0, "MM", "", no_change},
      {"grid", 0, "", "", no_change},
  };
  ScratchDir dir;
  std::filesystem::create_directory(dir / "data");
  write_file(dir / "data/north wall.csv", "");
  write_file(dir / "data/south.csv", "");
  const std::string script = completion_of(table);
  using V = std::vector<std::string>;
  const V files{"data/north wall.csv", "data/south.csv"};
  const struct {
    std::string words;
    V offered;
  } cases[] = {
      {"korvanplot --", {"--grid", "--method", "--output", "--stats", "--width"}},
      {"korvanplot -", {"--grid", "--method", "--output", "--stats", "--width", "-m", "-o"}},
      {"korvanplot --m", {"--method"}},
      {"korvanplot --method ''", {"exponential", "kamb", "linear"}},
      {"korvanplot -m l", {"linear"}},
      {"korvanplot --method = k", {"kamb"}},
      {"korvanplot --method =", {"exponential", "kamb", "linear"}},
      {"korvanplot --width ''", {}},
      {"korvanplot --output data/s", {"data/south.csv"}},
      {"korvanplot -o data/s", {"data/south.csv"}},
      {"korvanplot --stats = data/n", {"data/north wall.csv"}},
      {"korvanplot --grid data/", files},
      {"korvanplot -- --", {}},
      {"korvanplot -- data/", files},
  };
  for (const auto& c : cases) EXPECT_EQ(completions(dir, script, c.words), c.offered) << c.words;

  static constexpr std::string_view kBad[] = {"a b"};
  const OptionSpec bad[] = {{"net", 0, "NET", "", no_change, kBad}};
  EXPECT_THROW(completion_of(bad), std::invalid_argument);
}

// The completion installed is written from the program's own table: it
// offers every long option of --help.
TEST(OptionDocs, InstalledCompletionOffersEveryOption) {
  const std::string script = read_file(build_dir() / "completion/korvanplot");
  ASSERT_FALSE(script.empty()) << "the build writes completion/korvanplot";
  ScratchDir dir;
  Names offered;
  for (const std::string& word : completions(dir, script, "korvanplot --")) {
    offered.insert(word.substr(2));
  }
  EXPECT_EQ(offered, help_options(help_text()));
  // The outputs' names are completed as files.
  write_file(dir / "north.csv", "");
  for (const char* option : {"--stats", "--table", "-o"}) {
    EXPECT_EQ(completions(dir, script, std::string("korvanplot ") + option + " nor"),
              std::vector<std::string>{"north.csv"})
        << option;
  }
}

// Every option that takes one of a few words: the installed completion
// offers exactly those words after a blank and after "=" (which bash's
// completion splits off), and those beginning as typed; the option takes
// each word and refuses any other with the list of them. The options whose
// words users complete most have theirs.
TEST(OptionDocs, InstalledCompletionOffersEveryOptionsWords) {
  const std::string script = read_file(build_dir() / "completion/korvanplot");
  ASSERT_FALSE(script.empty()) << "the build writes completion/korvanplot";
  ScratchDir dir;
  Names with_words;
  for (const OptionSpec& o : option_table()) {
    if (o.values.empty()) continue;
    const std::string name = "--" + std::string(o.name);
    with_words.insert(std::string(o.name));
    std::vector<std::string> words(o.values.begin(), o.values.end());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(completions(dir, script, "korvanplot " + name + " ''"), words) << name;
    EXPECT_EQ(completions(dir, script, "korvanplot in.csv " + name + " ="), words) << name;
    std::vector<std::string> begun;
    for (const std::string& w : words) {
      if (w.front() == words.front().front()) begun.push_back(w);
    }
    EXPECT_EQ(completions(dir, script,
                          "korvanplot " + name + " = " + std::string(1, words.front().front())),
              begun)
        << name;
    // An option of the kinematic analysis is given the face it needs.
    const bool kinematic = o.name == "kinematics";
    for (const std::string& w : words) {
      std::vector<std::string> args = {name, w, "in.csv"};
      if (kinematic) args.insert(args.end(), {"--slope", "075/70"});
      EXPECT_NO_THROW(parse_command_line(args)) << name << " " << w;
    }
    try {
      parse_command_line({name + "=nonsense", "in.csv"});
      ADD_FAILURE() << name << " took nonsense";
    } catch (const UsageError& e) {
      for (const std::string& w : words) {
        EXPECT_NE(e.message.find(w), std::string::npos) << name << ": " << e.message;
      }
    }
  }
  for (const char* name : {"contour-method", "format", "strike-rule", "group-by"}) {
    EXPECT_TRUE(with_words.count(name)) << "--" << name << " offers no words";
  }
}

}  // namespace
}  // namespace kvx::plot
