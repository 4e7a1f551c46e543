#include "plot/draw/legend.h"

#include <cctype>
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

// The most density bands listed one a line; more are shown as one bar.
constexpr std::size_t kListedBands = 5;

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

// A multimodal group: no pooled mean, the maxima that show it.
std::string multimodal_text(const orient::AxialStatistics& s) {
  if (s.modes.empty()) return "No pooled mean: the planes fall in several sets";
  std::string text = "No pooled mean: " + std::to_string(s.modes.size()) + " density maxima (";
  for (std::size_t k = 0; k < s.modes.size() && k < 4; ++k) {
    text += (k > 0 ? ", " : "") + trend_plunge_text(s.modes[k].axis);
  }
  return text + (s.modes.size() > 4 ? ", \xE2\x80\xA6); --sets" : "); --sets");
}

// "12.3° × 4.5°": a cone's semi-axes.
std::string cone_size_text(const orient::Cone95& c) {
  return fixed_text(c.semi_major, 1) + kDegree + " \xC3\x97 " + fixed_text(c.semi_minor, 1) +
         kDegree;
}

const char* cone_method_word(orient::ConeMethod method) {
  switch (method) {
    case orient::ConeMethod::eigenvector:
      return "eigenvector";
    case orient::ConeMethod::bootstrap:
      return "bootstrap";
    case orient::ConeMethod::fisher:
      return "Fisher";
    case orient::ConeMethod::none:
      break;
  }
  return "";
}

// The notes beside a group's figures: the shape test's where it did not
// decide, the 95% regions of the mean axis and of the girdle axis, a
// window's bias.
void add_group_notes(std::vector<LegendEntry>& out, const orient::AxialStatistics& s) {
  if (s.count == 0 || s.shape == orient::Shape::multimodal) return;
  if (s.count >= 2 && s.shape == orient::Shape::cluster) {
    if (s.shape_test.call == orient::ShapeCall::too_few) {
      out.push_back({Kind::text, "Too few to tell a cluster from a girdle"});
    } else if (s.shape_test.call == orient::ShapeCall::undecided) {
      out.push_back({Kind::text, "Cluster or girdle: undecided (5%)"});
    }
  }
  if (s.mean_cone.defined() && s.mean_cone.method != orient::ConeMethod::fisher) {
    out.push_back({Kind::text, "95% region of the mean: " + cone_size_text(s.mean_cone) + " (" +
                                   cone_method_word(s.mean_cone.method) + ")"});
  }
  if (s.girdle_defined && s.girdle_cone.defined() && s.shape == orient::Shape::girdle) {
    out.push_back({Kind::text, "Girdle axis " + trend_plunge_text(s.girdle_axis) + ", 95% " +
                                   cone_size_text(s.girdle_cone) + " (" +
                                   cone_method_word(s.girdle_cone.method) + ")"});
  }
  if (s.window_radius > 0.0) {
    out.push_back({Kind::text, "k biased high: the window cuts the tails"});
  }
}

// "k = 12.3, α95 = 4.5°", or why there are none.
std::string fisher_text(const orient::AxialStatistics& s, const char* one) {
  if (s.fisher) {
    return ", k = " + k_text(s.k) + ", " + kAlpha95 + " = " + fixed_text(s.alpha95, 1) + kDegree;
  }
  std::string text = s.count < 2 ? std::string("; one ") + one + ": no k or " : "; no k or ";
  text += kAlpha95;
  if (s.count >= 2) text += std::string(": weights under two ") + one + "s";
  return text;
}

// What a group's statistics give: the mean plane with k and alpha95 (for
// every shape but multimodal, whose reason is given instead); a cluster's
// line carries the mean's marker. mean_index: the set whose marker stands
// before a mean; compact: the plane's attitude without its words.
LegendEntry figures_entry(const orient::AxialStatistics& s, int mean_index, Notation notation,
                          bool compact = false) {
  if (s.shape == orient::Shape::multimodal) return {Kind::text, multimodal_text(s)};
  const std::string text = (compact ? "" : "Mean plane ") +
                           plane_text(orient::axis_plane(s.mean_pole), notation) +
                           fisher_text(s, "plane");
  if (s.shape != orient::Shape::cluster) return {Kind::text, text};
  return {Kind::mean, text, mean_index};
}

