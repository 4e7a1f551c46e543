// korvanplot's faults, run as a user meets them: two outputs under one name,
// standard output into the input, the renderer dying, signals, an input
// replaced through a moved link, names and values that would reach the
// terminal raw, modes and links of replaced files, pictures beyond every
// bound, spreadsheet formulas in the table. Each run has a hard time limit
// (an alarm in the child).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"
#include "support/environment.h"
#include "textio/base/write_fully.h"

namespace kvx::plot::faults_test {
namespace {

using kvx::group_digits;
using kvx_test::build_dir;
using kvx_test::plane;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::results_text;
using kvx_test::run_korvanplot_in;
using kvx_test::RunResult;
using kvx_test::RunSettings;
using kvx_test::spread_planes;
using kvx_test::TempDir;
using kvx_test::temporaries;
using kvx_test::write_file;
namespace fs = std::filesystem;

// A shell command line run in dir, korvanplot named $K in it.
RunResult shell_in(const TempDir& dir, const std::string& script, RunSettings s = {}) {
  s.program = "sh";
  s.args = {"-c", "K=" + (build_dir() / "korvanplot").string() + "; " + script};
  return kvx_test::run_program(dir, "", s);
}

bool built_with_renderer(const TempDir& dir) {
  return run_korvanplot_in(dir, {"r.txt", "-o", "probe.pdf"}).status == 0;
}

// Two outputs that are one file, however spelled (even before it exists),
// and standard output twice or appended to an input: refused before
// anything is read, status 2, nothing written, the input unchanged.
TEST(PlotFaults, OutputsThatWouldBeOneFileOrTheInput) {
  TempDir dir;
  const std::string d = dir.path().string();
  const std::string input = results_text("t", spread_planes(20));
  fs::create_symlink("dangling.svg", dir / "link.svg");
  const struct {
    std::string command;
    std::string err;
  } cases[] = {
      {"$K r.txt -o out.svg --stats ./out.svg",
       "./out.svg: is also the picture file; the statistics would replace it"},
      {"$K r.txt --table t.csv -o ./t.csv",
       "t.csv: is also the picture file; the table would "
       "replace it"},
      {"$K r.txt --stats ./r.svg",
       "./r.svg: is also the picture file; the statistics would "
       "replace it"},
      {"$K r.txt -o link.svg --stats dangling.svg",
       "dangling.svg: is also the picture file; the statistics would replace it"},
      {"$K r.txt -o out.svg --stats " + d + "/out.svg",
       d + "/out.svg: is also the picture file; the statistics would replace it"},
      {"$K r.txt -o - >> r.txt",
       "standard output: is the input r.txt; the picture would be written into it"},
      {"$K r.txt --no-picture --stats - >> r.txt",
       "standard output: is the input r.txt; the statistics would be written into it"},
      {"$K r.txt -o out.svg --table - >> r.txt",
       "standard output: is the input r.txt; the table would be written into it"},
      {"$K - -o out.svg --table /dev/stdout < r.txt >> r.txt",
       "/dev/stdout: is the input on standard input; the table would be written into it"},
      {"$K r.txt --table - --stats -",
       "the statistics and the table cannot both go to standard output"},
      {"$K r.txt -o /dev/stdout --stats -",
       "the picture and the statistics cannot both go to standard output"},
      {"$K r.txt -o /dev/fd/1 --stats /proc/self/fd/1",
       "the picture and the statistics cannot both go to standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    write_file(dir / "r.txt", input);
    const RunResult r = shell_in(dir, c.command);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvanplot: " + c.err + "\n");
    EXPECT_EQ(read_file(dir / "r.txt"), input);
    EXPECT_EQ(r.out, "");
    for (const char* name : {"out.svg", "t.csv", "r.svg", "dangling.svg"}) {
      EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
  }
}

// PDF and PNG are drawn and rendered in memory before any output file is
// made: a renderer that dies (here for want of address space, inside the
// font libraries) leaves no temporary file and no output.
TEST(PlotFaults, ARendererThatDiesLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  KVX_SKIP_BY_NATURE("AddressSanitizer reserves more address space than the limits allow");
#else
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(40)));
  if (!built_with_renderer(dir)) GTEST_SKIP() << "built without librsvg and cairo";
  for (rlim_t mib = 60; mib <= 200; mib += 10) {
    SCOPED_TRACE(std::to_string(mib) + " MiB");
    const RunResult r =
        run_korvanplot_in(dir, {"r.txt", "-o", "out.pdf"}, {.address_space = mib << 20});
    EXPECT_TRUE(temporaries(dir).empty()) << "ended by signal " << r.signal << ": " << r.err;
    if (r.status != 0) {
      EXPECT_FALSE(fs::exists(dir / "out.pdf"));
    }
    fs::remove(dir / "out.pdf");
  }
#endif
}

// A signal whose default action ends the process removes the temporary
// file, and the run ends by that same signal; every such signal.
TEST(PlotFaults, EveryEndingSignalRemovesTheTemporaryFile) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(30000)));
  for (const int sig : {SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN, SIGPWR}) {
    SCOPED_TRACE(::strsignal(sig));
    RunSettings settings;
    settings.program = build_dir() / "korvanplot";
    settings.args = {"r.txt", "--planes", "-o", "out.svg"};
    kvx_test::Running running(dir, "", settings);
    ASSERT_TRUE(running.wait_until([&] { return !temporaries(dir).empty(); }));
    running.signal(sig);
    const RunResult r = running.finish();
    EXPECT_EQ(r.signal, sig);
    EXPECT_FALSE(fs::exists(dir / "out.svg"));
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

// The output named by a link that is moved onto the input while the run
// reads: the input is protected up to the rename, which is refused.
TEST(PlotFaults, ALinkMovedOntoTheInputDuringTheRun) {
  TempDir dir;
  const std::string input = results_text("t", spread_planes(20));
  write_file(dir / "r.txt", input);
  ASSERT_EQ(::mkfifo((dir / "more.txt").c_str(), 0600), 0);
  fs::create_symlink("new.svg", dir / "out.svg");
  RunSettings settings;
  settings.program = build_dir() / "korvanplot";
  settings.args = {"r.txt", "more.txt", "-o", "out.svg"};
  kvx_test::Running running(dir, "", settings);
  // Its inputs are open and its output found once it holds the output's
  // folder open; the second input then waits for its text.
  const int fifo = ::open((dir / "more.txt").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  const fs::path fds = "/proc/" + std::to_string(running.pid()) + "/fd";
  ASSERT_TRUE(running.wait_until([&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
      if (fs::read_symlink(entry.path(), ec) == fs::canonical(dir.path())) return true;
    }
    return false;
  })) << "the output was not found at the start";
  fs::create_symlink("r.txt", dir / "moved");
  fs::rename(dir / "moved", dir / "out.svg");
  ASSERT_EQ(::write(fifo, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fifo);
  const RunResult r = running.finish();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvanplot: out.svg: now leads to the input r.txt (changed during the run); nothing "
            "was replaced\n");
  EXPECT_EQ(read_file(dir / "r.txt"), input);
  EXPECT_FALSE(fs::exists(dir / "new.svg"));
  EXPECT_TRUE(temporaries(dir).empty());
}

// Every name and value a message echoes is escaped: controls (C0, DEL, C1)
// and bytes that are not UTF-8; --columns quotes what was typed.
TEST(PlotFaults, MessagesCannotReachTheTerminalRaw) {
  TempDir dir;
  write_file(dir / "t.csv", "a,b\n10,20\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"t.csv", "--columns", "dipdir=\x1b[31m,dip=b"},
       "t.csv:1: no column named \"\\033[31m\" (--columns)"},
      {{"t.csv", "--columns", "dipdir=-3,dip=b"}, "t.csv:1: no column named \"-3\" (--columns)"},
      {{"t.csv", "--columns",
        "\xc2\x9b"
        "31m=a"},
       "--columns: unknown role \"\\302\\23331m\" (dipdir, strike, dip, trend, plunge, pole_trend, "
       "pole_plunge, rake, type, set, domain, azimuth, or two joined by a slash: dip/dipdir)\nTry "
       "'korvanplot --help' for more "
       "information."},
      {{"caf\xe9\x1b.txt"}, "caf\\351\\033.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_korvanplot_in(dir, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvanplot: " + c.err + "\n");
  }
}

// A title written by korvandelix with its apostrophe doubled is drawn with
// one.
TEST(PlotFaults, ATitlesApostropheIsDrawnOnce) {
  TempDir dir;
  write_file(dir / "in.txt", "'Jones'' wall'\n'dipa1' 'dipdir1' 'dipa2' 'dipdir2'\n16 90 50 0\n");
  const RunResult dips = kvx_test::run_program(dir, "\n1\nin.txt\n2\n1\nr.txt\n");
  ASSERT_EQ(dips.status, 0) << dips.err;
  ASSERT_EQ(read_file(dir / "r.txt").rfind("'Jones'' wall'\t", 0), 0u);
  ASSERT_EQ(run_korvanplot_in(dir, {"r.txt"}).status, 0);
  const kvx_test::XmlCheck xml = kvx_test::check_xml(read_file(dir / "r.svg"));
  ASSERT_TRUE(xml.ok) << xml.error;
  std::string text;
  for (const auto& e : xml.elements) text += e.text + "\n";
  EXPECT_NE(text.find("Jones' wall"), std::string::npos) << text;
  EXPECT_EQ(text.find("Jones'' wall"), std::string::npos) << text;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A replaced file keeps its mode; a read-only one is refused; one with
// other names is replaced with a note; a deleted file's /dev/fd/N is
// written, not a file "N (deleted)" made.
TEST(PlotFaults, ModesAndLinksOfReplacedFiles) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(20)));
  write_file(dir / "private.svg", "old");
  ::chmod((dir / "private.svg").c_str(), 0600);
  RunResult r = run_korvanplot_in(dir, {"r.txt", "-o", "private.svg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(mode_of(dir / "private.svg"), 0600u);

  write_file(dir / "ro.svg", "old");
  ::chmod((dir / "ro.svg").c_str(), 0444);
  r = run_korvanplot_in(dir, {"r.txt", "-o", "ro.svg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvanplot: ro.svg: is read-only; not replaced (make it writable, or remove it, "
            "first)\n");
  EXPECT_EQ(read_file(dir / "ro.svg"), "old");

  write_file(dir / "h.svg", "old");
  fs::create_hard_link(dir / "h.svg", dir / "other.svg");
  r = run_korvanplot_in(dir, {"r.txt", "-o", "h.svg"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "korvanplot: h.svg: replaced under this name only; its other name (a hard link) "
            "keeps the old content\n");
  EXPECT_EQ(read_file(dir / "other.svg"), "old");

  r = shell_in(dir, "exec 9<>zz && rm zz && $K r.txt -o /dev/fd/9 && head -c 5 /dev/fd/9");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "<?xml");
  EXPECT_FALSE(fs::exists(dir / "9 (deleted)"));
  EXPECT_FALSE(fs::exists(dir / "zz (deleted)"));
  EXPECT_TRUE(temporaries(dir).empty());
}

// Pictures beyond the bounds are refused at once, with the option to
// change, nothing written: a PNG over 200 megapixels, a page over 5,080 mm
// tall, more elements than the renderer reads; memory that runs out is
// said in words.
TEST(PlotFaults, PicturesBeyondEveryBound) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(20)));
  const bool renderer = built_with_renderer(dir);
  if (renderer) {
    // The page's height from the same picture as SVG; its pixels at 1200
    // dots per inch, and the most dots per inch within the bounds, worked
    // here.
    ASSERT_EQ(run_korvanplot_in(dir, {"r.txt", "--width", "500", "-o", "big.svg"}).status, 0);
    const std::string svg = read_file(dir / "big.svg");
    const std::size_t at = svg.find("height=\"") + 8;
    const double height = std::stod(svg.substr(at));
    const auto pixels = [](double mm, int dpi) { return std::ceil(mm / 25.4 * dpi); };
    int most = 1200;
    while (pixels(500, most) * pixels(height, most) > 200e6) --most;
    const double columns = pixels(500, 1200);
    const double rows = pixels(height, 1200);
    ASSERT_LE(rows, 32767.0);
    const RunResult r =
        run_korvanplot_in(dir, {"r.txt", "--width", "500", "--dpi", "1200", "-o", "big.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvanplot: a PNG of " + group_digits(static_cast<std::int64_t>(columns)) +
                         " x " + group_digits(static_cast<std::int64_t>(rows)) + " pixels (" +
                         std::to_string(std::lround(columns * rows / 1e6)) +
                         " megapixels) is more than the 200 megapixels korvanplot renders; ask for "
                         "--dpi " +
                         std::to_string(most) + " or less\n");
    EXPECT_FALSE(fs::exists(dir / "big.png"));
  } else {
    kvx_test::skip_case("built without librsvg and cairo: no PNG");
  }
  // About 9 mm of legend a file.
  std::vector<std::string> many = {"-o", "tall.svg"};
  for (int k = 0; k < 700; ++k) many.push_back("r.txt");
  RunResult r = run_korvanplot_in(dir, many);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("korvanplot: the page would be ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("mm tall, more than the 5,080 mm (200 inches) a page may be; a wider page "
                       "(--width) is less tall, or draw fewer files in one picture\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "tall.svg"));
  if (!renderer) return;
  // 510,000 planes with a line each, drawn as great circles, poles (for
  // the renderer paths of 50 each) and lines: more elements than the PDF
  // renderer reads, refused before they are drawn; the great circles alone
  // under 200 MB: not enough memory to draw them.
  std::string table = "dipdir,dip,trend,plunge\n";
  for (int k = 0; k < 510'000; ++k) {
    table += std::to_string(k % 360) + "," + std::to_string(k % 89) + "," +
             std::to_string(k * 7 % 360) + "," + std::to_string(k % 80) + "\n";
  }
  write_file(dir / "m.csv", table);
  r = run_korvanplot_in(dir, {"m.csv", "--planes", "--poles", "-o", "m.pdf"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "korvanplot: the picture has at least 1,030,200 elements, more than the 1,000,000 the "
            "PDF and PNG renderer reads; leave out --planes, or write SVG\n");
#if !defined(__SANITIZE_ADDRESS__)
  r = run_korvanplot_in(dir, {"m.csv", "--planes", "-o", "m.pdf"},
                        {.address_space = rlim_t{200} << 20});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvanplot: not enough memory to draw 510,000 great circles; leave out --planes, or "
            "write SVG\n");
#endif
  EXPECT_FALSE(fs::exists(dir / "m.pdf"));
  EXPECT_TRUE(temporaries(dir).empty());
}

// A file name a spreadsheet would take for a formula is written into the
// table with an apostrophe first.
TEST(PlotFaults, NoFormulaInTheTable) {
  TempDir dir;
  for (const std::string name : {"=1+2.txt", "+x.txt", "-x.txt", "@x.txt"}) {
    SCOPED_TRACE(name);
    write_file(dir / name, results_text("t", {plane(10, 20)}));
    const RunResult r = run_korvanplot_in(dir, {"--table", "t.csv", "-o", "p.svg", "--", name});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string csv = read_file(dir / "t.csv");
    const std::size_t row = csv.find('\n') + 1;
    EXPECT_EQ(csv.substr(row, name.size() + 2), "'" + name + ",");
  }
}

}  // namespace
}  // namespace kvx::plot::faults_test
