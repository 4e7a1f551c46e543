#include "plot/draw/text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::plot {

using namespace orient;
namespace {

// The estimate against the advance widths of DejaVu Sans (Book and Bold),
// the widest font the pictures name, summed from its hmtx table: never
// narrower, and not a quarter wider.
TEST(TextFit, EstimateCoversDejaVuSans) {
  const struct {
    const char* text;
    Weight weight;
    double ems;
  } cases[] = {
      {"Mean plane (principal axis): 045/30", Weight::regular, 17.720},
      {"Eigenvalues S1, S2, S3: 0.530, 0.259, 0.211", Weight::regular, 21.963},
      {"north_wall_results.txt", Weight::regular, 10.735},
      {"Fisher k = 2.8, \xCE\xB1"
       "95 = 6.8\xC2\xB0",
       Weight::regular, 13.126},
      {"In \xCF\x83; uniform: 3\xCF\x83; max 33.9\xCF\x83", Weight::regular, 14.366},
      {"\xE2\x80\x9CQuarry north wall\xE2\x80\x9D", Weight::regular, 9.789},
      {"WWW mmm 000 iii", Weight::regular, 9.584},
      {"Great circles: over 2,000 planes (--planes)", Weight::regular, 21.121},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", Weight::regular, 17.489},
      {"abcdefghijklmnopqrstuvwxyz0123456789", Weight::regular, 21.008},
      {"Equal-area net, lower hemisphere", Weight::bold, 19.129},
      {"Pole density", Weight::bold, 6.963},
      {"WWW mmm 000", Weight::bold, 9.219},
  };
  for (const auto& c : cases) {
    const double estimate = text_width_em(c.text, c.weight);
    EXPECT_GE(estimate, c.ems) << c.text;
    EXPECT_LE(estimate, 1.25 * c.ems) << c.text;
  }
  EXPECT_EQ(text_width_em(""), 0.0);
}

// The number of UTF-8 characters, checking that none was cut.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

TEST(TextFit, MiddleEllipsisKeepsBothEnds) {
  const std::string name = "a_very_long_results_file_name_from_the_field_campaign.txt";
  const std::string short_name = middle_ellipsis(name, 15.0);
  EXPECT_LE(text_width_em(short_name), 15.0);
  EXPECT_EQ(short_name.find("\xE2\x80\xA6"), short_name.rfind("\xE2\x80\xA6"));
  EXPECT_EQ(short_name.rfind("a_ve", 0), 0u) << short_name;
  EXPECT_TRUE(short_name.ends_with("n.txt")) << short_name;
  EXPECT_GT(text_width_em(short_name), 13.0);  // the room is used
  EXPECT_EQ(middle_ellipsis("wall.txt", 15.0), "wall.txt");
  // Whole characters only: two-byte sigmas on either side.
  std::string greek;
  for (int k = 0; k < 40; ++k) greek += "\xCF\x83";
  const std::string cut = middle_ellipsis(greek, 10.0);
  EXPECT_LE(text_width_em(cut), 10.0);
  std::string rest = cut;
  rest.erase(rest.find("\xE2\x80\xA6"), 3);
  for (std::size_t k = 0; k < rest.size(); k += 2) EXPECT_EQ(rest.substr(k, 2), "\xCF\x83");
  EXPECT_EQ(middle_ellipsis("abc", 0.5), "\xE2\x80\xA6");
}

TEST(TextFit, WrapsAtBlanks) {
  const std::string text =
      "\xE2\x80\x9C"
      "A title that is rather long and goes on about the quarry wall\xE2\x80\x9D";
  const std::vector<std::string> lines = wrap_text(text, 20.0);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(text_width_em(line), 20.0) << line;
    EXPECT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);
  // Each line is as full as the next word allows.
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    const std::string next_word = lines[k + 1].substr(0, lines[k + 1].find(' '));
    EXPECT_GT(text_width_em(lines[k] + " " + next_word), 20.0) << lines[k];
  }
  // A word wider than a line is shortened; runs of blanks are one.
  const std::vector<std::string> named =
      wrap_text("file   /data/campaign_2026/north_quarry/wall_results.txt  read", 12.0);
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0], "file");
  EXPECT_NE(named[1].find("\xE2\x80\xA6"), std::string::npos);
  EXPECT_LE(text_width_em(named[1]), 12.0);
  EXPECT_EQ(named[2], "read");
  EXPECT_TRUE(wrap_text("", 10.0).empty());
  EXPECT_TRUE(wrap_text("   ", 10.0).empty());
  EXPECT_EQ(characters(named[1]),
            characters(middle_ellipsis("/data/campaign_2026/north_quarry/wall_results.txt", 12.0)));
  // A figure stays with its name.
  EXPECT_EQ(wrap_text("Mean plane 041/78, k = 46.5, \xCE\xB1"
                      "95 = 2.0\xC2\xB0",
                      17.0),
            (std::vector<std::string>{"Mean plane 041/78, k = 46.5,",
                                      "\xCE\xB1"
                                      "95 = 2.0\xC2\xB0"}));
}

// A file's name keeps its last part whole while that fits, with as much of
// its folders' start as there is room for.
TEST(TextFit, FileNamesKeepTheirLastPart) {
  const std::string name = "/data/campaign_2026/north_quarry/wall_results.txt";
  EXPECT_EQ(fit_file_name(name, 40.0), name);
  const std::string fitted = fit_file_name(name, 14.0);
  EXPECT_LE(text_width_em(fitted), 14.0);
  EXPECT_TRUE(fitted.starts_with("/da")) << fitted;
  EXPECT_TRUE(fitted.ends_with("\xE2\x80\xA6/wall_results.txt")) << fitted;
  // Too narrow for the last part: it is shortened; a bare name likewise.
  EXPECT_EQ(fit_file_name(name, 6.0), middle_ellipsis("wall_results.txt", 6.0));
  EXPECT_EQ(fit_file_name("wall_results.txt", 6.0), middle_ellipsis("wall_results.txt", 6.0));
}

}  // namespace
}  // namespace kvx::plot
