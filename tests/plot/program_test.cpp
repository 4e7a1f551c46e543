// The built programs as a user runs them: korvanplot on the results that
// korvandelix writes, standard input, exit statuses; and the picture rendered
// by a real SVG renderer (rsvg-convert), its pixels looked at where the poles
// are projected.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/png_image.h"
#include "plot/xml_check.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::build_dir;
using kvx_test::check_xml;
using kvx_test::on_path;
using kvx_test::plane;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::results_text;
using kvx_test::source_dir;
using kvx_test::spread_planes;
using kvx_test::TempDir;
using kvx_test::temporaries;
using kvx_test::write_file;
namespace fs = std::filesystem;

// Runs a program in dir (korvanplot unless named) with input as its
// standard input and standard output to screen when given.
kvx_test::RunResult run(const TempDir& dir, std::vector<std::string> args,
                        const std::string& input = "", const std::string& screen = "",
                        fs::path program = build_dir() / "korvanplot") {
  kvx_test::RunSettings settings;
  settings.screen = screen.empty() ? nullptr : screen.c_str();
  settings.program = std::move(program);
  settings.args = std::move(args);
  return kvx_test::run_program(dir, input, settings);
}

TEST(Program, PlotsWhatKorvandelixWrote) {
  TempDir dir;
  // The example file through the dip program: four planes and one rejected
  // record (see the README).
  const std::string answers = "\n1\n" + (source_dir() / "examples/korvan_in.txt").string() +
                              "\n1\n1\n" + (dir / "results.txt").string() + "\n";
  ASSERT_EQ(kvx_test::run_program(dir, answers).status, 0);
  ASSERT_EQ(run(dir, {(dir / "results.txt").string(), "--rose"}).status, 0);
  const kvx_test::XmlCheck xml = check_xml(read_file(dir / "results.svg"));
  ASSERT_TRUE(xml.ok) << xml.error;
  int poles = 0;
  std::string text;
  for (const auto& e : xml.elements) {
    if (e.name == "circle" && e.attributes.count("class") && e.attributes.at("class") == "pole")
      ++poles;
    text += e.text + "\n";
  }
  EXPECT_EQ(poles, 4);
  EXPECT_NE(text.find("Planes plotted: 4, skipped: 1"), std::string::npos);
  EXPECT_NE(text.find("Quarry north wall"), std::string::npos);
}

TEST(Program, StandardInputAndExitStatus) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("From a pipe", {plane(10, 20), plane(30, 40)}));
  EXPECT_EQ(run(dir, {"-", "-o", (dir / "p.svg").string()}, read_file(dir / "r.txt")).status, 0);
  const std::string svg = read_file(dir / "p.svg");
  EXPECT_TRUE(check_xml(svg).ok);
  EXPECT_NE(svg.find("standard input"), std::string::npos);
  // -o - writes the picture to standard output.
  EXPECT_EQ(run(dir, {(dir / "r.txt").string(), "-o", "-"}, "", (dir / "q.svg").string()).status,
            0);
  EXPECT_TRUE(check_xml(read_file(dir / "q.svg")).ok);

  write_file(dir / "bad.txt", "not a results file\n");
  const kvx_test::RunResult bad = run(dir, {(dir / "bad.txt").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "korvanplot: " + (dir / "bad.txt").string() +
                ":1: not a results file of korvandelix, nor a table: its header line names no "
                "columns of planes (dip direction or strike, and dip) or of lines (trend and "
                "plunge); --columns names them\n");
  EXPECT_FALSE(fs::exists(dir / "bad.svg"));
  EXPECT_EQ(run(dir, {"--bogus"}).status, 2);
}

bool is_picture(const std::string& text) {
  return text.rfind("<?xml", 0) == 0 && check_xml(text).ok;
}

