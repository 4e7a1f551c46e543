// The manual page's options and the bash completion written from a table
// of options: roff text, the page's entries, and what bash offers.
#include "cli/option_docs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/option_pages.h"

namespace kvx::cli {
namespace {

using kvx_test::ScratchDir;
using kvx_test::write_file;

// A hyphen is escaped where it starts a word and all through an option's name, so both hyphens and
// the inner one of --equal-area become \-, while 10-degree keeps its plain hyphen. A dot or quote
// that opens a line gets \& in front, since roff would otherwise take the line as a request; the
// .svg later in a line stays as it is.
TEST(CliOptionDocs, RoffTextAndTheManualPagesEntries) {
  const struct {
    const char* text;
    const char* roff;
  } cases[] = {
      {"--force or -o FILE, a\\b", "\\-\\-force or \\-o FILE, a\\eb"},
      {".res first\n'q' next, 10-degree", "\\&.res first\n\\&'q' next, 10-degree"},
      {"draw the great circles (--planes)", "draw the great circles (\\-\\-planes)"},
      {"equal-area net, 10-degree bins", "equal-area net, 10-degree bins"},
      {"--equal-area or -o FILE", "\\-\\-equal\\-area or \\-o FILE"},
      {".svg first\n'quoted' next\nthen .svg", "\\&.svg first\n\\&'quoted' next\nthen .svg"},
      {"- writes to standard output", "\\- writes to standard output"},
  };
  for (const auto& c : cases) EXPECT_EQ(roff_text(c.text), c.roff) << c.text;
  // One option has a letter and the other has 0, which leaves the short form out of its entry. The
  // help's second line holds a lone hyphen, to show that help text is escaped too.
  const Option table[] = {{"output", 'o', "FILE", "write to FILE\n(- standard output)"},
                          {"suffix", 0, "SUFFIX", "the end"}};
  // @VERSION@ is replaced at both places, and the entries take the place of the @OPTIONS@ line
  // without leaving a blank line behind.
  EXPECT_EQ(manual_page("a @VERSION@\n@OPTIONS@\nend @VERSION@.\n", table, "5.1"),
            "a 5.1\n"
            ".TP\n\\fB\\-o\\fR, \\fB\\-\\-output\\fR=\\fIFILE\\fR\nwrite to FILE\n(\\- standard "
            "output)\n"
            ".TP\n\\fB\\-\\-suffix\\fR=\\fISUFFIX\\fR\nthe end\n"
            "end 5.1.\n");
}

// Option names; file names for operands and FILE arguments, folder names
// for DIR arguments (names with blanks whole); the words of an option with
// values; nothing for other arguments; every form of giving an argument.
TEST(CliOptionDocs, CompletionOffersOptionsFilesFoldersAndValues) {
  static constexpr std::string_view kFormats[] = {"alpha", "numeric"};
  const Option table[] = {
      {"output", 'o', "FILE", ""},
      {"directory", 'd', "DIR", ""},
      {"kind", 'k', "NAME", "", kFormats},
      {"suffix", 0, "SUFFIX", ""},
      {"force", 'f', "", ""},
  };
  // The folder "field data" and the file field.txt share a prefix, so "-o fi" must offer both and
  // "-d f" only folders.
  ScratchDir dir;
  std::filesystem::create_directory(dir / "field data");
  std::filesystem::create_directory(dir / "fresh");
  write_file(dir / "field data/wall 3.txt", "");
  write_file(dir / "field.txt", "");
  const std::string script = bash_completion("my-prog", table);
  using V = std::vector<std::string>;
  // The words are shell text whose last word is the one completed: '' stands for a word not yet
  // begun, and = stands apart because bash by default breaks words there.
  const struct {
    std::string words;
    V offered;
  } cases[] = {
      {"my-prog --", {"--directory", "--force", "--kind", "--output", "--suffix"}},
      {"my-prog -",
       {"--directory", "--force", "--kind", "--output", "--suffix", "-d", "-f", "-k", "-o"}},
      {"my-prog --k", {"--kind"}},
      {"my-prog -k ''", {"alpha", "numeric"}},
      {"my-prog --kind = n", {"numeric"}},
      {"my-prog --suffix ''", {}},
      {"my-prog -o fi", {"field data", "field.txt"}},
      {"my-prog -d f", {"field data", "fresh"}},
      {"my-prog --directory = fr", {"fresh"}},
      {"my-prog --force 'field data/'", {"field data/wall 3.txt"}},
      {"my-prog -- --", {}},
  };
  for (const auto& c : cases) {
    // The completion function's name is the program's with an underscore in front and its hyphen
    // turned into one.
    EXPECT_EQ(kvx_test::completion_offers(dir, script, "_my_prog", c.words), c.offered) << c.words;
  }
  // The newlines at both ends make the match a whole line.
  EXPECT_NE(script.find("\ncomplete -F _my_prog my-prog\n"), std::string::npos);

  static constexpr std::string_view kBad[] = {"a b"};
  const Option bad[] = {{"net", 0, "NET", "", kBad}};
  // The program name p is acceptable, so the refusal comes from the blank inside the value "a b".
  EXPECT_THROW(bash_completion("p", bad), std::invalid_argument);
  // The table is the one accepted above, which leaves the blank in the program name as the cause.
  EXPECT_THROW(bash_completion("my prog", table), std::invalid_argument);
}

}  // namespace
}  // namespace kvx::cli
