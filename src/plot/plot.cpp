#include "plot/plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>

#include "blocks/version.h"
#include "orient/random_effects.h"
#include "orient/terzaghi.h"
#include "plot/draw/html_page.h"
#include "plot/draw/marker_paths.h"
#include "plot/draw/page_limits.h"
#include "plot/draw/picture.h"
#include "plot/input/data_file.h"
#include "plot/input/held_inputs.h"
#include "plot/kinematics_run.h"
#include "plot/memberships.h"
#include "plot/output/output_set.h"
#include "plot/output/statistics_json.h"
#include "plot/pooled_means.h"
#include "plot/record_groups.h"
#include "plot/run_outputs.h"
#include "plot/skipped_records.h"
#include "plot/store/plane_store.h"
#include "plot/store/spool_file.h"
#include "plot/svg/svg_text.h"
#include "plot/svg/xml_writer.h"
#include "plot/text/wording.h"
#include "plot/uncertainty_run.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

// What reading the inputs gathers, one plane at a time.
struct Gathered {
  Gathered(const PlotOptions& options, std::ostream& err)
      : statistics(options.inputs, orient::AxisKind::poles, options.cones),
        lines(options.inputs, orient::AxisKind::lines, options.cones),
        density(make_spool_file()),
        rose(options.rose_bin, options.rose_min_dip),
        groups(options.group_by),
        faults(err) {}
  std::vector<InputFile> files;
  orient::RunStatistics statistics;
  orient::RunStatistics lines;  // of the lines, as axes
  orient::PoleDensity density;
  orient::RoseCounts rose;
  // --weighted: the poles weighted by 1 / (s^2 + tau^2), s^2 from pole_weight.
  orient::RandomEffectsAccumulator weighted;
  RecordGroups groups;    // --group-by
  SkippedRecords faults;  // the records skipped or that cannot be read, told
};

// Reads every input, gathering the planes and the lines; the records skipped
// and those that cannot be read are told as they come. Throws InputError for
// an input that cannot be read at all, std::runtime_error when the planes or
// lines cannot be kept.
void gather(const PlotOptions& options, const HeldInputs& inputs, Gathered& g, PlaneStore& planes,
            LineStore& lines, UncertaintyRun* uncertainty, KinematicsRun* kinematics) {
  const TableSettings settings = options.table_settings();
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    DataFile input(inputs.source(k), settings);
    InputFile info{options.inputs[k], options.labels.at(k), input.title(), 0, 0, 0};
    info.table = input.is_table();
    DataRecord record;
    while (input.next(record)) {
      if (record.fault != RecordFault::none) g.faults.note(options.inputs[k], record);
      // Once a record cannot be read, nothing will be drawn: the rest is
      // read for its faults only.
      if (g.faults.unreadable() > 0) continue;
      const auto file = static_cast<std::int32_t>(k);
      const std::int32_t group =
          g.groups.active() ? g.groups.group_of(record.group, options.inputs[k], record.line) : -1;
      Plane plane{record.number, file, record.strike, record.dip};
      plane.group = group;
      plane.line = record.line;
      const orient::Vec3 pole =
          record.has_plane ? orient::pole_of_plane(record.strike, record.dip) : orient::Vec3{};
      // The uncertainty is of planes (and of records skipped): a line has none.
      const double weight =
          uncertainty != nullptr && (record.has_plane || record.skipped())
              ? uncertainty->record(options.inputs[k], input.result(record), pole, plane)
              : 1.0;
      if (record.skipped()) {
        ++info.skipped;
        g.statistics.skip(k);
        if (group >= 0) g.groups.skip(group);
        continue;
      }
      if (record.has_line) {
        ++info.lines;
        lines.add({record.number, file, record.trend, record.plunge, group, record.line});
        const orient::Vec3 direction = orient::line_direction(record.trend, record.plunge);
        g.lines.add(k, direction);
        if (group >= 0) g.groups.add_line(group, direction);
      }
      if (!record.has_plane) continue;
      ++info.planes;
      // Terzaghi's weight for the sampling line's bias, in every figure.
      const double bias = options.terzaghi ? orient::terzaghi_weight(*options.terzaghi, pole) : 1.0;
      g.statistics.add(k, pole, bias);
      if (group >= 0) g.groups.add_plane(group, pole, bias);
      g.density.add(pole, bias);
      g.rose.add(record.strike, record.dip);
      // pole_weight is 1 / (s1^2 + s2^2): the variance per axis is half its inverse.
      if (options.weighted) g.weighted.add(pole, weight > 0.0 ? 0.5 / weight : 0.0, bias);
      if (kinematics != nullptr) {
        const bool region = uncertainty != nullptr;
        kinematics->plane(file, record.number, record.strike, record.dip,
                          region ? &uncertainty->last_region() : nullptr,
                          region ? uncertainty->last_draws() : std::span<const orient::Vec3>{},
                          plane);
      }
      planes.add(plane);
    }
    g.files.push_back(std::move(info));
  }
  g.faults.finish();
}

