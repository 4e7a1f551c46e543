#include "plot/draw/legend.h"

#include <cmath>

#include "orient/uncertainty/region.h"
#include "plot/draw/kinematic_legend.h"
#include "plot/svg/svg_text.h"
#include "plot/text/numbers.h"
#include "plot/text/wording.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;

// Symbols as UTF-8.
constexpr const char* kAlpha95 =
    "\xCE\xB1"
    "95";
constexpr const char* kDegree = "\xC2\xB0";
constexpr const char* kSigma = "\xCF\x83";
constexpr const char* kInfinity = "\xE2\x88\x9E";

std::string net_name(orient::Net net) {
  return net == orient::Net::equal_area ? "Equal-area" : "Equal-angle";
}

std::string planes_text(std::int64_t n) {
  return group_digits(n) + (n == 1 ? " plane" : " planes");
}

// Fisher's k: one decimal below 100, else whole and grouped; infinite for
// identical poles.
std::string k_text(double k) {
  if (std::isinf(k)) return kInfinity;
  if (k < 100.0) return fixed_text(k, 1);
  return group_digits(std::llround(k));
}

// What a group's statistics give: the mean plane with k and alpha95 (a
// cluster), the girdle axis (a girdle), or neither (uniform); each absence
// with its reason. mean_index: the set whose marker stands before a mean.
LegendEntry figures_entry(const orient::AxialStatistics& s, int mean_index) {
  switch (s.shape) {
    case orient::Shape::uniform:
      return {Kind::text, "No mean or cone: uniform (Bingham, 5%)"};
    case orient::Shape::girdle:
      return {Kind::text,
              "Girdle axis (S3) " + trend_plunge_text(s.girdle_axis) + "; no Fisher cone"};
    case orient::Shape::cluster:
      break;
  }
  std::string text = "Mean plane " + strike_dip_text(orient::axis_plane(s.mean_pole));
  if (s.fisher) {
    text += ", k = " + k_text(s.k) + ", " + kAlpha95 + " = " + fixed_text(s.alpha95, 1) + kDegree;
  } else if (s.count < 2) {
    text += "; one plane: no k or ";
    text += kAlpha95;
  } else {
    text += "; no k or ";
    text += kAlpha95;
    text += ": weights under two planes";
  }
  return {Kind::mean, text, mean_index};
}

LegendEntry eigenvalues_entry(const orient::AxialStatistics& s) {
  return {Kind::text, "Eigenvalues " + fixed_text(s.eigenvalues[0], 3) + ", " +
                          fixed_text(s.eigenvalues[1], 3) + ", " + fixed_text(s.eigenvalues[2], 3) +
                          "; " + shape_name(s.shape)};
}

// A file's entries; with several files each has its own statistics.
void add_files(std::vector<LegendEntry>& out, const Scene& c) {
  const bool several = c.files.size() > 1;
  for (std::size_t k = 0; k < c.files.size(); ++k) {
    const InputFile& f = c.files[k];
    out.push_back({Kind::file, shown_file_name(f), static_cast<int>(k + 1)});
    if (!f.title.empty()) {
      out.push_back({Kind::text, abbreviated("\xE2\x80\x9C" + f.title + "\xE2\x80\x9D")});
    }
    out.push_back(
        {Kind::text,
         planes_text(f.planes) +
             (f.lines > 0 ? ", " + group_digits(f.lines) + (f.lines == 1 ? " line" : " lines")
                          : "") +
             (f.skipped > 0 ? ", " + group_digits(f.skipped) + " skipped" : "")});
    const orient::AxialStatistics& s = c.groups.at(k + 1).statistics;
    if (several && s.count > 0) {
      LegendEntry figures = figures_entry(s, 0);
      if (figures.kind == Kind::mean) figures.kind = Kind::text;  // no marker drawn for files
      out.push_back(figures);
      out.push_back(eigenvalues_entry(s));
    }
  }
}

// The girdle asked for, or why there is none.
void add_girdle(std::vector<LegendEntry>& out, const orient::AxialStatistics& s) {
  if (s.girdle_defined) {
    out.push_back(
        {Kind::girdle, "Best-fit girdle " + strike_dip_text(orient::axis_plane(s.girdle_axis))});
  } else if (s.shape == orient::Shape::uniform) {
    out.push_back({Kind::text, "No girdle: no preferred orientation"});
  } else {
    out.push_back({Kind::text, "No girdle: S2 = S3 within the data's rounding"});
  }
}

