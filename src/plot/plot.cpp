#include "plot/plot.h"

#include <memory>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

#include "blocks/version.h"
#include "plot/draw/picture.h"
#include "plot/input/data_file.h"
#include "plot/kinematics_run.h"
#include "plot/output/output_file.h"
#include "plot/output/statistics_json.h"
#include "plot/store/plane_store.h"
#include "plot/store/spool_file.h"
#include "plot/svg/svg_text.h"
#include "plot/svg/xml_writer.h"
#include "plot/text/wording.h"
#include "plot/uncertainty_run.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// What reading the inputs gathers, one plane at a time.
struct Gathered {
  explicit Gathered(const PlotOptions& options)
      : statistics(options.inputs),
        lines(options.inputs, orient::AxisKind::lines),
        density(make_spool_file()),
        rose(options.rose_bin, options.rose_min_dip) {}
  std::vector<InputFile> files;
  orient::RunStatistics statistics;
  orient::RunStatistics lines;  // of the lines, as axes
  orient::PoleDensity density;
  orient::RoseCounts rose;
  orient::AxialAccumulator weighted;  // --weighted: the poles weighted by pole_weight
};

// Reads every input, gathering the planes and the lines. Throws InputError
// for an input that cannot be read, std::runtime_error when the planes or
// lines cannot be kept.
void gather(const PlotOptions& options, Gathered& g, PlaneStore& planes, LineStore& lines,
            UncertaintyRun* uncertainty, KinematicsRun* kinematics) {
  for (std::size_t k = 0; k < options.inputs.size(); ++k) {
    DataFile input(options.inputs[k], options.columns);
    InputFile info{options.inputs[k], input.title(), 0, 0};
    DataRecord record;
    while (input.next(record)) {
      const auto file = static_cast<std::int32_t>(k);
      Plane plane{record.number, file, record.strike, record.dip};
      // The uncertainty is of planes (and of records skipped): a line has none.
      const double weight =
          uncertainty != nullptr && (record.has_plane || record.skipped())
              ? uncertainty->record(options.inputs[k], input.result(record), plane)
              : 1.0;
      if (record.skipped()) {
        ++info.skipped;
        g.statistics.skip(k);
        continue;
      }
      if (record.has_line) {
        ++info.lines;
        lines.add({record.number, file, record.trend, record.plunge});
        g.lines.add(k, orient::line_direction(record.trend, record.plunge));
      }
      if (!record.has_plane) continue;
      ++info.planes;
      const orient::Vec3 pole = orient::pole_of_plane(record.strike, record.dip);
      g.statistics.add(k, pole);
      g.density.add(pole);
      g.rose.add(record.strike, record.dip);
      if (options.weighted) g.weighted.add(pole, weight);
      if (kinematics != nullptr) {
        const bool region = uncertainty != nullptr && !record.skipped();
        kinematics->plane(file, record.number, record.strike, record.dip,
                          region ? &uncertainty->last_region() : nullptr,
                          region ? uncertainty->last_draws() : std::span<const orient::Vec3>{},
                          plane);
      }
      planes.add(plane);
    }
    g.files.push_back(std::move(info));
  }
}

// The sets asked for, found among the poles gathered.
std::optional<orient::PoleSets> find_sets(const PlotOptions& options,
                                          const orient::PoleDensity& density) {
  if (options.sets > 0) return orient::cluster_sets(density.sample(), options.sets);
  if (!options.windows.empty()) return orient::window_sets(density.sample(), options.windows);
  return std::nullopt;
}