// True (with a message) when the records read refuse the run: one that
// cannot be read, or with --strict one skipped.
bool refused(const PlotOptions& options, const SkippedRecords& faults, std::ostream& err) {
  auto records = [](std::int64_t n) { return group_digits(n) + (n == 1 ? " record" : " records"); };
  if (faults.unreadable() > 0) {
    err << "korvanplot: " << records(faults.unreadable())
        << " cannot be read (their lines are told above): nothing is written\n";
    return true;
  }
  if (options.strict && faults.skipped() > 0) {
    err << "korvanplot: --strict: " << records(faults.skipped())
        << " skipped (their lines are told above): nothing is written\n";
    return true;
  }
  return false;
}

// The sets asked for, found among the poles gathered.
std::optional<orient::PoleSets> find_sets(const PlotOptions& options,
                                          const orient::PoleDensity& density) {
  if (options.clustered() && options.set_method == orient::PoleSets::Method::kmeans) {
    return orient::cluster_sets(density.sample(), options.sets, options.cones);
  }
  if (options.clustered()) {
    return orient::mixture_sets(density.sample(), options.sets_auto ? 0 : options.sets,
                                options.set_probability, options.cones);
  }
  if (!options.windows.empty()) {
    return orient::window_sets(density.sample(), options.windows, options.cones);
  }
  return std::nullopt;
}

// What the run is doing, for the message when memory runs out: "not enough
// memory to WHAT; ADVICE".
struct Doing {
  std::string what = "read the inputs";
  std::string advice;
};

// A picture refused before it is drawn (a page, a PNG or a number of
// elements beyond the limits): a wrong option for the data (status 2).
class PictureRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The statistics as JSON: the groups, the sets (with the memberships of a
// mixture's planes, up to kMaxJsonMemberships) and the density drawn.
std::string statistics_text(const PlotOptions& options, const Scene& content, PlaneStore& planes) {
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
    report.unit = content.density.mud                         ? "mud"
                  : orient::in_sigmas(content.density.method) ? "sigma"
                                                              : "percent";
    report.maxima = content.density.maxima;
    for (const orient::ContourBand& band : content.density.bands)
      report.levels.push_back(band.level);
    report.uniform_sigma = content.density.uniform;
  }
  std::vector<orient::Group> groups = content.groups;
  // --weighted: the poles of all files weighted by their uncertainty, after the others.
  if (content.weighted)
    groups.push_back(
        {"all", orient::GroupKind::weighted, content.weighted_statistics, content.tau});
  // The lines of tables: the run's and each file's, after the poles'.
  groups.insert(groups.end(), content.line_groups.begin(), content.line_groups.end());
  std::vector<PoleMembership> memberships;
  const bool listed = content.sets && content.sets->method == orient::PoleSets::Method::mixture &&
                      content.count() <= kMaxJsonMemberships;
  if (listed) memberships = pole_memberships(options.inputs, planes, *content.sets);
  return statistics_json(groups, content.sets ? &*content.sets : nullptr,
                         content.contours ? &report : nullptr, content.notation,
                         listed ? &memberships : nullptr,
                         content.kinematics.shown ? &content.kinematics.report : nullptr);
}