// All planes together. With sets their means stand for the poles; a mean of
// all of them is not drawn or given (it is in the statistics file).
void add_statistics(std::vector<LegendEntry>& out, const Scene& c) {
  const orient::AxialStatistics& s = c.all();
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Statistics (poles as axes)"});
  out.push_back({Kind::text, "Planes plotted: " + group_digits(s.count) +
                                 ", skipped: " + group_digits(c.skipped)});
  if (s.count == 0) return;
  if (!c.sets) out.push_back(figures_entry(s, 0));
  out.push_back(eigenvalues_entry(s));
  if (c.girdle) add_girdle(out, s);
}

void add_sets(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.sets || c.count() == 0) return;
  const orient::PoleSets& sets = *c.sets;
  const bool kmeans = sets.method == orient::PoleSets::Method::kmeans;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, kmeans ? "Sets (k-means)" : "Sets (windows)"});
  if (kmeans && static_cast<int>(sets.size()) < sets.requested) {
    out.push_back({Kind::text, "Only " + std::to_string(sets.size()) + " of " +
                                   std::to_string(sets.requested) + ": too few distinct poles"});
  }
  for (std::size_t j = 0; j < sets.size(); ++j) {
    const orient::AxialStatistics& s = sets.statistics[j];
    const int index = static_cast<int>(j + 1);
    out.push_back(
        {Kind::set, abbreviated("Set " + sets.names[j] + ": " + planes_text(s.count)), index});
    if (s.count == 0) continue;
    out.push_back(figures_entry(s, index));
    out.push_back(eigenvalues_entry(s));
  }
  if (!kmeans) out.push_back({Kind::unassigned, "Unassigned: " + planes_text(sets.unassigned)});
}

// What the statistics of lines give, as figures_entry for planes: the mean
// line with k and alpha95 (a cluster), the girdle axis, or neither.
std::string line_figures_text(const orient::AxialStatistics& s) {
  switch (s.shape) {
    case orient::Shape::uniform:
      return "No mean line or cone: uniform (Bingham, 5%)";
    case orient::Shape::girdle:
      return "Girdle axis (S3) " + trend_plunge_text(s.girdle_axis) + "; no Fisher cone";
    case orient::Shape::cluster:
      break;
  }
  std::string text = "Mean line " + trend_plunge_text(s.mean_pole);
  if (s.fisher) {
    text += ", k = " + k_text(s.k) + ", " + kAlpha95 + " = " + fixed_text(s.alpha95, 1) + kDegree;
  } else {
    text += s.count < 2 ? "; one line: no k or " : "; no k or ";
    text += kAlpha95;
  }
  return text;
}

// The lines: their marker and number, and their own statistics (all lines
// of the run; each file's are in the statistics file).
void add_lines(std::vector<LegendEntry>& out, const Scene& c) {
  if (c.lines == 0) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Lines (as axes)"});
  out.push_back({Kind::line, "Lines plotted: " + group_digits(c.lines)});
  if (c.line_groups.empty()) return;
  const orient::AxialStatistics& s = c.line_groups.front().statistics;
  out.push_back({Kind::text, line_figures_text(s)});
  out.push_back(eigenvalues_entry(s));
}

void add_left_out(std::vector<LegendEntry>& out, const Scene& c) {
  const bool lines_left_out = c.lines > 0 && !c.line_markers;
  if (c.planes && c.poles && !lines_left_out) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Left out"});
  if (!c.planes) {
    out.push_back({Kind::text,
                   "Great circles: over " + group_digits(kMaxPlanesDrawn) + " planes (--planes)"});
  }
  if (!c.poles) {
    out.push_back(
        {Kind::text, "Poles: over " + group_digits(kMaxPolesDrawn) + " planes (--poles)"});
  }
  if (lines_left_out) {
    out.push_back({Kind::text, "Lines: over " + group_digits(kMaxPolesDrawn) + " lines (--poles)"});
  }
}

void add_density(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.contours) return;
  const DensityBands& d = c.density;
  const bool sigmas = orient::in_sigmas(d.method);
  const std::string unit = sigmas ? kSigma : "%";
  auto levels_text = [&](const std::vector<double>& levels) {
    std::string text;
    for (double level : levels) text += (text.empty() ? "" : ", ") + number_text(level);
    return text + unit;
  };
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Pole density"});
  out.push_back({Kind::text, std::string(method_title(d.method))});
  out.push_back(
      {Kind::text, (sigmas ? "In \xCF\x83; uniform: " : "In % of poles per 1% of area; uniform: ") +
                       number_text(d.uniform) + unit + "; max " + fixed_text(d.maximum, 1) + unit});
  if (d.bands.empty()) {
    const double first = d.unreached.empty() ? 2.0 : d.unreached.front();
    out.push_back({Kind::text, "No contour: density below " + number_text(first) + unit});
  }
  for (std::size_t k = 0; k < d.bands.size(); ++k) {
    const std::string lo = number_text(d.bands[k].level);
    std::string text;
    if (c.lines_only) {
      text = lo + unit;
    } else if (k + 1 < d.bands.size()) {
      text = lo + "\xE2\x80\x93" + number_text(d.bands[k + 1].level) + unit;
    } else {
      text = "\xE2\x89\xA5 " + lo + unit;
    }
    out.push_back({c.lines_only ? Kind::level : Kind::band, text, static_cast<int>(k + 1)});
  }
  if (!d.unreached.empty() && !d.bands.empty()) {
    out.push_back({Kind::text, "Not reached: " + levels_text(d.unreached)});
  }
}

