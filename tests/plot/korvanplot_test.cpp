/*
 * Runs korvanplot on small files made for the purpose and checks what comes back: the exit status,
 * the error and output text, the files left in the directory and the SVG itself. A test usually
 * builds records with plane() or many(), turns them into a result file with results_text(), runs
 * the program, then reads the SVG through picture() and queries it with with_class() and
 * all_text(). Tests share no files, since each one that writes makes its own TempDir, but runs
 * within a test often reuse one output name, so a picture must be read before the next run
 * replaces it. Two helpers, abbreviated() and default_output_name(), are called directly, without
 * a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "dips/program_id.h"
#include "orient/attitude.h"
#include "orient/projection.h"
#include "plot/draw/legend.h"
#include "plot/path_check.h"
#include "plot/plot.h"
#include "plot/plot_runs.h"
#include "plot/plot_support.h"
#include "plot/xml_check.h"

namespace kvx::plot {

using namespace orient;
namespace {

using kvx_test::all_text;
using kvx_test::check_xml;
using kvx_test::plane;
using kvx_test::PlotRun;
using kvx_test::read_file;
using kvx_test::Rec;
using kvx_test::rejected;
using kvx_test::results_text;
using kvx_test::run_korvanplot;
using kvx_test::TempDir;
using kvx_test::with_class;
using kvx_test::write_file;
using kvx_test::XmlCheck;
using kvx_test::XmlElement;
namespace fs = std::filesystem;

// The picture, checked for well-formedness and valid path data.
XmlCheck picture(const fs::path& svg) {
  // Path data is checked here for every picture read, so a bare call to picture() with its result
  // dropped is still a check.
  XmlCheck xml = kvx_test::read_picture(svg);
  kvx_test::expect_valid_paths(xml);
  return xml;
}

// Keeps the order of the elements given, which is their order in the picture, so a comparison with
// a list of numbers checks drawing order as well as content. An element without data-record makes
// at() throw, which fails the test.
std::vector<std::string> records(const std::vector<const XmlElement*>& elements) {
  std::vector<std::string> out;
  for (const XmlElement* e : elements) out.push_back(e->attributes.at("data-record"));
  return out;
}

// Spreads n planes over the net without randomness, so that counts and pictures repeat from run to
// run. The strike wraps at 360 and the dip stays within 10 to 89: k = 50 gives 365 - 360 = 5 for
// the strike and 10 + 650 % 80 = 20 for the dip.
std::vector<Rec> many(int n) {
  std::vector<Rec> out;
  for (int k = 0; k < n; ++k) out.push_back(plane(std::fmod(k * 7.3, 360.0), 10.0 + (k * 13) % 80));
  return out;
}

// One run with several options at once on a file whose second record is rejected. A rejected
// record is only skipped and reported, so the status stays 0, unlike the malformed line in
// AFaultyFileWritesNothing, which stops the run.
TEST(Korvanplot, MarkupOfPlanesPolesAndPanels) {
  TempDir dir;
  write_file(dir / "wall.txt",
             results_text("North wall & <gate>",
                          {plane(90, 30), rejected(), plane(100, 40), plane(80, 35)}));
  // No -o is given, so the picture lands beside the input as wall.svg.
  const PlotRun run =
      run_korvanplot({(dir / "wall.txt").string(), "--contours", "--rose", "--girdle", "--grid"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The record korvandelix rejected is told, by its line.
  EXPECT_EQ(run.err, (dir / "wall.txt").string() +
                         ":4: skipped: rejected by korvandelix (error: dip > 90)\n");
  const XmlCheck xml = picture(dir / "wall.svg");
  ASSERT_FALSE(xml.elements.empty());
  const XmlElement& root = xml.elements[0];
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  const std::string width = root.attributes.at("width");
  const std::string height = root.attributes.at("height");
  // At least one digit and the unit must be there before substr cuts off the last two characters;
  // a shorter string would make the subtraction wrap and substr throw.
  ASSERT_GE(width.size(), 3u);
  EXPECT_EQ(width.substr(width.size() - 2), "mm");
  EXPECT_EQ(height.substr(height.size() - 2), "mm");
  // The viewBox repeats the size without its unit, so one user unit is one millimetre: a width of
  // 174mm and a height of 120mm must give "0 0 174 120". Coordinates read from the picture can
  // therefore be taken as millimetres.
  EXPECT_EQ(root.attributes.at("viewBox"),
            "0 0 " + width.substr(0, width.size() - 2) + " " + height.substr(0, height.size() - 2));

  // Gives a pointer into xml.elements, or null when no element has the name, which is why an
  // ASSERT_NE comes before each use of the text.
  auto first = [&](const std::string& name) {
    const auto it = std::find_if(xml.elements.begin(), xml.elements.end(),
                                 [&](const XmlElement& e) { return e.name == name; });
    return it == xml.elements.end() ? nullptr : &*it;
  };
  ASSERT_NE(first("title"), nullptr);
  // The parsed text has the ampersand and the angle brackets back as typed, so they must have been
  // escaped in the SVG; unescaped, they would have broken the parse or made an element of their
  // own.
  EXPECT_EQ(first("title")->text, "Stereonet: North wall & <gate>");
  ASSERT_NE(first("style"), nullptr);
  EXPECT_NE(first("style")->text.find(".plane"), std::string::npos);

  // Record numbers count the rejected record too.
  const auto planes = with_class(xml, "path", "plane");
  const auto poles = with_class(xml, "circle", "pole");
  // Record 2 is the rejected one, so the numbers jump from 1 to 3. They point back to places in
  // the input, not to places among the drawn planes.
  EXPECT_EQ(records(planes), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(records(poles), (std::vector<std::string>{"1", "3", "4"}));
  for (const XmlElement* e : planes) EXPECT_EQ(e->parent_class, "file-1");
  EXPECT_EQ(with_class(xml, "g", "contours").size(), 1u);
  EXPECT_EQ(with_class(xml, "g", "rose").size(), 1u);
  EXPECT_EQ(with_class(xml, "g", "grid").size(), 1u);
  EXPECT_EQ(with_class(xml, "path", "girdle").size(), 2u);  // on the net and in the legend

  const std::string text = all_text(xml);
  // The bytes round the title are curly quotation marks in UTF-8. The newline after each compass
  // letter makes it match only at the end of a line of text; a bare "N" would be found in "North".
  for (const char* expected :
       {"wall.txt", "\xE2\x80\x9CNorth wall & <gate>\xE2\x80\x9D", "3 planes, 1 skipped",
        "Planes plotted: 3, skipped: 1", "Statistics (poles as axes)", "Mean plane 090/35, k = ",
        "Eigenvalues ", "Best-fit girdle ", "N\n", "E\n", "S\n", "W\n"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

// Characters XML 1.0 does not allow, in a title and in a file's name, come
// out as U+FFFD: the picture stays well formed. (The checker itself refuses
// them.)
TEST(Korvanplot, CharactersXmlDoesNotAllow) {
  // In order: U+FFFE, U+FFFF, the surrogate U+D800 written as UTF-8, and the escape character. If
  // the checker let these through, the well-formedness check on the picture below would prove
  // nothing.
  for (const char* bad : {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xED\xA0\x80", "\x1B"}) {
    EXPECT_FALSE(check_xml("<a>" + std::string(bad) + "</a>").ok) << bad;
  }
  // A numeric reference does not make a forbidden character legal: 65534 is U+FFFE, and U+0001 is
  // refused in an attribute just as in text.
  EXPECT_FALSE(check_xml("<a>&#65534;</a>").ok);
  EXPECT_FALSE(check_xml("<a b=\"&#1;\"/>").ok);

  TempDir dir;
  const std::string name = "wall\xEF\xBF\xBE.txt";
  write_file(dir / name,
             results_text("North\xEF\xBF\xBE wall\xEF\xBF\xBF \x1B[1m", {plane(10, 20)}));
  const PlotRun run = run_korvanplot({(dir / name).string(), "-o", (dir / "out.svg").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const XmlCheck xml = picture(dir / "out.svg");
  const std::string text = all_text(xml);
  // Each forbidden character becomes exactly one U+FFFD, whether it took three bytes or, like the
  // escape character, one. What followed the escape, "[1m", stays as plain text.
  EXPECT_NE(text.find("North\xEF\xBF\xBD wall\xEF\xBF\xBD \xEF\xBF\xBD[1m"), std::string::npos);
  EXPECT_NE(text.find("wall\xEF\xBF\xBD.txt"), std::string::npos);
}

// The default picture of a plain file: no contours, rose, grid or girdle.
TEST(Korvanplot, OnlyWhatIsAskedFor) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(90, 30)}));
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string()}).status, 0);
  const XmlCheck xml = picture(dir / "r.svg");
  EXPECT_TRUE(with_class(xml, "g", "contours").empty());
  EXPECT_TRUE(with_class(xml, "g", "rose").empty());
  EXPECT_TRUE(with_class(xml, "g", "grid").empty());
  EXPECT_TRUE(with_class(xml, "path", "girdle").empty());
  // The cone is absent for a different reason than the marks above: a single plane has no alpha95
  // to draw. A cluster of planes gets a cone without any option.
  EXPECT_TRUE(with_class(xml, "path", "cone").empty());
  EXPECT_TRUE(with_class(xml, "g", "sets").empty());
  // The literal is split after the Greek alpha because a hex escape takes in every hex digit that
  // follows; joined up, "95" would be read as part of the escape.
  EXPECT_NE(all_text(xml).find("Mean plane 090/30; one plane: no k or \xCE\xB1"
                               "95"),
            std::string::npos);
}

TEST(Korvanplot, OneColourAndLegendLinePerFile) {
  TempDir dir;
  write_file(dir / "a.txt",
             results_text("East wall", {plane(10, 20), plane(14, 24), plane(6, 23)}));
  write_file(dir / "b.txt", results_text("West wall", {plane(100, 60)}));
  ASSERT_EQ(run_korvanplot({(dir / "a.txt").string(), (dir / "b.txt").string(), "-o",
                            (dir / "both.svg").string()})
                .status,
            0);
  const XmlCheck xml = picture(dir / "both.svg");
  const auto poles = with_class(xml, "circle", "pole");
  // Must stop the test on a wrong count, since poles[3] is read below. The poles come in the order
  // of the files on the command line: three from a.txt, then one from b.txt.
  ASSERT_EQ(poles.size(), 4u);
  EXPECT_EQ(poles[0]->parent_class, "file-1");
  EXPECT_EQ(poles[3]->parent_class, "file-2");
  // Record numbers start again at 1 in each file, so a record is identified by its number together
  // with the class of its group.
  EXPECT_EQ(poles[3]->attributes.at("data-record"), "1");
  const std::string style =
      std::find_if(xml.elements.begin(), xml.elements.end(), [](const XmlElement& e) {
        return e.name == "style";
      })->text;
  // Colour hangs on the group: a pole carries only the class "pole" and takes its file's style
  // through the enclosing file-1 or file-2.
  EXPECT_NE(style.find(".file-1 .pole"), std::string::npos);
  EXPECT_NE(style.find(".file-2 .pole"), std::string::npos);
  const std::string text = all_text(xml);
  EXPECT_NE(text.find("a.txt"), std::string::npos);
  EXPECT_NE(text.find("East wall"), std::string::npos);
  EXPECT_NE(text.find("b.txt"), std::string::npos);
  EXPECT_NE(text.find("West wall"), std::string::npos);
  EXPECT_NE(text.find("Planes plotted: 4, skipped: 0"), std::string::npos);
  // Each file's statistics under its name when there are several.
  EXPECT_NE(text.find("3 planes\nMean plane 010/22, k = "), std::string::npos) << text;
  EXPECT_NE(text.find("1 plane\nMean plane 100/60; one plane: no k or "), std::string::npos);
}

// Names longer than the legend's line lose their middle to an ellipsis:
// titles past a number of characters, file names past the legend's width.
TEST(Korvanplot, LongNamesAbbreviatedInTheLegend) {
  EXPECT_EQ(abbreviated("short.txt"), "short.txt");
  EXPECT_EQ(abbreviated(std::string(40, 'a')), std::string(40, 'a'));
  // The limit counts the ellipsis as one character: 7 leaves 6, three at each end. When the rest
  // is odd the end gets the extra one, so a limit of 4 keeps one character in front and two
  // behind.
  EXPECT_EQ(abbreviated("abcdefghijkl", 7), "abc\xE2\x80\xA6jkl");
  // Characters, not bytes: each "\xC3\xA9" is one.
  EXPECT_EQ(abbreviated("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4),
            "\xC3\xA9\xE2\x80\xA6\xC3\xA9\xC3\xA9");
  TempDir dir;
  // 72 characters in all, with different letters at the two ends so that the test can tell which
  // part survived.
  const std::string name = std::string(30, 'n') + "-middle-" + std::string(30, 'e') + ".txt";
  write_file(dir / name, results_text("t", {plane(10, 20)}));
  ASSERT_EQ(run_korvanplot({(dir / name).string(), "-o", (dir / "x.svg").string()}).status, 0);
  const std::string text = all_text(picture(dir / "x.svg"));
  // The file's name to the legend's width, its start and its end kept.
  EXPECT_EQ(text.find("-middle-"), std::string::npos);
  // Wants at least eight of the closing e's and the whole extension right after the ellipsis. The
  // literal is split because "e" is a hex digit and would be drawn into the escape before it.
  const std::regex shortened(
      "\xE2\x80\xA6"
      "e{8,}\\.txt\n");
  EXPECT_TRUE(std::regex_search(text, shortened)) << text;
  // Counts ellipses by their last UTF-8 byte: one name was shortened, once, and nothing else in
  // the picture was.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\xA6'), 1);
}

// --no-picture: the statistics alone.
TEST(Korvanplot, StatisticsWithoutAPicture) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20), plane(12, 22)}));
  PlotRun run = run_korvanplot(
      {(dir / "r.txt").string(), "--no-picture", "--stats", (dir / "s.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string json = read_file(dir / "s.json");
  // rfind with position 0 can match only at the very start, so this is a test of how the file
  // begins, and it fixes the order of the first keys too.
  EXPECT_EQ(json.rfind("{\"notation\":{\"planes\":\"strike/dip by the right-hand "
                       "rule\",\"lines\":\"trend/"
                       "plunge\"},\"groups\":[{\"name\":\"all\",\"kind\":\"all\",\"count\":2,",
                       0),
            0u);
  // Density is the last key and is null because no contours were asked for; the run with
  // --contours below fills it in.
  EXPECT_NE(json.find("\"density\":null}\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "r.svg"));
  // Picture and statistics both, each whole; the statistics never replace
  // an input.
  run = run_korvanplot(
      {(dir / "r.txt").string(), "--stats", (dir / "s.json").string(), "--contours"});
  ASSERT_EQ(run.status, 0) << run.err;
  picture(dir / "r.svg");
  EXPECT_NE(read_file(dir / "s.json").find("\"density\":{\"method\""), std::string::npos);
  run = run_korvanplot(
      {(dir / "r.txt").string(), "--no-picture", "--stats", (dir / "r.txt").string()});
  // Refusing to overwrite an input gives status 2, and the message comes without the hint to try
  // --help that a wrong option brings.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "korvanplot: " + (dir / "r.txt").string() +
                         ": is an input; the statistics would replace it\n");
}

// Poles sit where the net puts them: equal-area sqrt(2) sin(theta / 2),
// equal-angle tan(theta / 2), theta the angle from the centre.
TEST(Korvanplot, PolesAtTheirProjectedPlaces) {
  TempDir dir;
  // Strike 90, dip 30: pole due north, 30 degrees from the centre.
  write_file(dir / "r.txt", results_text("t", {plane(90, 30)}));
  // The pole is 30 degrees from the centre, so both formulas take half of that, 15 degrees. On a
  // net of radius 50 it lies 18.30 above the centre in equal area and 13.40 in equal angle, far
  // enough apart that swapped projections would fail.
  for (const auto& [option, radius] :
       {std::pair<std::string, double>{"--equal-area", std::sqrt(2.0) * std::sin(radians(15.0))},
        {"--equal-angle", std::tan(radians(15.0))}}) {
    ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), option}).status, 0);
    const XmlCheck xml = picture(dir / "r.svg");
    const auto primitive = with_class(xml, "circle", "primitive");
    const auto poles = with_class(xml, "circle", "pole");
    ASSERT_EQ(primitive.size(), 1u);
    ASSERT_EQ(poles.size(), 1u);
    const double cx = std::stod(primitive[0]->attributes.at("cx"));
    const double cy = std::stod(primitive[0]->attributes.at("cy"));
    const double r = std::stod(primitive[0]->attributes.at("r"));
    EXPECT_NEAR(std::stod(poles[0]->attributes.at("cx")), cx, 0.006) << option;
    // SVG's y grows downwards, so a pole to the north has the smaller y and the distance is
    // subtracted.
    EXPECT_NEAR(std::stod(poles[0]->attributes.at("cy")), cy - r * radius, 0.006) << option;
  }
}

// 2,001 is the first count past the limit and 2,000 the last within it; both sides are run so that
// a change from "over" to "at least" would show.
TEST(Korvanplot, GreatCirclesLeftOutAboveTwoThousandPlanes) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", many(2001)));
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string()}).status, 0);
  XmlCheck xml = picture(dir / "r.svg");
  EXPECT_TRUE(with_class(xml, "path", "plane").empty());
  EXPECT_EQ(with_class(xml, "circle", "pole").size(), 2001u);
  EXPECT_NE(all_text(xml).find("Great circles: over 2,000 planes (--planes)"), std::string::npos);
  // Dropping the great circles alone does not bring in contours, because the poles still show the
  // data. Contours come unasked only once the poles are dropped too, as the next test shows.
  EXPECT_TRUE(with_class(xml, "g", "contours").empty());

  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--planes"}).status, 0);
  xml = picture(dir / "r.svg");
  EXPECT_EQ(with_class(xml, "path", "plane").size(), 2001u);
  EXPECT_EQ(all_text(xml).find("Great circles: over"), std::string::npos);

  write_file(dir / "s.txt", results_text("t", many(2000)));
  ASSERT_EQ(run_korvanplot({(dir / "s.txt").string()}).status, 0);
  EXPECT_EQ(with_class(picture(dir / "s.svg"), "path", "plane").size(), 2000u);
}

TEST(Korvanplot, PolesLeftOutAboveFiftyThousandAndContoursShowThem) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", many(50001)));
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string()}).status, 0);
  XmlCheck xml = picture(dir / "r.svg");
  EXPECT_TRUE(with_class(xml, "circle", "pole").empty());
  EXPECT_EQ(with_class(xml, "g", "contours").size(), 1u);
  const std::string text = all_text(xml);
  EXPECT_NE(text.find("Poles: over 50,000 planes (--poles)"), std::string::npos);
  EXPECT_NE(text.find("Great circles: over 2,000 planes (--planes)"), std::string::npos);
  EXPECT_NE(text.find("Planes plotted: 50,001"), std::string::npos);

  // Asked for, all poles are drawn, in their order, past the ones kept in
  // memory.
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string(), "--poles"}).status, 0);
  xml = picture(dir / "r.svg");
  const auto poles = with_class(xml, "circle", "pole");
  ASSERT_EQ(poles.size(), 50001u);
  EXPECT_EQ(poles.back()->attributes.at("data-record"), "50001");
  // With the poles back, the contours go again: they stand in for missing poles and are not tied
  // to the number of planes.
  EXPECT_TRUE(with_class(xml, "g", "contours").empty());
}

TEST(Korvanplot, AFaultyFileWritesNothing) {
  TempDir dir;
  write_file(dir / "good.txt", results_text("t", {plane(10, 20)}));
  // The added line has three columns where seven are needed. It is the fourth line of the file,
  // after two heading lines and one record, hence the :4 in the message.
  write_file(dir / "bad.txt", results_text("t", {plane(10, 20)}) + "  16.0\t'E'\t50.0\n");
  const PlotRun run = run_korvanplot(
      {(dir / "good.txt").string(), (dir / "bad.txt").string(), "-o", (dir / "out.svg").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "korvanplot: " + (dir / "bad.txt").string() +
                ":4: not a result line: 3 tab-separated columns where a result line has 7\n");
  EXPECT_EQ(run.out, "");
  // The good file comes first on the command line, so this holds only if nothing is written until
  // every input has been read. The names are sorted because a directory is listed in no fixed
  // order.
  std::vector<std::string> names = dir.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bad.txt", "good.txt"}));
}

TEST(Korvanplot, NeverReplacesAnInput) {
  TempDir dir;
  const std::string text = results_text("t", {plane(10, 20)});
  write_file(dir / "r.txt", text);
  write_file(dir / "r.svg", text);  // an input that happens to end in .svg
  // Three ways to hit an input: the same path, the same file spelled with an extra "." so that
  // comparing strings is not enough, and a default name, since r.svg with its extension changed to
  // .svg is itself.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{(dir / "r.txt").string(), "-o", (dir / "r.txt").string()},
        {(dir / "r.txt").string(), "-o", (dir.path() / "." / "r.txt").string()},
        {(dir / "r.svg").string()}}) {
    const PlotRun run = run_korvanplot(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("is an input; the picture would replace it"), std::string::npos);
  }
  EXPECT_EQ(read_file(dir / "r.txt"), text);
  EXPECT_EQ(read_file(dir / "r.svg"), text);
  EXPECT_EQ(dir.names().size(), 2u);
}

TEST(Korvanplot, ReplacesAnOlderPictureWhole) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20)}));
  write_file(dir / "r.svg", "old");
  ASSERT_EQ(run_korvanplot({(dir / "r.txt").string()}).status, 0);
  // The old content, "old", is not XML, so this fails if any of it was left in place.
  picture(dir / "r.svg");
  EXPECT_EQ(dir.names().size(), 2u);  // no temporary file left
}

// Only the last extension of the last path component is replaced. A dot in a directory name does
// not count, and neither does a leading dot, so .hidden keeps its whole name.
TEST(Korvanplot, DefaultOutputName) {
  EXPECT_EQ(default_output_name("results.txt"), "results.svg");
  EXPECT_EQ(default_output_name("dir.d/results"), "dir.d/results.svg");
  EXPECT_EQ(default_output_name("a.b.txt"), "a.b.svg");
  EXPECT_EQ(default_output_name(".hidden"), ".hidden.svg");
}

TEST(Korvanplot, OptionsInTheUsualForms) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20), plane(20, 30)}));
  const std::string in = (dir / "r.txt").string();
  const std::string out = (dir / "x.svg").string();
  // The same request in different spellings: a value attached or separate, long names cut to an
  // unambiguous beginning, options before or after the file, and "--" ahead of it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{in, "--output=" + out},
                                               {in, "--output", out},
                                               {"-o" + out, in},
                                               {"--outp", out, "--gri", "--contour-m", "kamb", in},
                                               {"-o", out, "--", in},
                                               {in, "--grid", "-o", out, "--rose"}}) {
    const PlotRun run = run_korvanplot(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(out)) << args[0];
    // Removed after each run so that the next form has to write the file itself, and so that the
    // final check can show that no refused command wrote it.
    fs::remove(out);
  }
  const struct {
    // "--equal" could begin --equal-area or --equal-angle, and "--=" is an empty beginning that
    // fits every long option. "-hx" and "-Vo" fail although a valid letter comes first, so help
    // and version wait until the whole line has been parsed. The case that swaps txt for svg names
    // the default picture, so the clash is found without any -o.
    std::vector<std::string> args;
    // Only the part that differs; the loop below adds the program's name and the --help hint.
    // Control characters from the command line are shown as octal escapes, so the byte 1b appears
    // as \033.
    std::string message;
  } bad[] = {
      {{in, "--equal"}, "option '--equal' is ambiguous"},
      {{in, "--colour"}, "unrecognized option '--colour'"},
      {{in, "-x"}, "invalid option -- 'x'"},
      {{in, "-o"}, "option requires an argument -- 'o'"},
      {{in, "--grid=yes"}, "option '--grid' doesn't allow an argument"},
      {{in, "--out"}, "option '--output' requires an argument"},
      {{in, "--="}, "option '--=' is ambiguous"},
      {{in, "-hx"}, "invalid option -- 'x'"},
      {{in, "-Vo"}, "option requires an argument -- 'o'"},
      {{}, "no input file given"},
      {{"-"}, "reading standard input needs -o OUT.svg"},
      {{"-", "-", "-o", out}, "standard input (-) can be read only once"},
      {{in, "--sets", "0"}, "--sets takes a number of sets from 1 to 9, or auto: 0"},
      {{in, "--sets", "10"}, "--sets takes a number of sets from 1 to 9, or auto: 10"},
      {{in, "--sets", "3x"}, "--sets takes a number of sets from 1 to 9, or auto: 3x"},
      {{in, "--sets=", "-o", out}, "--sets takes a number of sets from 1 to 9, or auto: "},
      {{in, "--sets", "3", "--set", "a=10/20/5"}, "--sets and --set cannot be used together"},
      {{in, "--sets", "auto", "--set", "a=10/20/5"}, "--sets and --set cannot be used together"},
      {{in, "--sets", "auto", "--set-method", "kmeans"},
       "--sets auto needs the mixture: k-means has no likelihood to choose by"},
      {{in, "--sets", "2", "--set-method", "em"}, "--set-method 'em': not mixture or kmeans"},
      {{in, "--sets", "2", "--set-method", "kmeans", "--set-probability", "0.9"},
       "--set-probability is for the mixture's sets, not k-means or windows"},
      {{in, "--set", "a=10/20/5", "--set-probability", "0.9"},
       "--set-probability is for the mixture's sets, not k-means or windows"},
      {{in, "--sets", "2", "--set-probability", "1.5"},
       "--set-probability '1.5': not a probability from 0 to 1"},
      {{in, "--memberships", out + ".csv"}, "--memberships needs --sets or --set"},
      {{in, "--sets", "2", "--memberships", ""}, "the memberships file's name is empty"},
      {{in, "--sets", "2", "--memberships", "-", "-o", "-"},
       "the picture and the memberships cannot both go to standard output"},
      {{in, "--sets", "2", "--no-picture", "--memberships", "-", "--stats", "-"},
       "the statistics and the memberships cannot both go to standard output"},
      {{in, "--set", "a=10/20"}, "a set window is NAME=TREND/PLUNGE/RADIUS: a=10/20"},
      {{in, "--set", "=10/20/5"}, "a set window is NAME=TREND/PLUNGE/RADIUS: =10/20/5"},
      {{in, "--set", "a=400/20/5"}, "the trend of a set window is 0 to 360: a=400/20/5"},
      {{in, "--set", "a=10/91/5"}, "the plunge of a set window is 0 to 90: a=10/91/5"},
      {{in, "--set", "a=10/20/0"},
       "the radius of a set window is above 0 and at most 90: a=10/20/0"},
      {{in, "--set", "a\x1b=10/20/x"}, "a set window is NAME=TREND/PLUNGE/RADIUS: a\\033=10/20/x"},
      {{in, "--set", "a=1/2/3", "--set", "a=4/5/6"}, "a set is named twice: a"},
      {{in, "--no-picture"}, "--no-picture needs --stats FILE"},
      {{in, "--no-picture", "--stats", "-", "-o", out}, "--no-picture and -o: no picture to write"},
      {{in, "--stats", "-", "-o", "-"},
       "the picture and the statistics cannot both go to standard output"},
      {{in, "--stats", out, "-o", out}, "the picture and the statistics would go to the same file"},
      {{in, "--stats", in.substr(0, in.size() - 3) + "svg"},
       "the picture and the statistics would go to the same file"},
      {{in, "--stats", ""}, "the statistics file's name is empty"},
  };
  for (const auto& b : bad) {
    const PlotRun run = run_korvanplot(b.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "korvanplot: " + b.message + "\nTry 'korvanplot --help' for more information.\n");
  }
  EXPECT_FALSE(fs::exists(out));
}

// Options after the operands whatever the environment asks of option
// parsers; after "--" everything is an operand.
TEST(Korvanplot, OptionsAfterOperandsEvenWithPosixlyCorrect) {
  TempDir dir;
  write_file(dir / "r.txt", results_text("t", {plane(10, 20)}));
  const std::string in = (dir / "r.txt").string();
  ::setenv("POSIXLY_CORRECT", "1", 1);
  // By convention POSIXLY_CORRECT makes option parsers stop at the first operand, which would turn
  // --rose and -o into file names here. It is set for this run alone and cleared before any check,
  // so later runs do not inherit it.
  const PlotRun run = run_korvanplot({in, "--rose", "-o", (dir / "x.svg").string()});
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(with_class(picture(dir / "x.svg"), "g", "rose").size(), 1u);
  // Here --rose follows "--" and must be taken as a file. The complaint is then about a missing
  // file, not a wrong option, and carries no --help hint.
  const PlotRun operands = run_korvanplot({"-o", (dir / "y.svg").string(), "--", in, "--rose"});
  EXPECT_EQ(operands.status, 2);
  EXPECT_EQ(operands.err, "korvanplot: --rose: No such file or directory\n");
}

TEST(Korvanplot, HelpAndVersion) {
  PlotRun run = run_korvanplot({"--help"});
  EXPECT_EQ(run.status, 0);
  // Position 0 pins the usage line to the start of the output. The options after it are looked for
  // anywhere, so the help may be reordered or extended without touching this test.
  EXPECT_EQ(run.out.rfind("Usage: korvanplot [OPTION]... FILE... [-o OUT.svg]\n", 0), 0u);
  for (const char* option :
       {"--equal-angle", "--grid", "--planes", "--poles", "--contours", "--girdle", "--rose",
        "--sets=N", "--set-method=METHOD", "--set-probability=P", "--set=NAME=T/P/R",
        "--memberships=FILE", "--stats=FILE", "--no-picture", "--version"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  run = run_korvanplot({"--version"});
  EXPECT_EQ(run.status, 0);
  // The one version of the project, the same as the dip program's.
  EXPECT_EQ(run.out, "korvanplot (korvandelix) " + std::string(korvandelix_id.vers) + "\n");
  // Compares the two outputs with each other, so the short and the long form cannot drift apart
  // when the help text changes.
  EXPECT_EQ(run_korvanplot({"-h"}).out, run_korvanplot({"--help"}).out);
}

}  // namespace
}  // namespace kvx::plot
