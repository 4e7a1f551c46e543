// korvanplot: draws the planes of korvandelix's results files on a
// stereonet, as an SVG picture, or PDF or PNG where the program was built
// with librsvg and cairo. See `korvanplot --help`.
#include <iostream>
#include <string>
#include <vector>

#include "plot/plot.h"
#include "render/svg_render.h"

int main(int argc, char** argv) {
  namespace sn = kvx::plot;
  std::vector<std::string> args(argv + 1, argv + argc);
  sn::RenderSvg render;
  if (kvx::render::available()) {
    render = [](std::string_view svg, sn::OutputFormat format, int dpi,
                const std::function<void(std::string_view)>& write) {
      kvx::render::render_svg(
          svg,
          format == sn::OutputFormat::pdf ? kvx::render::Format::pdf : kvx::render::Format::png,
          dpi, write);
    };
  }
  return sn::korvanplot(args, std::cout, std::cerr, render);
}