// The uncertainty of the planes: the errors assumed, how the regions were
// found, the hollow poles by reason, and the weighted statistics.
void add_uncertainty(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.regions) return;
  const UncertaintyCounts& u = c.uncertainty;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Uncertainty (95% regions of the poles)"});
  out.push_back({Kind::text, "Reading errors: dip " + number_text(c.dip_error) +
                                 "\xC2\xB0, direction " + number_text(c.azimuth_error) +
                                 "\xC2\xB0"});
  out.push_back({Kind::text, group_digits(u.linear) + " linear, " + group_digits(u.simulated) +
                                 " simulated" +
                                 (u.none > 0 ? ", " + group_digits(u.none) + " without" : "")});
  if (u.hollow > 0) {
    out.push_back(
        {Kind::text, group_digits(u.hollow) + " hollow: wider than " + number_text(c.max_cone) +
                         "\xC2\xB0" +
                         (u.too_wide > 0 ? " (" + group_digits(u.too_wide) + " over " +
                                               number_text(orient::kWidestRegion) + "\xC2\xB0)"
                                         : "")});
    for (std::size_t k = 1; k < u.reasons.size(); ++k) {
      if (u.reasons[k] == 0) continue;
      out.push_back({Kind::text, "  " + group_digits(u.reasons[k]) + " " +
                                     reason_summary(static_cast<orient::WideReason>(k))});
    }
  }
  if (!c.weighted) return;
  const orient::AxialStatistics& w = c.weighted_statistics;
  out.push_back({Kind::text,
                 "Weighted by 1/(\xCF\x83"
                 "1\xC2\xB2 + \xCF\x83"
                 "2\xC2\xB2):"});
  if (w.count == 0 || w.weight <= 0.0) return;
  out.push_back({Kind::text, "  mean plane " + strike_dip_text(orient::axis_plane(w.mean_pole))});
  if (w.fisher) {
    const std::string k = std::isinf(w.k) ? "\xE2\x88\x9E" : fixed_text(w.k, 1);
    out.push_back({Kind::text, "  k = " + k +
                                   ", \xCE\xB1"
                                   "95 = " +
                                   fixed_text(w.alpha95, 1) + "\xC2\xB0"});
  } else {
    out.push_back({Kind::text,
                   "  k, \xCE\xB1"
                   "95: " +
                       w.fisher_reason});
  }
}

// The kinematic analysis's lines (kinematic_legend.h).
void add_kinematics(std::vector<LegendEntry>& out, const Scene& c) {
  for (const KinematicLegendLine& line : kinematic_legend(c)) {
    switch (line.kind) {
      case KinematicLegendLine::Kind::heading:
        out.push_back({Kind::heading, line.text});
        break;
      case KinematicLegendLine::Kind::text:
        out.push_back({Kind::text, line.text});
        break;
      case KinematicLegendLine::Kind::zone:
        out.push_back({Kind::zone, line.text, line.zone});
        break;
      case KinematicLegendLine::Kind::gap:
        out.push_back({Kind::gap, "", 0});
        break;
    }
  }
}

}  // namespace

std::string abbreviated(std::string_view text, std::size_t chars) {
  // Where each character (UTF-8 sequence) starts.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  if (starts.size() <= chars || chars < 3) return std::string(text);
  const std::size_t head = (chars - 1) / 2;
  const std::size_t tail = chars - 1 - head;
  return std::string(text.substr(0, starts[head])) + "\xE2\x80\xA6" +
         std::string(text.substr(starts[starts.size() - tail]));
}

std::vector<LegendEntry> legend_entries(const Scene& content) {
  std::vector<LegendEntry> out;
  out.push_back({Kind::heading, net_name(content.net) + " net, lower hemisphere"});
  out.push_back({Kind::gap, "", 0});
  add_files(out, content);
  add_statistics(out, content);
  add_sets(out, content);
  add_lines(out, content);
  add_left_out(out, content);
  add_density(out, content);
  add_uncertainty(out, content);
  add_kinematics(out, content);
  return out;
}

}  // namespace kvx::plot