// What the output's name stands for decides how the picture is written: a
// device, a FIFO or a standard stream directly, never replaced by a regular
// file; a link followed to its target, which is replaced whole in its own
// folder; any name length the folder takes. No temporary file is left.
TEST(Program, OutputOfEveryKind) {
  struct Case {
    const char* what;
    std::string output;
    std::function<void(const TempDir&)> set_up;
    std::function<void(const TempDir&, const kvx_test::RunResult&)> check;
  };
  std::string fifo_copy;  // what a reader of the FIFO got
  std::unique_ptr<kvx_test::Running> reader;
  ino_t screen_inode = 0;
  const Case cases[] = {
      {"a FIFO", "f",
       [&](const TempDir& dir) {
         EXPECT_EQ(::mkfifo((dir / "f").c_str(), 0600), 0);
         // The reader runs in a folder of its own (its runner's files).
         fs::create_directory(dir / "reader");
         kvx_test::RunSettings cat;
         cat.program = "cat";
         cat.args = {"../f"};
         cat.screen = fifo_copy.c_str();
         reader = std::make_unique<kvx_test::Running>(dir / "reader", "", cat);
       },
       [&](const TempDir& dir, const kvx_test::RunResult&) {
         // A reader still waiting for a writer is ended (the FIFO was
         // replaced, say) rather than waited for.
         reader->wait_until([] { return false; }, std::chrono::seconds(5));
         reader->signal(SIGKILL);
         reader->finish();
         EXPECT_TRUE(is_picture(read_file(fifo_copy)));
         EXPECT_TRUE(fs::is_fifo(dir / "f"));
       }},
      {"a link", "link.svg",
       [](const TempDir& dir) {
         write_file(dir / "target.svg", "old");
         fs::create_symlink("target.svg", dir / "link.svg");
       },
       [](const TempDir& dir, const kvx_test::RunResult&) {
         EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
         EXPECT_EQ(fs::read_symlink(dir / "link.svg"), "target.svg");
         EXPECT_TRUE(is_picture(read_file(dir / "target.svg")));
       }},
      {"a link to a new file in another folder", "link.svg",
       [](const TempDir& dir) {
         fs::create_directory(dir / "sub");
         fs::create_symlink("sub/new.svg", dir / "link.svg");
       },
       [](const TempDir& dir, const kvx_test::RunResult&) {
         EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
         EXPECT_TRUE(is_picture(read_file(dir / "sub" / "new.svg")));
       }},
      {"/dev/stdout, standard output a file", "/dev/stdout",
       [&](const TempDir& dir) {
         write_file(dir / "screen.svg", "");
         struct stat st {};
         ::stat((dir / "screen.svg").c_str(), &st);
         screen_inode = st.st_ino;
       },
       [&](const TempDir& dir, const kvx_test::RunResult&) {
         struct stat st {};
         ASSERT_EQ(::stat((dir / "screen.svg").c_str(), &st), 0);
         EXPECT_EQ(st.st_ino, screen_inode);  // written to, not replaced
         EXPECT_TRUE(is_picture(read_file(dir / "screen.svg")));
       }},
      {"a name of 254 characters", std::string(250, 'n') + ".svg", [](const TempDir&) {},
       [](const TempDir& dir, const kvx_test::RunResult&) {
         EXPECT_TRUE(is_picture(read_file(dir / (std::string(250, 'n') + ".svg"))));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "r.txt", results_text("t", spread_planes(300)));
    fifo_copy = (dir / "fifo.txt").string();
    c.set_up(dir);
    const std::string screen = (dir / "screen.svg").string();
    const kvx_test::RunResult result =
        run(dir, {(dir / "r.txt").string(), "--planes", "-o", c.output}, "", screen);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    c.check(dir, result);
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

// A device node named as the output is written to and stays a device: a
// copy of /dev/null's numbers, made by the test where it may.
TEST(Program, OutputToADeviceNode) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: the test cannot make a device node";
  TempDir dir;
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  if (::mknod((dir / "mynull").c_str(), S_IFCHR | 0666, null.st_rdev) != 0) {
    GTEST_SKIP() << "mknod refused here (" << std::strerror(errno) << ")";
  }
  write_file(dir / "r.txt", results_text("t", spread_planes(30)));
  const kvx_test::RunResult result = run(dir, {(dir / "r.txt").string(), "-o", "mynull"});
  EXPECT_EQ(result.status, 0) << result.err;
  struct stat st {};
  ASSERT_EQ(::stat((dir / "mynull").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, null.st_rdev);
  EXPECT_TRUE(temporaries(dir).empty());
}

// A signal while the picture is written removes the temporary file, and the
// program ends by that signal; one ignored at the start (nohup) stays
// ignored and the picture is finished.
TEST(Program, SignalsLeaveNoTemporaryFile) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(30000)));
  const std::string out = (dir / "out.svg").string();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, 0}) {
    SCOPED_TRACE(sig);
    kvx_test::RunSettings settings;
    settings.program = build_dir() / "korvanplot";
    settings.args = {(dir / "r.txt").string(), "--planes", "-o", out};
    if (sig == 0) {
      settings.program = "nohup";
      settings.args.insert(settings.args.begin(), (build_dir() / "korvanplot").string());
    }
    kvx_test::Running running(dir, "", settings);
    ASSERT_TRUE(running.wait_until([&] { return !temporaries(dir).empty(); }));
    running.signal(sig == 0 ? SIGHUP : sig);
    const kvx_test::RunResult result = running.finish();
    if (sig == 0) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(is_picture(read_file(out)));
      fs::remove(out);
    } else {
      EXPECT_EQ(result.signal, sig);
      EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

// A reader that has gone and the file-size limit are failed writes: status
// 1 and a message, no death by SIGPIPE or SIGXFSZ, nothing left behind, an
// older picture kept.
TEST(Program, WriteFailuresEndWithAMessage) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", spread_planes(300)));
  kvx_test::RunSettings head;
  head.program = build_dir() / "korvanplot";
  head.args = {(dir / "r.txt").string(), "--planes", "-o", "-"};
  head.screen_read = 10;  // | head -c 10
  const kvx_test::RunResult piped = kvx_test::run_program(dir, "", head);
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, "<?xml vers");
  EXPECT_EQ(piped.err, "korvanplot: -: cannot write: Broken pipe\n");

  write_file(dir / "out.svg", "old");
  kvx_test::RunSettings limited;
  limited.program = build_dir() / "korvanplot";
  limited.args = {(dir / "r.txt").string(), "--planes", "-o", (dir / "out.svg").string()};
  limited.file_size = 20 * 1024;  // ulimit -f 20
  const kvx_test::RunResult big = kvx_test::run_program(dir, "", limited);
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.err,
            "korvanplot: " + (dir / "out.svg").string() + ": cannot write: File too large\n");
  EXPECT_EQ(read_file(dir / "out.svg"), "old");
  EXPECT_TRUE(temporaries(dir).empty());
}