// The picture, checked against the limits of a page, a PNG and the
// renderer before it is drawn or rendered.
void write_figure(const PlotOptions& options, const Scene& content, PlaneStore& planes,
                  LineStore& lines, const RenderSvg& render, Output& picture, Doing& doing) {
  const bool svg = options.format == OutputFormat::svg;
  const PageSize page = page_size(content);
  const std::string refusal =
      page_refusal(page.width, page.height, options.format == OutputFormat::png, options.dpi);
  if (!refusal.empty()) throw PictureRefused(refusal);
  std::int64_t circles = 0;
  if (content.planes) {
    for (const InputFile& f : content.files) circles += f.planes;
  }
  doing.what =
      circles > 0 ? "draw " + group_digits(circles) + " great circles" : "draw the picture";
  if (options.format == OutputFormat::html) {
    doing.advice = options.figure.planes ? "leave out --planes" : "";
    write_html_page([&](std::string_view bytes) { picture.write(bytes); }, content, planes, lines);
    return;
  }
  if (svg) {
    doing.advice = options.figure.planes ? "leave out --planes" : "";
    XmlWriter writer([&](std::string_view bytes) { picture.write(bytes); });
    write_picture(writer, content, planes, lines);
    return;
  }
  doing.advice = options.figure.planes ? "leave out --planes, or write SVG" : "write SVG";
  // An element a great circle, a pole (many poles: a path of MarkerPaths'
  // markers, at least) and a line drawn: more than the renderer reads is
  // refused before the picture is drawn, the rest of the elements counted
  // once it is.
  const std::int64_t poles =
      !content.poles ? 0
      : content.many_poles && content.merged_markers
          ? content.count() / static_cast<std::int64_t>(MarkerPaths::kPerPath)
          : content.count();
  const std::int64_t marks = circles + poles + (content.line_markers ? content.lines : 0);
  const auto too_many = [&](const std::string& count) {
    return PictureRefused("the picture has " + count + " elements, more than the " +
                          group_digits(kMaxRenderedElements) + " the PDF and PNG renderer reads; " +
                          doing.advice);
  };
  if (marks > kMaxRenderedElements) throw too_many("at least " + group_digits(marks));
  std::string document;
  XmlWriter writer([&](std::string_view bytes) { document += bytes; });
  write_picture(writer, content, planes, lines);
  if (writer.elements() > kMaxRenderedElements) throw too_many(group_digits(writer.elements()));
  const bool png = options.format == OutputFormat::png;
  doing = {std::string("render the picture as ") + (png ? "PNG" : "PDF"),
           png ? "ask for fewer --dpi, or write SVG" : "write SVG"};
  std::string rendered;
  render(document, options.format, options.dpi, [&](std::string_view bytes) { rendered += bytes; });
  std::string().swap(document);
  picture.write(rendered);
}

// Where the picture's density is exponential Kamb, it and the grid of the
// pooled means' maxima are worked out in one pass over the poles (one read
// of the spool): the same grids, 0.4 of one's time saved on a million
// poles. The picture's grid is asked for as build_scene asks for it.
void keep_density_grids(const FigureSettings& figure, orient::PoleDensity& density,
                        std::int64_t count) {
  const bool poles_drawn = figure.poles || count <= kMaxPolesDrawn;
  const bool contours = count > 0 && (figure.contours || (!poles_drawn && figure.picture));
  if (!contours || figure.method != orient::ContourMethod::exp_kamb || density.count() < 3) return;
  const std::array<orient::PoleDensity::GridAsked, 2> asked{
      {{figure.net, density_cells(figure.width, figure.legend)},
       {orient::Net::equal_area, kModeCells}}};
  density.keep_grids(asked);
}

