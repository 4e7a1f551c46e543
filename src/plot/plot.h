// korvanplot: stereonets of the planes in korvandelix's results files, and
// of the planes and lines of tables.
//
//   korvanplot [OPTION]... FILE... [-o OUT.svg] [--stats FILE]
//
// Reads the files one record at a time (memory does not grow with their
// length), gathers the statistics, the density of the poles and the strikes
// as it goes, finds the sets asked for, and writes one SVG picture at the
// end, then the statistics as JSON when asked; the inputs are held open for
// the run, and all the outputs are put in place together once every one is
// complete (output_set.h).
//
// The parts, each in its own file: the command line (command_line.h), the
// reading of results files and tables (data_file.h, results_file.h,
// table_file.h, text_source.h), the planes and lines kept for drawing
// (plane_store.h), what the picture shows (plot_content.h), its legend
// (legend.h) and page layout (layout.h), the SVG picture (picture.h,
// picture_panels.h) written through the XML writer (xml_writer.h), the
// limits of a page (page_limits.h), and the outputs (output_set.h,
// output_target.h). This file's korvanplot() drives them.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "plot/cli/command_line.h"
#include "plot/draw/scene.h"

namespace kvx::plot {

// Turns a whole SVG document into PDF or PNG (at dpi dots per inch),
// handing the bytes to write as they come. Throws std::runtime_error.
using RenderSvg = std::function<void(std::string_view svg, OutputFormat format, int dpi,
                                     const std::function<void(std::string_view)>& write)>;

// The message when PDF or PNG is asked of a program built without a renderer.
inline constexpr std::string_view kNoRenderer =
    "PDF and PNG output need librsvg and cairo; install librsvg2-dev and libcairo2-dev "
    "(Debian) and rebuild";

// The whole program: arguments without the program's name; messages to out
// and err; render draws PDF and PNG (empty: the program cannot). Returns the
// exit status: 0 done, 2 a bad argument, an output that is an input or
// another output, an input file that cannot be read, a picture beyond the
// limits (nothing written), 1 an output could not be written.
int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const RenderSvg& render = {});

}  // namespace kvx::plot