// Names in messages show their control characters as escapes.
TEST(Program, NamesInMessagesShowControlCharacters) {
  TempDir dir;
  const std::string odd = "a\x1b[31m\nb\r.txt";
  const std::string shown = "a\\033[31m\\nb\\r.txt";
  write_file(dir / odd, results_text("t", {plane(10, 20)}));
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"missing" + odd}, "korvanplot: missing" + shown + ": No such file or directory\n"},
      {{odd, "-o", "./" + odd},
       "korvanplot: ./" + shown + ": is an input; the picture would replace it\n"},
      {{odd, "-o", "no/such/" + odd},
       "korvanplot: no/such/" + shown +
           ": cannot create a temporary file beside it: No such file or directory\n"},
      {{"--\x1b"},
       "korvanplot: unrecognized option '--\\033'\n"
       "Try 'korvanplot --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    const kvx_test::RunResult result = run(dir, c.args);
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.err, c.err);
  }
}

#ifdef KVX_HAVE_PNG
using kvx_test::expect_colour;
using kvx_test::frame_of;
using kvx_test::Image;
using kvx_test::NetFrame;
using kvx_test::read_png;

// Renders an SVG file as a PNG file at 254 dots per inch.
int render(const TempDir& dir, const fs::path& svg, const fs::path& png) {
  return run(dir, {"-d", "254", "-p", "254", "-o", png.string(), svg.string()}, "", "",
             "rsvg-convert")
      .status;
}

TEST(Rendering, PolesShowInTheirFileColourWhereTheyAreProjected) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin); not rendered";
  TempDir dir;
  // File 1: strike 90 dip 30, pole due north 30 degrees from the centre.
  // File 2: strike 0 dip 60, pole due west 60 degrees from the centre.
  write_file(dir / "a.txt", results_text("a", {plane(90, 30)}));
  write_file(dir / "b.txt", results_text("b", {plane(0, 60)}));
  for (const std::string net : {"--equal-area", "--equal-angle"}) {
    const std::string svg_path = (dir / "p.svg").string();
    ASSERT_EQ(
        run(dir, {net, (dir / "a.txt").string(), (dir / "b.txt").string(), "-o", svg_path}).status,
        0);
    // 254 dots per inch: 10 pixels per millimetre of the picture.
    ASSERT_EQ(render(dir, svg_path, dir / "p.png"), 0);
    Image image;
    ASSERT_TRUE(read_png(dir / "p.png", image));
    const NetFrame f = frame_of(read_file(svg_path));
    ASSERT_GT(f.r, 0.0);
    const Net kind = net == "--equal-area" ? Net::equal_area : Net::equal_angle;
    const Point north = project(kind, pole_of_plane(90, 30));
    const Point west = project(kind, pole_of_plane(0, 60));
    expect_colour(image.at(f.cx + f.r * north.x, f.cy - f.r * north.y, 10), {0x00, 0x72, 0xb2},
                  "pole of file 1");
    expect_colour(image.at(f.cx + f.r * west.x, f.cy - f.r * west.y, 10), {0xd5, 0x5e, 0x00},
                  "pole of file 2");
    // Empty net: white; the primitive: black.
    expect_colour(image.at(f.cx + 0.6 * f.r, f.cy - 0.6 * f.r, 10), {255, 255, 255}, "empty net");
    expect_colour(image.at(f.cx + f.r, f.cy, 10), {0, 0, 0}, "primitive");
    expect_colour(image.at(f.cx, f.cy - f.r, 10), {0, 0, 0}, "primitive");
  }
}

