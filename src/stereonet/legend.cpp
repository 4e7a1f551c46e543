/*
 * Turns the plot's content into the ordered list of legend entries, each a kind, a text and, for
 * files and bands, a number. legend_entries writes the net's heading, then passes one vector
 * through the helpers for files, statistics, omissions and density, which append to it, so the
 * order of calls is the order on the page. A section with nothing to tell adds neither its gap nor
 * its heading.
 */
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
    // Numbers start at 1, so the first file is 1, not 0.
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
  // Without planes there is no mean pole or eigenvalue to show, so the section ends after the
  // counts.
  if (s.count == 0) return;
  out.push_back(
      {Kind::mean, "Mean plane (principal axis): " + strike_dip_text(plane_of_pole(s.mean_pole))});
  if (s.fisher_defined) {
    // An infinite k gets the infinity sign, since printf formatting would give "inf".
    const std::string k = std::isinf(s.fisher_k) ? "\xE2\x88\x9E" : fixed_text(s.fisher_k, 1);
    // The literal is split before 95 because a hex escape takes in every hex digit that follows;
    // joined, the digits would become part of \xB1.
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
  // The two flags tell what is drawn, so this section appears only when at least one is false.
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
  const bool sigmas = in_sigmas(d.method);
  const std::string unit = sigmas ? "\xCF\x83" : "%";
  auto levels_text = [&](const std::vector<double>& levels) {
    std::string text;
    // The separator goes before every level but the first, and the unit is added once, after the
    // last.
    for (double level : levels) text += (text.empty() ? "" : ", ") + number_text(level);
    return text + unit;
  };
  out.push_back({Kind::gap, "", 0});
  out.push_back({Kind::heading, "Pole density"});
  out.push_back({Kind::text, std::string(method_title(d.method))});
  out.push_back({Kind::text, (sigmas ? "In \xCF\x83; uniform: 3\xCF\x83; max "
                                     : "In % of poles per 1% of area; uniform: 1%; max ") +
                                 fixed_text(d.maximum, 1) + unit});
  // With no band the message names the lowest unreached level, or 2 if that list is empty too.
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
      // A band ends where the next begins and the last is open: levels 2, 4 and 6 give 2 to 4, 4
      // to 6 and at least 6. Drawn as lines, each level stands alone.
      text = lo + "\xE2\x80\x93" + number_text(d.bands[k + 1].level) + unit;
    } else {
      text = "\xE2\x89\xA5 " + lo + unit;
    }
    out.push_back({c.lines_only ? Kind::level : Kind::band, text, static_cast<int>(k + 1)});
  }
  // With no bands, the "No contour" line has already named the first level missed, so this list is
  // left out.
  if (!d.unreached.empty() && !d.bands.empty()) {
    out.push_back({Kind::text, "Not reached: " + levels_text(d.unreached)});
  }
}

}  // namespace

std::string strike_dip_text(const StrikeDip& sd) {
  // The remainder is taken after rounding: 359.6 rounds to 360 and must read 000, not 360.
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
  return out;
}

}  // namespace kvx::stereonet
