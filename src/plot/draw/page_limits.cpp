/*
 * Turns a page's size into pixel counts and tests them against the limits, giving the reason for a
 * refusal as text, or an empty string when the page can be drawn.
 */
#include "plot/draw/page_limits.h"

#include <cmath>

#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

// The cast drops any fraction, so sizes that may have one are rounded before the call.
std::string grouped(double n) { return group_digits(static_cast<std::int64_t>(n)); }

bool png_fits(double width, double height, int dpi) {
  const double columns = png_pixels(width, dpi);
  const double rows = png_pixels(height, dpi);
  return columns <= kMaxPngSide && rows <= kMaxPngSide && columns * rows <= kMaxPngPixels;
}

}  // namespace

double png_pixels(double mm, int dpi) { return std::ceil(mm / 25.4 * dpi); }

std::string page_refusal(double width, double height, bool png, int dpi) {
  if (height > kMaxPageHeight) {
    return "the page would be " + grouped(std::ceil(height)) + " mm tall, more than the " +
           grouped(kMaxPageHeight) +
           " mm (200 inches) a page may be; a wider page (--width) is less tall, or draw fewer "
           "files in one picture";
  }
  // The height is tested before this, for every format, as no dpi changes it.
  if (!png || png_fits(width, height, dpi)) return "";
  const double columns = png_pixels(width, dpi);
  const double rows = png_pixels(height, dpi);
  std::string why = "a PNG of " + grouped(columns) + " x " + grouped(rows) + " pixels";
  if (columns > kMaxPngSide || rows > kMaxPngSide) {
    why += " is more than " + grouped(kMaxPngSide) + " pixels on a side";
  } else {
    why += " (" + grouped(std::round(columns * rows / 1e6)) + " megapixels) is more than the " +
           grouped(kMaxPngPixels / 1e6) + " megapixels korvanplot renders";
  }
  // The page's size does not follow the dots per inch: the most that fit.
  int most = dpi;
  while (most > 1 && !png_fits(width, height, most)) --most;
  // Counting down from dpi, the first value that fits is the highest: a 500 x 5080 mm page at 600
  // dpi gets 163, since 164 makes 32,800 rows.
  return why + "; ask for --dpi " + std::to_string(most) + " or less";
}

}  // namespace kvx::plot