// With sets, each pole in its set's colour (set 1 indigo circles, set 2
// teal squares) where it is projected; the mean's centre in its set's
// colour too.
TEST(Rendering, PolesShowInTheirSetColours) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin); not rendered";
  TempDir dir;
  // Set 1: poles at plunge 60, trends 352, 0 and 8; set 2: plunge 20,
  // trends 172 and 188.
  write_file(dir / "r.txt", results_text("sets", {plane(82, 30), plane(90, 30), plane(98, 30),
                                                  plane(262, 70), plane(278, 70)}));
  const std::string svg = (dir / "r.svg").string();
  ASSERT_EQ(run(dir, {(dir / "r.txt").string(), "--sets", "2", "-o", svg}).status, 0);
  ASSERT_EQ(render(dir, svg, dir / "r.png"), 0);
  Image image;
  ASSERT_TRUE(read_png(dir / "r.png", image));
  const NetFrame f = frame_of(read_file(svg));
  auto at = [&](const Vec3& v) {
    const Point p = project(Net::equal_area, v);
    return image.at(f.cx + f.r * p.x, f.cy - f.r * p.y, 10);
  };
  expect_colour(at(line_direction(352.0, 60.0)), {0x33, 0x22, 0x88}, "pole of set 1");
  expect_colour(at(line_direction(172.0, 20.0)), {0x44, 0xaa, 0x99}, "pole of set 2");
  // The mean of the three: trend 0, plunge atan(sin 60 / (cos 60 (1 + 2 cos 8) / 3)).
  expect_colour(at(line_direction(0.0, 60.16)), {0x33, 0x22, 0x88}, "mean of set 1");
}

TEST(Rendering, ContoursShowTheCluster) {
  if (!on_path("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is not installed (Debian: librsvg2-bin); not rendered";
  TempDir dir;
  // Above 50,000 planes the poles are left out and the contours show them:
  // strikes 135 +- 5, dips 50 +- 5, poles around trend 45, plunge 40.
  std::vector<Rec> planes;
  for (int k = 0; k < 50001; ++k)
    planes.push_back(plane(135 + (k % 21 - 10) * 0.5, 50 + (k / 21 % 21 - 10) * 0.5));
  write_file(dir / "r.txt", results_text("cluster", planes));
  ASSERT_EQ(run(dir, {(dir / "r.txt").string()}).status, 0);
  ASSERT_EQ(render(dir, dir / "r.svg", dir / "r.png"), 0);
  Image image;
  ASSERT_TRUE(read_png(dir / "r.png", image));
  const NetFrame f = frame_of(read_file(dir / "r.svg"));
  // Three degrees from the middle of the cluster (where the mean is
  // marked): a colour of the bands, yellow to dark red; far from it, white.
  const Point inside = project(Net::equal_area, line_direction(45.0, 43.0));
  const std::array<int, 3> band = image.at(f.cx + f.r * inside.x, f.cy - f.r * inside.y, 10);
  EXPECT_GT(band[0] - band[2], 60) << band[0] << " " << band[1] << " " << band[2];
  expect_colour(image.at(f.cx - 0.5 * f.r, f.cy + 0.5 * f.r, 10), {255, 255, 255}, "far");
}
#else
TEST(Rendering, NeedsLibpng) {
  GTEST_SKIP() << "libpng headers not found at build time; pictures not rendered";
}
#endif

}  // namespace
}  // namespace kvx::plot
