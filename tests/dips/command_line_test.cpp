// korvandelix's command line: the outputs it settles, and the help, the
// manual page and the completion written from its one table of options.
#include "dips/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "blocks/version.h"
#include "support/files.h"
#include "support/option_pages.h"
#include "support/program.h"

namespace kvx {
namespace {

using Names = std::set<std::string>;

// Checks output_name by itself, then through read_command_line, which settles one output for each
// input. Only the last extension gives way to the suffix, so a.b.txt with .res becomes a.b.res,
// while .hidden counts as a bare name and keeps its dot. A folder replaces the input's own path,
// with or without its closing slash.
TEST(DipsCommandLine, OutputsAreNamedAfterTheirInputs) {
  const struct {
    const char* input;
    const char* folder;
    const char* suffix;
    const char* output;
  } cases[] = {
      {"wall3.txt", "", "_out.txt", "wall3_out.txt"},
      {"field data/wall 3.txt", "", "_out.txt", "field data/wall 3_out.txt"},
      {"/data/a.b.txt", "out", ".res", "out/a.b.res"},
      {"noext", "out/", "_out.txt", "out/noext_out.txt"},
      {".hidden", "", "_out.txt", ".hidden_out.txt"},
      {"-", "out", "_out.txt", "out/stdin_out.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_name(c.input, c.folder, c.suffix), c.output) << c.input;
  }
  const auto outputs = [](const std::vector<std::string>& args) {
    return read_command_line(args).run.outputs;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(outputs({"-n", "a/w.txt"}), V{"a/w_out.txt"});
  // With neither -o nor -d, standard input is paired with the output "-"; once a folder is given
  // it needs a file name, and stdin serves as its stem.
  EXPECT_EQ(outputs({"-n", "-"}), V{"-"});
  EXPECT_EQ(outputs({"-n", "-", "-o", "r.txt"}), V{"r.txt"});
  // The parentheses around the expected value keep the comma between its braces from splitting the
  // macro's arguments.
  EXPECT_EQ(outputs({"-a", "x.txt", "-", "-d", "o", "--suffix=.r"}), (V{"o/x.r", "o/stdin.r"}));
  const ShellCommand command = read_command_line({"x.txt", "--numerical", "-f", "-o", "-"});
  EXPECT_EQ(command.run.format, DataFormat::numerical);
  EXPECT_TRUE(command.run.force);
  EXPECT_EQ(command.run.outputs, V{"-"});
  // --help and --version win over everything else.
  EXPECT_EQ(read_command_line({"-o", "x", "-h"}).action, ShellAction::help);
  EXPECT_EQ(read_command_line({"-a", "-n", "--version"}).action, ShellAction::version);
}

// Every option of the table is in --help, has its entry in the page's
// OPTIONS (written by the build) and is offered by the installed
// completion; the page names no other option.
TEST(DipsCommandLine, HelpManualPageAndCompletionListTheSameOptions) {
  // Names are held without their leading dashes. Comparing whole sets fails both on a missing
  // option and on an extra one, whatever the order.
  Names table;
  for (const cli::Option& o : korvandelix_options()) table.insert(std::string(o.name));
  EXPECT_EQ(kvx_test::help_options(korvandelix_help()), table);

  const std::string page = kvx_test::read_file(kvx_test::build_dir() / "man/korvandelix.1");
  ASSERT_FALSE(page.empty()) << "the build writes man/korvandelix.1";
  EXPECT_EQ(kvx_test::page_options(page), table);
  for (const cli::Option& o : korvandelix_options()) {
    // The text sought stops before the long name, which the set comparison above covers; this
    // checks the form of the entry. A letter n gives .TP, then \fB\-n\fR, \fB\-\-, and a letter of
    // 0 leaves the short part out.
    EXPECT_NE(page.find(".TP\n" +
                        std::string(o.letter != 0 ? "\\fB\\-" + std::string(1, o.letter) + "\\fR, "
                                                  : "") +
                        "\\fB\\-\\-"),
              std::string::npos)
        << o.name;
  }
  EXPECT_NE(page.find("\"korvandelix " + std::string(program_version) + "\""), std::string::npos);
  EXPECT_EQ(korvandelix_version(), "korvandelix " + std::string(program_version) + "\n");

  const std::string script = kvx_test::read_file(kvx_test::build_dir() / "completion/korvandelix");
  ASSERT_FALSE(script.empty()) << "the build writes completion/korvandelix";
  kvx_test::ScratchDir dir;
  kvx_test::write_file(dir / "completion.bash", script);
  kvx_test::RunSettings settings;
  settings.program = "bash";
  // No one presses Tab here, so the words and the index of the one being completed are set by hand
  // before the function is called. The candidates come out one to a line, followed by the
  // registration that complete -p prints.
  settings.args = {"--norc", "-c",
                   "source completion.bash; COMP_WORDS=(korvandelix --); COMP_CWORD=1; "
                   "_korvandelix; printf '%s\\n' \"${COMPREPLY[@]}\"; complete -p korvandelix"};
  const kvx_test::RunResult run = kvx_test::run_program(dir, "", settings);
  EXPECT_EQ(run.status, 0) << run.err;
  Names offered;
  for (const std::string& line : run.lines()) {
    // The registration line starts with "complete", so this test keeps it out of the set.
    if (line.starts_with("--")) offered.insert(line.substr(2));
  }
  EXPECT_EQ(offered, table);
  EXPECT_NE(run.out.find("complete -F _korvandelix korvandelix"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kvx
