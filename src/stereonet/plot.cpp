#include "stereonet/plot.h"

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "blocks/version.h"
#include "stereonet/output_file.h"
#include "stereonet/picture.h"
#include "stereonet/plane_store.h"
#include "stereonet/results_file.h"
#include "stereonet/shown_name.h"
#include "stereonet/uncertainty_run.h"
#include "stereonet/xml_writer.h"

namespace kvx::stereonet {

namespace {

// What reading the inputs gathers, one plane at a time.
struct Gathered {
  std::vector<InputFile> files;
  OrientationStatistics statistics;
  KambDensity density;
  RoseCounts rose;
  AxialAccumulator weighted;  // --weighted: the poles weighted by pole_weight
};

// Reads every input, gathering the planes. Throws ResultsError for an input
// that is not a results file, std::runtime_error when the planes cannot be
// kept.
void gather(const PlotOptions& options, Gathered& g, PlaneStore& planes,
            UncertaintyRun* uncertainty) {
  for (std::size_t k = 0; k < options.inputs.size(); ++k) {
    ResultsFile results(options.inputs[k]);
    InputFile info{options.inputs[k], results.title(), 0, 0};
    ResultRecord record;
    while (results.next(record)) {
      Plane plane{record.number, static_cast<std::int32_t>(k), record.strike, record.dip};
      const double weight =
          uncertainty != nullptr ? uncertainty->record(options.inputs[k], record, plane) : 1.0;
      if (!record.converted) {
        ++info.skipped;
        continue;
      }
      ++info.planes;
      const Vec3 pole = pole_of_plane(record.strike, record.dip);
      g.statistics.add(pole);
      g.density.add(pole);
      g.rose.add(record.strike);
      if (options.weighted) g.weighted.add(pole, weight);
      planes.add(plane);
    }
    g.files.push_back(std::move(info));
  }
}

// True (with a message) when the output is one of the inputs, by any name
// (the same device and inode; standard input when it is a file), which the
// picture would replace.
bool replaces_an_input(const PlotOptions& options, const std::string& target, std::ostream& err) {
  if (target.empty() || target == "-") return false;
  struct stat output {};
  const bool exists = ::stat(target.c_str(), &output) == 0;
  for (const std::string& input : options.inputs) {
    bool same = input == target;
    if (!same && exists) {
      struct stat st {};
      const bool found = input == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
                                      : ::stat(input.c_str(), &st) == 0;
      same = found && st.st_dev == output.st_dev && st.st_ino == output.st_ino;
    }
    if (same) {
      err << "korvanplot: " << shown_name(target) << ": is an input; the "
          << (target == options.output ? "picture" : "table") << " would replace it\n";
      return true;
    }
  }
  return false;
}

// Writes the picture of what was gathered. Throws std::runtime_error.
void write(const PlotOptions& options, Gathered& g, PlaneStore& planes,
           const UncertaintyRun* uncertainty) {
  PlotContent content =
      plot_content(options, std::move(g.files), g.statistics.summary(), g.rose, g.density);
  if (uncertainty != nullptr) {
    content.regions = true;
    content.regions_drawn = options.uncertainty && content.poles;
    content.dip_error = options.dip_error;
    content.azimuth_error = options.azimuth_error;
    content.max_cone = options.max_cone;
    content.uncertainty = uncertainty->counts();
    content.weighted = options.weighted;
    if (options.weighted) content.weighted_statistics = g.weighted.statistics();
  }
  OutputFile file(options.output);
  XmlWriter writer([&](std::string_view bytes) { file.write(bytes); });
  write_picture(writer, content, planes);
  file.commit();
}

}  // namespace

int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
  if (replaces_an_input(options, options.output, err) ||
      replaces_an_input(options, options.table, err)) {
    return 2;
  }

  try {
    Gathered gathered;
    PlaneStore planes(static_cast<std::size_t>(kMaxPolesDrawn), options.planes || options.poles);
    std::unique_ptr<UncertaintyRun> uncertainty;
    if (options.regions()) uncertainty = std::make_unique<UncertaintyRun>(options);
    gather(options, gathered, planes, uncertainty.get());
    // The table is complete before the picture is started: one temporary
    // output file at a time.
    if (uncertainty) uncertainty->finish();
    write(options, gathered, planes, uncertainty.get());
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