// True when the two names are one file: the same name, or the same device
// and inode ("-": standard input).
bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {};
  struct stat sb {};
  auto look = [](const std::string& name, struct stat& st) {
    return name == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
                       : ::stat(name.c_str(), &st) == 0;
  };
  return look(a, sa) && look(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// True (with a message) when an output is one of the inputs, by any name
// (the same device and inode; standard input when it is a file), which it
// would replace, or when two outputs are one regular file (a device may well
// take both).
bool outputs_clash(const PlotOptions& options, std::ostream& err) {
  const struct {
    const std::string& name;
    const char* what;
  } outputs[] = {{options.output, "picture"},
                 {options.stats, "statistics"},
                 {options.table, "table"},
                 {options.kinematics.table, "kinematic table"},
                 {options.kinematics.wedge_table, "wedge table"}};
  auto named = [](const std::string& name) { return !name.empty() && name != "-"; };
  for (const auto& o : outputs) {
    if (!named(o.name)) continue;
    for (const std::string& input : options.inputs) {
      if (same_file(o.name, input)) {
        err << "korvanplot: " << shown_name(o.name) << ": is an input; the " << o.what
            << " would replace it\n";
        return true;
      }
    }
  }
  for (std::size_t a = 0; a < std::size(outputs); ++a) {
    for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
      if (!named(outputs[a].name) || !named(outputs[b].name)) continue;
      if (!same_file(outputs[a].name, outputs[b].name)) continue;
      struct stat st {};
      if (::stat(outputs[a].name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
      err << "korvanplot: " << shown_name(outputs[b].name) << ": is also the " << outputs[a].what
          << " file; the " << outputs[b].what << " would replace it\n";
      return true;
    }
  }
  return false;
}

// The statistics as JSON: the groups, the sets and the density drawn.
std::string statistics_text(const Scene& content) {
  DensityReport report;
  if (content.contours) {
    // The method counted by; Schmidt's figures are percentages under the
    // same keys.
    switch (content.density.method) {
      case orient::ContourMethod::exp_kamb:
        break;
      case orient::ContourMethod::kamb:
        report.method = method_title(orient::ContourMethod::kamb);
        break;
      case orient::ContourMethod::schmidt:
        report.method = std::string(method_title(orient::ContourMethod::schmidt)) + " (in percent)";
        break;
    }
    report.max_sigma = content.density.maximum;
    for (const orient::ContourBand& band : content.density.bands)
      report.levels.push_back(band.level);
    report.uniform_sigma = content.density.uniform;
  }
  std::vector<orient::Group> groups = content.groups;
  // --weighted: the poles of all files weighted by their uncertainty, after the others.
  if (content.weighted)
    groups.push_back({"all", orient::GroupKind::weighted, content.weighted_statistics});
  // The lines of tables: the run's and each file's, after the poles'.
  groups.insert(groups.end(), content.line_groups.begin(), content.line_groups.end());
  return statistics_json(groups, content.sets ? &*content.sets : nullptr,
                         content.contours ? &report : nullptr,
                         content.kinematics.shown ? &content.kinematics.report : nullptr);
}

// Writes the picture (SVG as it is made; PDF and PNG rendered from the
// whole SVG in memory), then the statistics asked for. Throws TooManyLevels
// and std::runtime_error.
void write(const PlotOptions& options, Gathered& g, std::optional<orient::PoleSets> sets,
           PlaneStore& planes, LineStore& lines, const UncertaintyRun* uncertainty,
           const KinematicsRun* kinematics, const RenderSvg& render) {
  Scene content = build_scene(options.figure, std::move(g.files), g.statistics.groups(),
                              std::move(sets), g.rose, g.density);
  if (kinematics != nullptr) content.kinematics = kinematics->scene();
  if (content.lines > 0) content.line_groups = g.lines.groups();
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
  if (options.figure.picture) {
    OutputFile file(options.output);
    if (options.format == OutputFormat::svg) {
      XmlWriter writer([&](std::string_view bytes) { file.write(bytes); });
      write_picture(writer, content, planes, lines);
    } else {
      std::string svg;
      XmlWriter writer([&](std::string_view bytes) { svg += bytes; });
      write_picture(writer, content, planes, lines);
      render(svg, options.format, options.dpi, [&](std::string_view bytes) { file.write(bytes); });
    }
    file.commit();
  }
  if (!options.stats.empty()) {
    OutputFile file(options.stats);
    file.write(statistics_text(content));
    file.commit();
  }
}

// The kinematic analysis finished once the sets are known, and its two
// tables written: the wedge table's rows as the pairs are tested, then the
// kinematic table's, kept while reading. One output file is open at a time.
void finish_kinematics(const PlotOptions& options, KinematicsRun& run,
                       const std::optional<orient::PoleSets>& sets,
                       const orient::PoleSample& sample) {
  const KinematicOptions& k = options.kinematics;
  const bool density = options.figure.picture;
  const int cells = density_cells(options.figure.width);
  if (k.wedge_table.empty()) {
    run.finish(sets, sample, {}, density, options.figure.net, cells);
  } else {
    OutputFile file(k.wedge_table);
    run.finish(
        sets, sample, [&](std::string_view bytes) { file.write(bytes); }, density,
        options.figure.net, cells);
    file.commit();
  }
  if (!k.table.empty()) {
    OutputFile file(k.table);
    run.write_table([&](std::string_view bytes) { file.write(bytes); });
    file.commit();
  }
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
  if (options.figure.picture && options.format != OutputFormat::svg && !render) {
    err << "korvanplot: " << kNoRenderer << "\n";
    return 2;
  }
  if (outputs_clash(options, err)) return 2;

  try {
    Gathered gathered(options);
    // Without a picture no plane or line is kept.
    const std::size_t kept = options.figure.picture ? static_cast<std::size_t>(kMaxPolesDrawn) : 0;
    PlaneStore planes(kept,
                      options.figure.picture && (options.figure.planes || options.figure.poles));
    LineStore lines(kept, options.figure.picture && options.figure.poles);
    std::unique_ptr<UncertaintyRun> uncertainty;
    if (options.regions()) uncertainty = std::make_unique<UncertaintyRun>(options);
    std::unique_ptr<KinematicsRun> kinematics;
    if (options.kinematics.active()) kinematics = std::make_unique<KinematicsRun>(options);
    gather(options, gathered, planes, lines, uncertainty.get(), kinematics.get());
    // The table is complete before the picture is started: one temporary
    // output file at a time.
    if (uncertainty) uncertainty->finish();
    std::optional<orient::PoleSets> sets = find_sets(options, gathered.density);
    if (kinematics) finish_kinematics(options, *kinematics, sets, gathered.density.sample());
    write(options, gathered, std::move(sets), planes, lines, uncertainty.get(), kinematics.get(),
          render);
  } catch (const InputError& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const TooManyLevels& e) {
    // An interval asked for, too fine for the density found.
    err << "korvanplot: --interval " << number_text(e.step, 6) << " makes more than " << kMaxLevels
        << " contour levels up to the maximum, " << number_text(e.maximum, 1)
        << (e.sigmas ? "\xCF\x83" : "%") << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvx::plot
