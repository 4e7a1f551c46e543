// The batch run against the dialogue: for the same input and format the
// results file is the dialogue's byte for byte (the run's date and time
// aside), on every example and on generated files of both formats; each
// rejected record is reported at its line; the exit statuses, the refusals
// and the output rules (never a part, never the input, nothing left behind).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using kvx_test::read_file;
using kvx_test::RunResult;
using kvx_test::RunSettings;
using kvx_test::split_lines;
using kvx_test::Workdir;
using kvx_test::write_file;

RunResult batch(const Workdir& dir, std::vector<std::string> args, const std::string& in = "") {
  RunSettings settings;
  settings.args = std::move(args);
  return kvx_test::run_program(dir, in, settings);
}

// The dialogue's file run: Return at the head, file input, its name, the
// format, file output, its name.
RunResult dialogue(const Workdir& dir, const std::string& input, int format,
                   const std::string& output) {
  return kvx_test::run_program(
      dir, "\n1\n" + input + "\n" + std::to_string(format) + "\n1\n" + output + "\n");
}

// A results file with the date and time of its run taken out.
std::string timeless(const std::string& results) {
  const std::size_t at = results.find("   Run on ");
  const std::size_t lf = results.find('\n');
  if (at == std::string::npos || lf == std::string::npos || at > lf) return results;
  return results.substr(0, at) + results.substr(lf);
}

// The temporary files left in a folder.
std::vector<std::string> leftovers(const Workdir& dir) {
  std::vector<std::string> left;
  for (const std::string& name : dir.names()) {
    if (name.starts_with(".kvx-")) left.push_back(name);
  }
  return left;
}

