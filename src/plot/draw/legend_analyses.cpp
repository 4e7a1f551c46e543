/*
 * Turns the analyses held in the scene into legend entries: pole density, uncertainty regions,
 * Terzaghi's weighting and the kinematic analysis. Each function only appends to the caller's
 * list, so the order of the calls is the order on the page. The density, uncertainty and Terzaghi
 * blocks return at once when their analysis is absent, and otherwise open with a gap and a
 * heading. The kinematic lines arrive ready made, gaps included, and are only converted.
 */
#include "plot/draw/legend_analyses.h"

#include <cmath>
#include <string>

#include "orient/uncertainty/region.h"
#include "plot/draw/kinematic_legend.h"
#include "plot/draw/legend_figures.h"
#include "plot/text/numbers.h"
#include "plot/text/wording.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;

constexpr const char* kSigma = "\xCF\x83";

// The most density bands listed one a line; more are shown as one bar.
constexpr std::size_t kListedBands = 5;

}  // namespace

// Writes the method and the range of the density, then its bands in one of two forms: a single bar
// of colours or one line a band.
void add_density(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.contours) return;
  const DensityBands& d = c.density;
  // The mud flag goes before the method: when it is set the unit is the multiplication sign, even
  // for a method that counts in sigmas.
  const bool sigmas = orient::in_sigmas(d.method) && !d.mud;
  const std::string unit = d.mud ? "\xC3\x97" : sigmas ? kSigma : "%";
  // The unit comes once, after the last level: 2 and 4 in percent give "2, 4%".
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
  // Six bands make a bar in a full legend, five are listed; a compact legend takes the bar from
  // two. Contours drawn as lines only are always listed. With the bar, a compact legend also puts
  // method and figures in one entry.
  if (compact_legend(c) && bar) {
    out.push_back({Kind::text, std::string(method_title(d.method)) + ". " + figures});
  } else {
    out.push_back({Kind::text, std::string(method_title(d.method))});
    out.push_back({Kind::text, figures});
  }
  if (bar) {
    // The entry's number is here the count of bands, not an index, and levels holds one lower
    // bound for each band in the same order.
    LegendEntry scale{Kind::scale, unit, static_cast<int>(d.bands.size())};
    for (const orient::ContourBand& band : d.bands) scale.levels.push_back(number_text(band.level));
    out.push_back(std::move(scale));
    if (!d.unreached.empty())
      out.push_back({Kind::text, "Not reached: " + levels_text(d.unreached)});
    // The bar replaces the list, so nothing below may run for it.
    return;
  }
  // Names the lowest level tried, taken as the first of the unreached ones, or 2 when none is
  // recorded.
  if (d.bands.empty()) {
    const double first = d.unreached.empty() ? 2.0 : d.unreached.front();
    out.push_back({Kind::text, "No contour: density below " + number_text(first) + unit});
  }
  // A band runs up to the next one's level and the last is open: levels 2, 4 and 6 in percent give
  // "2–4%", "4–6%" and "≥ 6%". Lines have no range and show their own level. The entries number
  // the bands from 1.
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
  // Without bands the "No contour" line has already said this.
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
    // The index is the value of the WideReason, so the counts must stay in the enumeration's
    // order; entry 0 is passed over.
    for (std::size_t k = 1; k < u.reasons.size(); ++k) {
      if (u.reasons[k] == 0) continue;
      out.push_back({Kind::text, "  " + group_digits(u.reasons[k]) + " " +
                                     reason_summary(static_cast<orient::WideReason>(k))});
    }
  }
  if (!c.weighted) return;
  const orient::AxialStatistics& w = c.weighted_statistics;
  // The literals are split because a hex escape takes in every hex digit after it: "\x83" followed
  // directly by 1 would be read as one longer escape. The same holds before the 95 of alpha95
  // below.
  out.push_back({Kind::text,
                 "Weighted by 1/(\xCF\x83"
                 "1\xC2\xB2 + \xCF\x83"
                 "2\xC2\xB2 + 2\xCF\x84\xC2\xB2):"});
  out.push_back({Kind::text, "  \xCF\x84 = " + fixed_text(c.tau, 2) + kLegendDegree +
                                 " between planes (DerSimonian & Laird)"});
  // Without planes or total weight there is no mean to give; the line for tau stays.
  if (w.count == 0 || w.weight <= 0.0) return;
  // With sets, or over several, there is no pooled mean.
  if (c.sets || w.shape == orient::Shape::multimodal) {
    out.push_back({Kind::text, "  no pooled mean: see the sets"});
    return;
  }
  out.push_back(
      {Kind::text, "  mean plane " + plane_text(orient::axis_plane(w.mean_pole), c.notation)});
  if (w.fisher) {
    // An infinite k is written as the infinity sign rather than passed to fixed_text.
    const std::string k = std::isinf(w.k) ? "\xE2\x88\x9E" : fixed_text(w.k, 1);
    out.push_back({Kind::text, "  k = " + k +
                                   ", \xCE\xB1"
                                   "95 = " +
                                   fixed_text(w.alpha95, 1) + "\xC2\xB0"});
  } else {
    // Where w.fisher does not hold, the reason stands in place of the two figures.
    out.push_back({Kind::text,
                   "  k, \xCE\xB1"
                   "95: " +
                       fisher_reason_text(w)});
  }
}

// Terzaghi's weighting: every figure is of weighted poles.
void add_terzaghi(std::vector<LegendEntry>& out, const Scene& c) {
  if (!c.terzaghi) return;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Weighted for sampling bias"});
  out.push_back({Kind::text, "Terzaghi (1965): line " + trend_plunge_text(c.terzaghi->line) +
                                 ", at least " + number_text(c.terzaghi->min_angle) +
                                 kLegendDegree});
  // With no planes plotted the line of the sampling is given alone, without an effective count.
  if (c.count() > 0) {
    out.push_back({Kind::text, "Effective count " + fixed_text(c.all().effective_count, 1) +
                                   " of " + group_digits(c.count())});
  }
}

// The kinematic analysis's lines (kinematic_legend.h).
void add_kinematics(std::vector<LegendEntry>& out, const Scene& c) {
  // Keeps the order of kinematic_legend's lines; only a zone line carries a number, line.zone, for
  // its swatch. A new kind of line needs its own case here, or it is dropped without notice.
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

}  // namespace kvx::plot