LegendEntry eigenvalues_entry(const orient::AxialStatistics& s) {
  return {Kind::text, "Eigenvalues " + fixed_text(s.eigenvalues[0], 3) + ", " +
                          fixed_text(s.eigenvalues[1], 3) + ", " + fixed_text(s.eigenvalues[2], 3) +
                          "; " + shape_name(s.shape)};
}

std::string counts_text(std::int64_t planes, std::int64_t lines) {
  return planes_text(planes) +
         (lines > 0 ? ", " + group_digits(lines) + (lines == 1 ? " line" : " lines") : "");
}

// A file's entries; with several files each has its own statistics. With
// record groups the groups have the looks and the statistics.
void add_files(std::vector<LegendEntry>& out, const Scene& c) {
  const bool several = c.files.size() > 1 && !c.by_group();
  for (std::size_t k = 0; k < c.files.size(); ++k) {
    const InputFile& f = c.files[k];
    out.push_back({Kind::file, shown_file_name(f), c.by_group() ? 0 : static_cast<int>(k + 1)});
    if (!f.title.empty()) {
      out.push_back({Kind::text, abbreviated("\xE2\x80\x9C" + f.title + "\xE2\x80\x9D")});
    }
    out.push_back(
        {Kind::text, counts_text(f.planes, f.lines) +
                         (f.skipped > 0 ? ", " + group_digits(f.skipped) + " skipped" : "")});
    const orient::AxialStatistics& s = c.groups.at(k + 1).statistics;
    if (several && s.count > 0) {
      LegendEntry figures = figures_entry(s, 0, c.notation);
      if (figures.kind == Kind::mean) figures.kind = Kind::text;  // no marker drawn for files
      out.push_back(figures);
      if (!compact_legend(c)) {
        out.push_back(eigenvalues_entry(s));
        add_group_notes(out, s);
      }
    }
  }
}

// The record groups (--group-by): each in its look, with its counts and
// statistics (its group follows the files' in c.groups).
void add_record_groups(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.by_group()) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Groups by " + c.grouped_by});
  for (std::size_t k = 0; k < c.record_groups.size(); ++k) {
    const RecordGroup& g = c.record_groups[k];
    out.push_back({Kind::group, abbreviated(g.name), static_cast<int>(k + 1)});
    out.push_back({Kind::text, counts_text(g.planes, g.lines)});
    const orient::AxialStatistics& s = c.groups.at(1 + c.files.size() + k).statistics;
    if (s.count == 0) continue;
    LegendEntry figures = figures_entry(s, 0, c.notation);
    if (figures.kind == Kind::mean) figures.kind = Kind::text;  // no mean marker for groups
    out.push_back(figures);
    if (!compact_legend(c)) {
      out.push_back(eigenvalues_entry(s));
      add_group_notes(out, s);
    }
  }
}