// Writes the picture (SVG as it is made; PDF and PNG drawn and rendered in
// memory first, so that no output file exists while the renderer runs),
// then the statistics asked for. Throws TooManyLevels, PictureRefused and
// std::runtime_error.
void write(const PlotOptions& options, Gathered& g, PlaneStore& planes, LineStore& lines,
           const UncertaintyRun* uncertainty, KinematicsRun* kinematics, const RenderSvg& render,
           const RunOutputs& outputs, Doing& doing) {
  doing.what = "find the sets and the density of the poles";
  std::optional<orient::PoleSets> sets = find_sets(options, g.density);
  if (kinematics != nullptr) {
    // The pairs of planes tested (the wedge table written as they are), the
    // counts by set.
    doing = {"test the lines of intersection", ""};
    kinematics->finish(sets, g.density.sample(), outputs.wedge_table, options.figure.picture,
                       options.figure.net, density_cells(options.figure.width));
  }
  std::vector<orient::Group> groups = g.statistics.groups();
  orient::AxialStatistics weighted;
  if (options.weighted) weighted = g.weighted.statistics(options.cones);
  const std::size_t files = groups.size() - 1;
  std::vector<const orient::AxialAccumulator*> members;
  for (std::size_t k = 0; k < files; ++k) members.push_back(&g.statistics.file(k));
  for (orient::Group& group : g.groups.pole_statistics(options.cones)) {
    members.push_back(&g.groups.poles(members.size() - files));
    groups.push_back(std::move(group));
  }
  keep_density_grids(options.figure, g.density, groups.front().statistics.count);
  withhold_pooled_means(groups, members, files, sets, g.density,
                        options.weighted ? &weighted : nullptr);
  FigureSettings figure = options.figure;
  figure.interactive = options.format == OutputFormat::html;
  Scene content = build_scene(figure, std::move(g.files), std::move(groups), std::move(sets),
                              g.rose, g.density);
  if (g.groups.active()) {
    content.grouped_by = group_column_name(options.group_by);
    content.record_groups = g.groups.groups();
  }
  if (content.lines > 0) {
    content.line_groups = g.lines.groups();
    for (orient::Group& group : g.groups.line_statistics(options.cones)) {
      content.line_groups.push_back(std::move(group));
    }
  }
  content.terzaghi = options.terzaghi;
  content.merged_markers =
      options.format == OutputFormat::pdf || options.format == OutputFormat::png;
  if (kinematics != nullptr) content.kinematics = kinematics->scene();
  if (uncertainty != nullptr) {
    content.regions = true;
    content.regions_drawn = options.uncertainty && content.poles;
    content.dip_error = options.dip_error;
    content.azimuth_error = options.azimuth_error;
    content.max_cone = options.max_cone;
    content.uncertainty = uncertainty->counts();
    content.weighted = options.weighted;
    if (options.weighted) {
      content.weighted_statistics = std::move(weighted);
      content.tau = std::sqrt(g.weighted.tau2());
    }
  }
  if (outputs.picture != nullptr)
    write_figure(options, content, planes, lines, render, *outputs.picture, doing);
  if (outputs.stats != nullptr) {
    doing = {"write the statistics", ""};
    outputs.stats->write(statistics_text(options, content, planes));
  }
  if (outputs.memberships != nullptr) {
    doing = {"write the memberships", ""};
    write_memberships(*outputs.memberships, options.inputs, planes,
                      content.sets ? &*content.sets : nullptr);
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
  const bool rendered = options.format == OutputFormat::pdf || options.format == OutputFormat::png;
  if (options.figure.picture && rendered && !render) {
    err << "korvanplot: " << kNoRenderer << "\n";
    return 2;
  }
  Doing doing;
  try {
    // The inputs held open for the run; the outputs found, checked against
    // them and against each other before anything is read.
    HeldInputs inputs(options.inputs);
    OutputSet set;
    for (std::size_t k = 0; k < inputs.size(); ++k) set.add_input(inputs.name(k), inputs.fd(k));
    const RunOutputs outputs = add_outputs(options, set);

    Gathered gathered(options, err);
    // Without a picture no plane or line is kept, but for the memberships:
    // every plane for their table, the first kMaxJsonMemberships for the
    // statistics file of a mixture.
    const std::size_t drawn = options.figure.picture ? static_cast<std::size_t>(kMaxPolesDrawn) : 0;
    const bool every_plane = !options.memberships.empty();
    const bool mixture = options.clustered() &&
                         options.set_method == orient::PoleSets::Method::mixture &&
                         !options.stats.empty();
    const std::size_t kept = every_plane ? static_cast<std::size_t>(kMaxPolesDrawn)
                             : mixture
                                 ? std::max(drawn, static_cast<std::size_t>(kMaxJsonMemberships))
                                 : drawn;
    PlaneStore planes(kept, every_plane || (options.figure.picture &&
                                            (options.figure.planes || options.figure.poles)));
    LineStore lines(drawn, options.figure.picture && options.figure.poles);
    std::unique_ptr<UncertaintyRun> uncertainty;
    if (options.regions()) uncertainty = std::make_unique<UncertaintyRun>(options, outputs.table);
    std::unique_ptr<KinematicsRun> kinematics;
    if (options.kinematics.active()) {
      kinematics = std::make_unique<KinematicsRun>(options, outputs.kinematic_table);
    }
    gather(options, inputs, gathered, planes, lines, uncertainty.get(), kinematics.get());
    // Records that cannot be read refuse the run: nothing is written.
    if (refused(options, gathered.faults, err)) return 2;
    if (uncertainty) uncertainty->finish();
    if (kinematics) kinematics->finish_table();
    write(options, gathered, planes, lines, uncertainty.get(), kinematics.get(), render, outputs,
          doing);
    doing = {"write the outputs", ""};
    set.commit_all();
    for (const std::string& note : set.notes()) err << "korvanplot: " << note << "\n";
  } catch (const OutputClash& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const PictureRefused& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const InputError& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const TooManyLevels& e) {
    // An interval asked for, too fine for the density found.
    err << "korvanplot: --interval " << number_text(e.step, 6) << " makes more than " << kMaxLevels
        << " contour levels up to the maximum, " << number_text(e.maximum, 1)
        << (e.sigmas ? "\xCF\x83" : "%") << "\n";
    return 2;
  } catch (const std::bad_alloc&) {
    err << "korvanplot: not enough memory to " << doing.what
        << (doing.advice.empty() ? "" : "; " + doing.advice) << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvx::plot
