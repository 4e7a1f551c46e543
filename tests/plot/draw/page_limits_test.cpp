#include "plot/draw/page_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::plot {
namespace {

// The pixels of a side are ceil(mm / 25.4 x dpi); the dots per inch offered
// are the most at which both sides and their product fit (worked apart from
// the code for each case).
TEST(PageLimits, RefusedWithTheOptionToChange) {
  const struct {
    double width, height;
    bool png;
    int dpi;
    std::string refusal;
  } cases[] = {
      {174, 230, true, 1200, ""},  // 8,221 x 10,867: 89 megapixels
      {174, 5080, false, 300, ""},
      {174, 5081, false, 300,
       "the page would be 5,081 mm tall, more than the 5,080 mm (200 inches) a page may be; a "
       "wider page (--width) is less tall, or draw fewer files in one picture"},
      {500, 385, true, 1200,
       "a PNG of 23,623 x 18,189 pixels (430 megapixels) is more than the 200 megapixels "
       "korvanplot renders; ask for --dpi 818 or less"},
      {500, 700, true, 1200,
       "a PNG of 23,623 x 33,071 pixels is more than 32,767 pixels on a side; ask for --dpi 607 "
       "or less"},
      {60, 5000, true, 1200,
       "a PNG of 2,835 x 236,221 pixels is more than 32,767 pixels on a side; ask for --dpi 166 "
       "or less"},
      {500, 700, false, 1200, ""},  // not a PNG: no pixels
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_refusal(c.width, c.height, c.png, c.dpi), c.refusal)
        << c.width << " x " << c.height << " at " << c.dpi;
  }
  EXPECT_EQ(png_pixels(500, 1200), 23623.0);
  EXPECT_EQ(png_pixels(25.4, 300), 300.0);
}

}  // namespace
}  // namespace kvx::plot