// The girdle asked for, or why there is none.
void add_girdle(std::vector<LegendEntry>& out, const orient::AxialStatistics& s,
                Notation notation) {
  if (s.girdle_defined) {
    out.push_back({Kind::girdle,
                   "Best-fit girdle " + plane_text(orient::axis_plane(s.girdle_axis), notation)});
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
  // A compact legend with sets: the files' lines count the planes, and the
  // sets stand for them.
  if (compact_legend(c) && c.sets && !c.girdle) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Statistics (poles as axes)"});
  out.push_back({Kind::text, "Planes plotted: " + group_digits(s.count) +
                                 ", skipped: " + group_digits(c.skipped)});
  if (s.count == 0) return;
  if (!c.sets) out.push_back(figures_entry(s, 0, c.notation));
  out.push_back(eigenvalues_entry(s));
  if (!c.sets) add_group_notes(out, s);
  if (c.girdle) add_girdle(out, s, c.notation);
}

// How a mixture's sets were found: the number chosen by BIC, or fewer than
// asked for.
void add_mixture_notes(std::vector<LegendEntry>& out, const orient::PoleSets& sets) {
  if (sets.chosen_by_bic()) {
    const int most = sets.tried.empty() ? 1 : sets.tried.back().sets;
    out.push_back({Kind::text, std::to_string(sets.size()) + (sets.size() == 1 ? " set" : " sets") +
                                   ": least BIC of 1 to " + std::to_string(most)});
  } else if (static_cast<int>(sets.size()) < sets.requested) {
    out.push_back({Kind::text, "Only " + std::to_string(sets.size()) + " of " +
                                   std::to_string(sets.requested) + " found"});
  }
}

// The poles of a mixture in no set.
LegendEntry mixture_unassigned(const orient::PoleSets& sets) {
  return {Kind::unassigned, "Unassigned: " + planes_text(sets.unassigned) + " (p < " +
                                number_text(sets.threshold, 3) + ")"};
}

void add_sets(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.sets || c.count() == 0) return;
  const orient::PoleSets& sets = *c.sets;
  const bool kmeans = sets.method == orient::PoleSets::Method::kmeans;
  const bool mixture = sets.method == orient::PoleSets::Method::mixture;
  // A compact legend says how the sets were found in its note.
  if (!compact_legend(c)) {
    out.push_back({Kind::gap, "", 0});
    out.push_back({Kind::heading, kmeans    ? "Sets (k-means)"
                                  : mixture ? "Sets (Watson mixture)"
                                            : "Sets (windows)"});
  }
  if (mixture) add_mixture_notes(out, sets);
  if (kmeans && static_cast<int>(sets.size()) < sets.requested) {
    out.push_back({Kind::text, "Only " + std::to_string(sets.size()) + " of " +
                                   std::to_string(sets.requested) + ": too few distinct poles"});
  }
  const bool compact = compact_legend(c);
  for (std::size_t j = 0; j < sets.size(); ++j) {
    const orient::AxialStatistics& s = sets.statistics[j];
    const int index = static_cast<int>(j + 1);
    if (compact) {
      // "Set 1 (112): 027/33, k = 69.4, α95 = 1.6°" by the set's marker: its
      // planes, mean plane, k and alpha95.
      std::string text = abbreviated("Set " + sets.names[j]) + " (" + group_digits(s.count) + ")";
      if (s.count > 0) text += ": " + figures_entry(s, index, c.notation, true).text;
      out.push_back({Kind::set, text, index});
      continue;
    }
    out.push_back(
        {Kind::set, abbreviated("Set " + sets.names[j] + ": " + planes_text(s.count)), index});
    if (s.count == 0) continue;
    out.push_back(figures_entry(s, index, c.notation));
    out.push_back(eigenvalues_entry(s));
    add_group_notes(out, s);
  }
  if (mixture) {
    // The mixture's scattered planes, when there are any.
    if (sets.unassigned > 0) out.push_back(mixture_unassigned(sets));
  } else if (!kmeans) {
    out.push_back({Kind::unassigned, "Unassigned: " + planes_text(sets.unassigned)});
  }
}

// What the statistics of lines give, as figures_entry for planes: the mean
// line with k and alpha95 (a cluster), the girdle axis, or neither.
std::string line_figures_text(const orient::AxialStatistics& s) {
  if (s.shape == orient::Shape::multimodal) return "No pooled mean line: several sets";
  return "Mean line " + trend_plunge_text(s.mean_pole) + fisher_text(s, "line");
}

// The lines: their marker and number, and their own statistics (all lines
// of the run; each file's are in the statistics file).
void add_lines(std::vector<LegendEntry>& out, const Scene& c) {
  if (c.lines == 0) return;
  if (compact_legend(c)) {
    // "Lines (20): 098/25, k = 50.6, α95 = 4.6°": the mean line, or what
    // the lines are (as axes) instead.
    std::string text = "Lines (" + group_digits(c.lines) + ")";
    if (!c.line_groups.empty()) {
      const orient::AxialStatistics& s = c.line_groups.front().statistics;
      std::string figures = line_figures_text(s);
      if (s.shape == orient::Shape::cluster) figures.erase(0, std::string("Mean line ").size());
      text += ": " + figures;
    }
    out.push_back({Kind::line, text});
    return;
  }
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Lines (as axes)"});
  out.push_back({Kind::line, "Lines plotted: " + group_digits(c.lines)});
  if (c.line_groups.empty()) return;
  const orient::AxialStatistics& s = c.line_groups.front().statistics;
  out.push_back({Kind::text, line_figures_text(s)});
  out.push_back(eigenvalues_entry(s));
  add_group_notes(out, s);
}

