#include "stereonet/legend.h"

#include <cmath>
#include <cstdio>

#include "stereonet/svg_text.h"
#include "textio/write_fully.h"

namespace kvx::stereonet {

namespace {

using Kind = LegendEntry::Kind;

std::string fixed_text(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string net_name(Net net) { return net == Net::equal_area ? "Equal-area" : "Equal-angle"; }

void add_files(std::vector<LegendEntry>& out, const PlotContent& c) {
  for (std::size_t k = 0; k < c.files.size(); ++k) {
    const InputFile& f = c.files[k];
    out.push_back({Kind::file, shown_file_name(f), static_cast<int>(k + 1)});
    if (!f.title.empty()) out.push_back({Kind::text, "\xE2\x80\x9C" + f.title + "\xE2\x80\x9D"});
    out.push_back(
        {Kind::text, group_digits(f.planes) + (f.planes == 1 ? " plane" : " planes") +
                         (f.skipped > 0 ? ", " + group_digits(f.skipped) + " skipped" : "")});
  }
}

void add_statistics(std::vector<LegendEntry>& out, const PlotContent& c) {
  const Summary& s = c.summary;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Statistics"});
  out.push_back({Kind::text, "Planes plotted: " + group_digits(s.count) +
                                 ", skipped: " + group_digits(c.skipped)});
  if (s.count == 0) return;
  out.push_back(
      {Kind::mean, "Mean plane (principal axis): " + strike_dip_text(plane_of_pole(s.mean_pole))});
  if (s.fisher_defined) {
    const std::string k = std::isinf(s.fisher_k) ? "\xE2\x88\x9E" : fixed_text(s.fisher_k, 1);
    out.push_back({Kind::text, "Fisher k = " + k +
                                   ", \xCE\xB1"
                                   "95 = " +
                                   fixed_text(s.alpha95, 1) + "\xC2\xB0"});
  } else {
    out.push_back({Kind::text,
                   "Fisher k, \xCE\xB1"
                   "95: need two planes"});
  }
  out.push_back({Kind::text, "Eigenvalues S1, S2, S3: " + fixed_text(s.eigenvalues[0], 3) + ", " +
                                 fixed_text(s.eigenvalues[1], 3) + ", " +
                                 fixed_text(s.eigenvalues[2], 3)});
  if (c.girdle) {
    out.push_back(
        {Kind::girdle, "Best-fit girdle: " + strike_dip_text(plane_of_pole(s.girdle_pole))});
  }
}

void add_left_out(std::vector<LegendEntry>& out, const PlotContent& c) {
  if (c.planes && c.poles) return;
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
}

void add_density(std::vector<LegendEntry>& out, const PlotContent& c) {
  if (!c.contours) return;
  const DensityBands& d = c.density;
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Pole density (exponential Kamb)"});
  out.push_back({Kind::text, "\xCF\x83 units; uniform: 3\xCF\x83; max " + fixed_text(d.maximum, 1) +
                                 "\xCF\x83"});
  if (d.bands.empty()) {
    out.push_back({Kind::text, "No band: density below " + number_text(d.step) + "\xCF\x83"});
  }
  for (std::size_t k = 0; k < d.bands.size(); ++k) {
    const std::string lo = number_text(d.bands[k].level);
    out.push_back({Kind::band,
                   k + 1 < d.bands.size()
                       ? lo + "\xE2\x80\x93" + number_text(d.bands[k + 1].level) + "\xCF\x83"
                       : "\xE2\x89\xA5 " + lo + "\xCF\x83",
                   static_cast<int>(k + 1)});
  }
}

// The uncertainty of the planes: the errors assumed, how the regions were
// found, the hollow poles by reason, and the weighted statistics.
void add_uncertainty(std::vector<LegendEntry>& out, const PlotContent& c) {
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
    out.push_back({Kind::text, group_digits(u.hollow) + " hollow: wider than " +
                                   number_text(c.max_cone) + "\xC2\xB0" +
                                   (u.too_wide > 0 ? " (" + group_digits(u.too_wide) + " over " +
                                                         number_text(kWidestRegion) + "\xC2\xB0)"
                                                   : "")});
    for (std::size_t k = 1; k < u.reasons.size(); ++k) {
      if (u.reasons[k] == 0) continue;
      out.push_back({Kind::text, "  " + group_digits(u.reasons[k]) + " " +
                                     reason_summary(static_cast<WideReason>(k))});
    }
  }
  if (!c.weighted) return;
  const AxialStatistics& w = c.weighted_statistics;
  out.push_back({Kind::text,
                 "Weighted by 1/(\xCF\x83"
                 "1\xC2\xB2 + \xCF\x83"
                 "2\xC2\xB2):"});
  if (w.count == 0 || w.weight <= 0.0) return;
  out.push_back({Kind::text, "  mean plane " + strike_dip_text(axis_plane(w.mean_pole))});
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

}  // namespace

std::string strike_dip_text(const StrikeDip& sd) {
  const long strike = std::lround(sd.strike) % 360;
  const long dip = std::lround(sd.dip);
  char text[32];
  std::snprintf(text, sizeof text, "%03ld/%02ld", strike, dip);
  return text;
}

std::vector<LegendEntry> legend_entries(const PlotContent& content) {
  std::vector<LegendEntry> out;
  out.push_back({Kind::heading, net_name(content.net) + " net, lower hemisphere"});
  out.push_back({Kind::gap, "", 0});
  add_files(out, content);
  add_statistics(out, content);
  add_left_out(out, content);
  add_density(out, content);
  add_uncertainty(out, content);
  return out;
}

}  // namespace kvx::stereonet
