#include "stereonet/plot.h"

#include <sys/stat.h>
#include <unistd.h>

#include "blocks/version.h"
#include "stereonet/output_file.h"
#include "stereonet/picture.h"
#include "stereonet/plane_store.h"
#include "stereonet/results_file.h"
#include "stereonet/shown_name.h"
#include "stereonet/xml_writer.h"

namespace kvx::stereonet {

namespace {

// What reading the inputs gathers, one plane at a time.
struct Gathered {
  explicit Gathered(const PlotOptions& options) : rose(options.rose_bin, options.rose_min_dip) {}
  std::vector<InputFile> files;
  OrientationStatistics statistics;
  KambDensity density;
  RoseCounts rose;
};

// Reads every input, gathering the planes. Throws ResultsError for an input
// that is not a results file, std::runtime_error when the planes cannot be
// kept.
void gather(const PlotOptions& options, Gathered& g, PlaneStore& planes) {
  for (std::size_t k = 0; k < options.inputs.size(); ++k) {
    ResultsFile results(options.inputs[k]);
    InputFile info{options.inputs[k], results.title(), 0, 0};
    ResultRecord record;
    while (results.next(record)) {
      if (!record.converted) {
        ++info.skipped;
        continue;
      }
      ++info.planes;
      const Vec3 pole = pole_of_plane(record.strike, record.dip);
      g.statistics.add(pole);
      g.density.add(pole);
      g.rose.add(record.strike, record.dip);
      planes.add({record.number, static_cast<std::int32_t>(k), record.strike, record.dip});
    }
    g.files.push_back(std::move(info));
  }
}

// True (with a message) when the output is one of the inputs, by any name
// (the same device and inode; standard input when it is a file), which the
// picture would replace.
bool replaces_an_input(const PlotOptions& options, std::ostream& err) {
  if (options.output == "-") return false;
  struct stat output {};
  const bool exists = ::stat(options.output.c_str(), &output) == 0;
  for (const std::string& input : options.inputs) {
    bool same = input == options.output;
    if (!same && exists) {
      struct stat st {};
      const bool found = input == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
                                      : ::stat(input.c_str(), &st) == 0;
      same = found && st.st_dev == output.st_dev && st.st_ino == output.st_ino;
    }
    if (same) {
      err << "korvanplot: " << shown_name(options.output)
          << ": is an input; the picture would replace it\n";
      return true;
    }
  }
  return false;
}

// Writes the picture of what was gathered: SVG as it is made, PDF and PNG
// rendered from the whole SVG in memory. Throws UsageError (levels) and
// std::runtime_error.
void write(const PlotOptions& options, Gathered& g, PlaneStore& planes, const RenderSvg& render) {
  const PlotContent content =
      plot_content(options, std::move(g.files), g.statistics.summary(), g.rose, g.density);
  OutputFile file(options.output);
  if (options.format == OutputFormat::svg) {
    XmlWriter writer([&](std::string_view bytes) { file.write(bytes); });
    write_picture(writer, content, planes);
  } else {
    std::string svg;
    XmlWriter writer([&](std::string_view bytes) { svg += bytes; });
    write_picture(writer, content, planes);
    render(svg, options.format, options.dpi, [&](std::string_view bytes) { file.write(bytes); });
  }
  file.commit();
}

}  // namespace

int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const RenderSvg& render) {
  CommandLine line;
  try {
    line = parse_command_line(args);
  } catch (const UsageError& e) {
    err << "korvanplot: " << e.message << "\nTry 'korvanplot --help' for more information.\n";
    return 2;
  }
  switch (line.action) {
    case Action::help:
      out << help_text();
      return 0;
    case Action::version:
      out << "korvanplot (korvandelix) " << program_version << "\n";
      return 0;
    case Action::plot:
      break;
  }
  const PlotOptions& options = line.options;
  if (options.format != OutputFormat::svg && !render) {
    err << "korvanplot: " << kNoRenderer << "\n";
    return 2;
  }
  if (replaces_an_input(options, err)) return 2;

  try {
    Gathered gathered(options);
    PlaneStore planes(static_cast<std::size_t>(kMaxPolesDrawn), options.planes || options.poles);
    gather(options, gathered, planes);
    write(options, gathered, planes, render);
  } catch (const UsageError& e) {
    err << "korvanplot: " << e.message << "\n";
    return 2;
  } catch (const ResultsError& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvx::stereonet