void add_left_out(std::vector<LegendEntry>& out, const Scene& c) {
  const bool lines_left_out = c.lines > 0 && !c.line_markers;
  const bool circles_left_out = !c.planes && !c.no_planes;
  if (!circles_left_out && c.poles && !lines_left_out) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Left out"});
  if (circles_left_out) {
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
  const bool sigmas = orient::in_sigmas(d.method) && !d.mud;
  const std::string unit = d.mud ? "\xC3\x97" : sigmas ? kSigma : "%";
  auto levels_text = [&](const std::vector<double>& levels) {
    std::string text;
    for (double level : levels) text += (text.empty() ? "" : ", ") + number_text(level);
    return text + unit;
  };
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Pole density"});
  const std::string figures = (d.mud    ? "In multiples of uniform; uniform: "
                               : sigmas ? "In \xCF\x83; uniform: "
                                        : "In % of poles per 1% of area; uniform: ") +
                              number_text(d.uniform) + unit + "; max " + fixed_text(d.maximum, 1) +
                              unit;
  // Many bands (or a compact legend's) as one bar of their colours.
  const bool bar =
      !c.lines_only && d.bands.size() > 1 && (compact_legend(c) || d.bands.size() > kListedBands);
  if (compact_legend(c) && bar) {
    out.push_back({Kind::text, std::string(method_title(d.method)) + ". " + figures});
  } else {
    out.push_back({Kind::text, std::string(method_title(d.method))});
    out.push_back({Kind::text, figures});
  }
  if (bar) {
    LegendEntry scale{Kind::scale, unit, static_cast<int>(d.bands.size())};
    for (const orient::ContourBand& band : d.bands) scale.levels.push_back(number_text(band.level));
    out.push_back(std::move(scale));
    if (!d.unreached.empty())
      out.push_back({Kind::text, "Not reached: " + levels_text(d.unreached)});
    return;
  }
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
                 "2\xC2\xB2 + 2\xCF\x84\xC2\xB2):"});
  out.push_back({Kind::text, "  \xCF\x84 = " + fixed_text(c.tau, 2) + kDegree +
                                 " between planes (DerSimonian & Laird)"});
  if (w.count == 0 || w.weight <= 0.0) return;
  // With sets, or over several, there is no pooled mean.
  if (c.sets || w.shape == orient::Shape::multimodal) {
    out.push_back({Kind::text, "  no pooled mean: see the sets"});
    return;
  }
  out.push_back(
      {Kind::text, "  mean plane " + plane_text(orient::axis_plane(w.mean_pole), c.notation)});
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
                       fisher_reason_text(w)});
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

// Terzaghi's weighting: every figure is of weighted poles.
void add_terzaghi(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.terzaghi) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Weighted for sampling bias"});
  out.push_back({Kind::text, "Terzaghi (1965): line " + trend_plunge_text(c.terzaghi->line) +
                                 ", at least " + number_text(c.terzaghi->min_angle) + kDegree});
  if (c.count() > 0) {
    out.push_back({Kind::text, "Effective count " + fixed_text(c.all().effective_count, 1) +
                                   " of " + group_digits(c.count())});
  }
}

bool compact_legend(const Scene& content) { return !net_at_left(content.width, content.legend); }

std::vector<LegendEntry> legend_entries(const Scene& content) {
  std::vector<LegendEntry> out;
  const std::string net =
      net_name(content.net) + " net, " + (content.upper ? "upper" : "lower") + " hemisphere";
  // What every "NNN/NN" of the legend means, once.
  const bool attitudes = content.count() > 0 || content.lines > 0;
  const std::string notation(notation_text(content.notation));
  if (compact_legend(content)) {
    // The net, the notation, the sets and the lines across the page.
    std::string note = net + (attitudes ? "; " + notation : "");
    if (content.sets && content.count() > 0) {
      switch (content.sets->method) {
        case orient::PoleSets::Method::kmeans:
          note += "; sets by k-means";
          break;
        case orient::PoleSets::Method::mixture:
          note += "; sets by a Watson mixture";
          break;
        case orient::PoleSets::Method::windows:
          note += "; sets by windows";
          break;
      }
    }
    out.push_back({Kind::note, note});
    out.push_back({Kind::gap, "", 0});
    add_sets(out, content);
    add_lines(out, content);
    for (LegendEntry& entry : out) entry.across = true;
    out.push_back({Kind::gap, "", 0});
    add_files(out, content);
    add_record_groups(out, content);
    add_statistics(out, content);
    add_terzaghi(out, content);
  } else {
    out.push_back({Kind::heading, net});
    if (attitudes) out.push_back({Kind::text, "Attitudes: " + notation});
    out.push_back({Kind::gap, "", 0});
    add_files(out, content);
    add_record_groups(out, content);
    add_statistics(out, content);
    add_terzaghi(out, content);
    add_sets(out, content);
    add_lines(out, content);
  }
  add_left_out(out, content);
  add_density(out, content);
  add_uncertainty(out, content);
  add_kinematics(out, content);
  return out;
}

}  // namespace kvx::plot