// The lines of standard error that report rejected records.
std::vector<std::string> rejections(const std::string& err) {
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(err)) {
    if (line.find(": error: ") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// A generated input: records of the format, good ones and every kind of
// bad one, in the forms free-form reading allows (blank lines, commas,
// tabs, a record over two lines, quoted values), with the reports a batch
// run must give for it, worked out here from what each record is.
struct Generated {
  std::string text;
  std::vector<std::string> rejected;  // "NAME:LINE: error text"
  int records = 0;
};

Generated generate(int format, int count, unsigned seed, const std::string& name) {
  std::mt19937 random(seed);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // A dip within (0, 90), never 0 (which would make a strike of the fourth value).
  const auto dip = [&] { return std::to_string(5 + pick(850) / 10.0).substr(0, 4); };
  const char* letters[] = {"E", "N", "W", "S"};
  Generated g;
  g.text = "'generated, ''field'' data'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n";
  int line = 2;
  const auto add = [&](const std::string& record, const char* error) {
    line += static_cast<int>(std::count(record.begin(), record.end(), '\n'));
    g.text += record;
    ++g.records;
    if (error != nullptr) g.rejected.push_back(name + ":" + std::to_string(line) + ": " + error);
  };
  for (int k = 0; k < count; ++k) {
    const int kind = pick(20);
    if (format == 1) {
      const int a = pick(4);
      const std::string l1 = letters[a], l2 = letters[(a + 1 + 2 * pick(2)) % 4];
      if (kind == 0) {
        add("20 'X' 30 '" + l2 + "'\n", "error: 1st direction should be E,W,N,S");
      } else if (kind == 1) {
        add(dip() + " '" + l1 + "' 95.5 '" + l2 + "'\n", "error: 2nd app dip out of [0,90]");
      } else if (kind == 2) {
        add("20 'E' 30 'W'\n", "error: same dip direction [modulo 180], early detection");
      } else if (kind == 3) {
        // A strike never along the letter's direction (which no plane has).
        add("\n" + dip() + ",'" + l1 + "',\t" + std::to_string(1 + pick(89) + 90 * pick(4)) +
                " 'A'\n",
            nullptr);
      } else if (kind == 4) {
        add(std::to_string(91 + pick(800)) + " '" + l1 + "'\n  " + dip() + " '" + l2 +
                "' trailing words\n",
            "error: 1st app dip out of [0,90]");
      } else {
        add(std::to_string(5 + pick(80)) + " '" + l1 + "' " + std::to_string(5 + pick(80)) + " '" +
                l2 + "'\n",
            nullptr);
      }
    } else {
      const int t1 = pick(360);
      if (kind == 0) {
        add("20 " + std::to_string(t1) + " 30 " + std::to_string(t1 + 180) + "\n",
            "error: same dip direction [modulo 180], early detection");
      } else if (kind == 1) {
        add(dip() + " " + std::to_string(t1) + " 95.5 10\n", "error: 2nd app dip out of [0,90]");
      } else if (kind == 2) {
        add("0 90 30 0\n", "error: 1st dip = 0 => should be in 2nd position");
      } else if (kind == 3) {
        add(dip() + "," + std::to_string(t1) + ",0,\t" + std::to_string(t1 + 1 + pick(178)) + "\n",
            nullptr);
      } else if (kind == 4) {
        add("\n\n" + dip() + " " + std::to_string(t1) + "\n " + dip() + " nan\n",
            "error: 2nd direction is not a finite number");
      } else {
        add(dip() + " " + std::to_string(t1) + " " + dip() + " " +
                std::to_string(t1 + 20 + pick(140)) + "\n",
            nullptr);
      }
    }
  }
  return g;
}

// For each input and format, the batch run's results file is the
// dialogue's, but for the date and time of the run; its rejected records
// are reported at their lines, and the counts follow.
TEST(Batch, ResultsAreTheDialoguesOnEveryExampleAndOnGeneratedFiles) {
  struct Case {
    std::string name;
    std::string text;
    int format;
    std::vector<std::string> rejected;  // empty: taken from the dialogue's file
    int status = 0;                     // 1: a record that cannot be read ends the data
  };
  std::vector<Case> cases;
  const fs::path examples = kvx_test::source_dir() / "examples";
  for (const auto& [file, format] : std::vector<std::pair<const char*, int>>{
           {"korvan_in.txt", 1},
           {"numerical_in.txt", 2},
           {"north_wall_in.txt", 2},
           {"south_wall_in.txt", 1},
           // A results file reads back as input with its format.
           {"north_wall_results.txt", 2},
           {"south_wall_results.txt", 1}}) {
    cases.push_back({file, read_file(examples / file), format, {}});
    ASSERT_FALSE(cases.back().text.empty()) << file;
  }
  // A field app's table is no input of korvandelix: in either format its
  // data end at a record that cannot be read, in the batch run as in the
  // dialogue.
  for (int format : {1, 2}) {
    cases.push_back({"field_export.csv", read_file(examples / "field_export.csv"), format, {}, 1});
  }
  for (int format : {1, 2}) {
    // Past several of the reader's 64 KiB blocks, so that lines are counted
    // across them.
    const std::string name = "generated_" + std::to_string(format) + ".txt";
    const Generated g = generate(format, 16000, 20270102u + static_cast<unsigned>(format), name);
    ASSERT_GT(g.text.size(), 3u * 65536u);
    cases.push_back({name, g.text, format, g.rejected});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " in format " + std::to_string(c.format));
    Workdir dir;
    write_file(dir / c.name, c.text);
    const RunResult talked = dialogue(dir, c.name, c.format, "dialogue.txt");
    ASSERT_EQ(talked.status, 0) << talked.err;
    const RunResult batched =
        batch(dir, {c.format == 1 ? "--alphanumerical" : "--numerical", c.name, "-o", "batch.txt"});
    EXPECT_EQ(batched.status, c.status) << batched.err;
    EXPECT_EQ(batched.out, "");
    const std::string expected = read_file(dir / "dialogue.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(timeless(read_file(dir / "batch.txt")), timeless(expected));

    // Reported: every record whose results line has blank strike and dip.
    const std::vector<std::string> lines = split_lines(expected);
    int read = 0, converted = 0;
    std::vector<std::string> errors;
    for (std::size_t k = 2; k < lines.size(); ++k) {
      ++read;
      const std::size_t comment = lines[k].rfind('\t');
      if (lines[k].find("\t      \t      \t") == std::string::npos) {
        ++converted;
      } else {
        errors.push_back(lines[k].substr(comment + 1));
      }
    }
    const std::vector<std::string> reported = rejections(batched.err);
    ASSERT_EQ(reported.size(), errors.size()) << batched.err;
    for (std::size_t k = 0; k < errors.size(); ++k) {
      EXPECT_TRUE(reported[k].starts_with(c.name + ":")) << reported[k];
      EXPECT_TRUE(reported[k].ends_with(": " + errors[k])) << reported[k];
    }
    if (!c.rejected.empty()) {
      EXPECT_EQ(reported, c.rejected);
    }
    EXPECT_TRUE(batched.err.ends_with(c.name + ": " + std::to_string(read) + " records read, " +
                                      std::to_string(converted) + " converted\n"))
        << batched.err;
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}

// The default names: beside the input without -o, in -d's folder with the
// suffix; standard input to standard output, its header naming "stdin".
TEST(Batch, OutputsAreNamedAfterTheirInputs) {
  Workdir dir;
  const std::string record = "'Site'\n'dipa1' 'x'\n16 90 50 0\n";
  fs::create_directories(dir / "field data");
  fs::create_directories(dir / "out");
  write_file(dir / "field data/wall 3.txt", record);
  write_file(dir / "a.b.txt", record);
  write_file(dir / "noext", record);

  RunResult r = batch(dir, {"-n", "field data/wall 3.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(dir / "field data/wall 3_out.txt").find("input file = wall 3.txt"),
            std::string::npos);

  r = batch(dir, {"-n", "a.b.txt", "noext", "field data/wall 3.txt", "-d", "out", "--suffix=.res"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* made : {"out/a.b.res", "out/noext.res", "out/wall 3.res"}) {
    EXPECT_TRUE(fs::is_regular_file(dir / made)) << made;
  }

  r = batch(dir, {"--numerical", "-"}, record);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = split_lines(r.out);
  ASSERT_EQ(out.size(), 3u) << r.out;
  EXPECT_TRUE(out[0].starts_with("'Site'\tinput file = stdin   korvandelix_5.1   ")) << out[0];
  EXPECT_EQ(out[2], "  16.0\t  90.0\t  50.0\t   0.0\t 283.5\t  50.8\t ");
  EXPECT_EQ(r.err, "(standard input): 1 record read, 1 converted\n");

  r = batch(dir, {"-n", "-", "-d", "out"}, record);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "out/stdin_out.txt"));
  EXPECT_EQ(r.out, "");
}

TEST(Batch, HelpAndVersionAreShownAndAWrongCommandLineIsStatusTwo) {
  Workdir dir;
  write_file(dir / "a.txt", "'A'\n'n'\n16 90 50 0\n");
  fs::create_directories(dir / "sub");
  write_file(dir / "sub/a.txt", "'A'\n'n'\n16 90 50 0\n");
  RunResult r = batch(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("Usage: korvandelix\n")) << r.out;
  EXPECT_NE(r.out.find("  -o, --output=FILE"), std::string::npos);
  EXPECT_EQ(r.err, "");
  r = batch(dir, {"-V"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "korvandelix 5.1\n");

  const struct {
    std::vector<std::string> args;
    std::string message;
  } wrong[] = {
      {{"a.txt"}, "the records' format is needed: --alphanumerical or --numerical"},
      {{"-a", "-n", "a.txt"}, "one format only: --alphanumerical or --numerical"},
      {{"-n"}, "no input file given"},
      {{"-n", "a.txt", "sub/a.txt"}, "several input files need -d DIR (or one run each with -o)"},
      {{"-n", "a.txt", "-o", "x", "-d", "sub"}, "-o and -d cannot both be given"},
      {{"-n", "a.txt", "-o"}, "option requires an argument -- 'o'"},
      {{"-n", "a.txt", "--out"}, "option '--output' requires an argument"},
      {{"-n", "a.txt", "--bogus"}, "unrecognized option '--bogus'"},
      {{"-n", "--force=yes", "a.txt"}, "option '--force' doesn't allow an argument"},
      {{"-n", "a.txt", "--suffix", "x/y"},
       "--suffix 'x/y': not the end of a file name (empty, or with a /)"},
      {{"-n", "-", "-"}, "standard input (-) can be read only once"},
      {{"-n", "a.txt", "sub/a.txt", "-d", "out"},
       "'a.txt' and 'sub/a.txt' would both be written to 'out/a_out.txt'"},
      {{"-n", "a.txt", "-o", "./a.txt"}, "the results of 'a.txt' would replace the input 'a.txt'"},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.message);
    r = batch(dir, w.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "korvandelix: " + w.message + "\nTry 'korvandelix --help' for more information.\n");
  }
  // Nothing was written by any of them.
  std::vector<std::string> names = dir.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));
}

// An input that cannot be read, or a record that cannot be, is status 1;
// the other inputs are converted all the same.
TEST(Batch, AnInputThatCannotBeReadIsStatusOneAndTheOthersAreConverted) {
  Workdir dir;
  write_file(dir / "good.txt", "'G'\n'n'\n16 90 50 0\n");
  write_file(dir / "empty.txt", "");
  write_file(dir / "cut.txt", "'C'\n'n'\n16 90 50 0\n\n1O 90 50 0\n16 90 50 0\n");
  fs::create_directories(dir / "out");
  const RunResult r =
      batch(dir, {"-n", "missing.txt", "empty.txt", "cut.txt", "good.txt", "-d", "out"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> expected = {
      "korvandelix: 'missing.txt' cannot be opened: No such file or directory",
      "korvandelix: 'empty.txt' has no header to read (a title line and a column-name line)",
      "cut.txt:5: record 2 cannot be read (Illegal character in numeric input); the records from "
      "there on are not converted",
      "cut.txt: 1 record read, 1 converted",
      "good.txt: 1 record read, 1 converted",
  };
  EXPECT_EQ(split_lines(r.err), expected);
  EXPECT_FALSE(fs::exists(dir / "out/missing_out.txt"));
  EXPECT_FALSE(fs::exists(dir / "out/empty_out.txt"));
  // The records before the one that cannot be read, as the dialogue keeps them.
  EXPECT_EQ(split_lines(read_file(dir / "out/cut_out.txt")).size(), 3u);
  EXPECT_EQ(split_lines(read_file(dir / "out/good_out.txt")).size(), 3u);
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// An existing file is replaced only with --force, and never when it is one
// of the inputs by another name; a device is written to as it is.
TEST(Batch, AnExistingOutputIsReplacedOnlyWithForceAndNeverAnInput) {
  Workdir dir;
  const std::string input = "'S'\n'n'\n16 90 50 0\n";
  write_file(dir / "in.txt", input);
  write_file(dir / "old.txt", "the old results\n");
  RunResult r = batch(dir, {"-n", "in.txt", "-o", "old.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvandelix: 'old.txt' exists; --force replaces it\n");
  EXPECT_EQ(read_file(dir / "old.txt"), "the old results\n");

  fs::create_symlink("old.txt", dir / "link.txt");
  r = batch(dir, {"-n", "in.txt", "-o", "link.txt", "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));  // the link stays, its target is replaced
  EXPECT_NE(read_file(dir / "old.txt").find("'dipa1'"), std::string::npos);

  fs::create_hard_link(dir / "in.txt", dir / "same.txt");
  fs::create_symlink("in.txt", dir / "to_in.txt");
  for (const char* name : {"same.txt", "to_in.txt"}) {
    r = batch(dir, {"-n", "in.txt", "-o", name, "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              std::string("korvandelix: '") + name + "' is an input of this run; not written\n");
    EXPECT_EQ(read_file(dir / "in.txt"), input);
  }
  r = batch(dir, {"-n", "in.txt", "-o", "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Standard error (a file here) keeps the reports alone.
  r = batch(dir, {"-n", "in.txt", "-o", "/dev/stderr", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvandelix: '/dev/stderr' is standard error; not written\n");
  fs::create_directories(dir / "folder");
  r = batch(dir, {"-n", "in.txt", "-o", "folder", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvandelix: 'folder' is a folder\n");
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// A write that fails (a full device, a file-size limit) is status 1 and
// leaves no part of the results: the old file stays whole, no temporary
// file remains.
TEST(Batch, AFailedWriteLeavesTheOldFileAndNoPartOfTheNew) {
  Workdir dir;
  std::string input = "'S'\n'n'\n";
  for (int k = 0; k < 20000; ++k) input += "16 90 50 0\n";
  write_file(dir / "in.txt", input);
  write_file(dir / "out.txt", "the old results\n");
  RunSettings settings;
  settings.args = {"-n", "in.txt", "-o", "out.txt", "--force"};
  settings.file_size = 65536;
  RunResult r = kvx_test::run_program(dir, "", settings);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvandelix: 'out.txt' cannot write: File too large\n");
  EXPECT_EQ(read_file(dir / "out.txt"), "the old results\n");
  EXPECT_EQ(leftovers(dir), std::vector<std::string>{});

  if (fs::exists("/dev/full")) {
    r = batch(dir, {"-n", "in.txt", "-o", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvandelix: '/dev/full' cannot write: No space left on device\n");
    // Standard output on a full device: the results, and the help.
    RunSettings full;
    full.screen = "/dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-n", "in.txt", "-o", "-"}, {"--help"}}) {
      full.args = args;
      r = kvx_test::run_program(dir, "", full);
      EXPECT_EQ(r.status, 1) << args[0];
      EXPECT_TRUE(
          r.err.ends_with("korvandelix: standard output cannot write: No space left on device\n"))
          << r.err;
    }
  }
}

// The frames of the dialogue a batch run does not show take no memory:
// 200,000 records, each with its warning frame, run in a few MiB, and
// nothing of the frames reaches the screen.
TEST(Batch, UnseenFramesTakeNoMemory) {
  Workdir dir;
  std::string input = "'S'\n'n'\n";
  for (int k = 0; k < 200000; ++k) input += "16 180 0 200\n";  // a strike turned round
  write_file(dir / "in.txt", input);
  const RunResult r = batch(dir, {"-n", "in.txt", "-o", "out.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "in.txt: 200000 records read, 200000 converted\n");
  // The frames' text alone would be over 100 MiB (not measured under
  // AddressSanitizer, whose shadow memory counts too).
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(r.peak_kib, 24 * 1024);
#endif
  const std::vector<std::string> out = split_lines(read_file(dir / "out.txt"));
  ASSERT_EQ(out.size(), 200002u);
  EXPECT_EQ(out.back(),
            "  16.0\t 180.0\t   0.0\t  20.0\t  20.0\t  40.0\toutput strike = input strike + 180");
}

// A signal while the results are written ends the run by that signal with
// the old file whole and no temporary file left.
TEST(Batch, ASignalLeavesTheOldFileAndNoTemporaryOne) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    Workdir dir;
    write_file(dir / "out.txt", "the old results\n");
    RunSettings settings;
    settings.args = {"-n", "-", "-o", "out.txt", "--force"};
    settings.input_open = true;  // records keep coming: the run waits for more
    kvx_test::Running running(dir, "'S'\n'n'\n16 90 50 0\n", settings);
    ASSERT_TRUE(running.started());
    ASSERT_TRUE(running.wait_until([&] { return !leftovers(dir).empty(); }));
    running.signal(sig);
    const RunResult r = running.finish();
    EXPECT_EQ(r.signal, sig) << r.err;
    EXPECT_EQ(read_file(dir / "out.txt"), "the old results\n");
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
  }
}

}  // namespace
