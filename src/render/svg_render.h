// SVG pictures turned into PDF and PNG, in memory, by the system's librsvg
// and cairo (optional: a build without them says so through available()).
// Linked into korvanplot's program only, so that neither the dip program
// nor the stereonet library needs them.
#pragma once

#include <functional>
#include <string_view>

namespace kvx::render {

enum class Format { pdf, png };

// True when the program was built with librsvg and cairo.
bool available();

// Renders the whole SVG document at its size (its width and height
// attributes, in mm): PDF as vectors with the text's fonts embedded; PNG at
// dpi dots per inch on an opaque page, the resolution noted in the file
// (pHYs) so that it too prints at size. The bytes go to write as they are
// made. Throws std::runtime_error ("cannot render the picture: ..."), also
// when built without the libraries; what write throws passes through.
void render_svg(std::string_view svg, Format format, int dpi,
                const std::function<void(std::string_view)>& write);

}  // namespace kvx::render
