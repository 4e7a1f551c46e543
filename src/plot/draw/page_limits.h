// The largest picture korvanplot draws, and the largest PNG and the most
// elements it hands to the renderer: beyond them a run would take minutes
// and gigabytes and then fail, so it is refused at once, with the option to
// change.
#pragma once

#include <cstdint>
#include <string>

namespace kvx::plot {

// The tallest page (mm): 200 inches, the largest page PDF readers show (the
// PDF reference's implementation limit of 14,400 units of 1/72 inch).
inline constexpr double kMaxPageHeight = 5080.0;
// The most pixels of a PNG: 800 MB of image while it is drawn (4 bytes a
// pixel); and the most on a side, cairo's limit for an image.
inline constexpr double kMaxPngPixels = 200e6;
inline constexpr double kMaxPngSide = 32767.0;
// The most XML elements the renderer of PDF and PNG loads (librsvg's limit).
inline constexpr std::int64_t kMaxRenderedElements = 1'000'000;

// The pixels across a page `mm` long at dpi dots per inch, as the renderer
// makes them.
double png_pixels(double mm, int dpi);

// Why a page of width x height mm cannot be drawn (as a PNG at dpi when png
// is set), naming the option to change; "" when it can.
std::string page_refusal(double width, double height, bool png, int dpi);

}  // namespace kvx::plot
