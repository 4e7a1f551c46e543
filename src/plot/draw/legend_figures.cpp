/*
 * Turns one group's axial statistics into legend text: a line of figures, a line of eigenvalues
 * and the notes that qualify them. The functions only read the statistics and keep no state;
 * planes and lines share one wording for k and alpha95, with the noun passed in. The multimodal
 * shape is tested before a mean is formatted, so such a group gives its reason instead of a mean
 * and gets no notes.
 */
#include "plot/draw/legend_figures.h"

#include <cmath>

#include "plot/text/wording.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;

constexpr const char* kInfinity = "\xE2\x88\x9E";

// Fisher's k: one decimal below 100, else whole and grouped; infinite for
// identical poles.
std::string k_text(double k) {
  // Infinity has to leave before llround, whose result for it is unspecified. Of finite values,
  // 12.34 gives 12.3 and 1234.6 gives 1235 with its digits grouped.
  if (std::isinf(k)) return kInfinity;
  if (k < 100.0) return fixed_text(k, 1);
  return group_digits(std::llround(k));
}

// A multimodal group: no pooled mean, the maxima that show it.
std::string multimodal_text(const orient::AxialStatistics& s) {
  if (s.modes.empty()) return "No pooled mean: the planes fall in several sets";
  std::string text = "No pooled mean: " + std::to_string(s.modes.size()) + " density maxima (";
  // At most four axes are listed, while the number before them counts all: six maxima read as 6,
  // then four axes and an ellipsis.
  for (std::size_t k = 0; k < s.modes.size() && k < 4; ++k) {
    text += (k > 0 ? ", " : "") + trend_plunge_text(s.modes[k].axis);
  }
  return text + (s.modes.size() > 4 ? ", \xE2\x80\xA6); --sets" : "); --sets");
}

// "12.3° × 4.5°": a cone's semi-axes.
std::string cone_size_text(const orient::Cone95& c) {
  return fixed_text(c.semi_major, 1) + kLegendDegree + " \xC3\x97 " + fixed_text(c.semi_minor, 1) +
         kLegendDegree;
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

// "k = 12.3, α95 = 4.5°", or why there are none.
std::string fisher_text(const orient::AxialStatistics& s, const char* one) {
  if (s.fisher) {
    return ", k = " + k_text(s.k) + ", " + kLegendAlpha95 + " = " + fixed_text(s.alpha95, 1) +
           kLegendDegree;
  }
  // Without Fisher figures the reason depends on the count: below two, the single plane or line is
  // named before the missing figures; from two up, the weights are named after them.
  std::string text = s.count < 2 ? std::string("; one ") + one + ": no k or " : "; no k or ";
  text += kLegendAlpha95;
  if (s.count >= 2) text += std::string(": weights under two ") + one + "s";
  return text;
}

}  // namespace

std::string planes_text(std::int64_t n) {
  return group_digits(n) + (n == 1 ? " plane" : " planes");
}

std::string counts_text(std::int64_t planes, std::int64_t lines) {
  return planes_text(planes) +
         (lines > 0 ? ", " + group_digits(lines) + (lines == 1 ? " line" : " lines") : "");
}

void add_group_notes(std::vector<LegendEntry>& out, const orient::AxialStatistics& s) {
  if (s.count == 0 || s.shape == orient::Shape::multimodal) return;
  // The test's doubt is noted only beside a cluster, the shape whose figures carry the mean's
  // marker; any other call of the test adds nothing.
  if (s.count >= 2 && s.shape == orient::Shape::cluster) {
    if (s.shape_test.call == orient::ShapeCall::too_few) {
      out.push_back({Kind::text, "Too few to tell a cluster from a girdle"});
    } else if (s.shape_test.call == orient::ShapeCall::undecided) {
      out.push_back({Kind::text, "Cluster or girdle: undecided (5%)"});
    }
  }
  // A Fisher cone gets no line here, since fisher_text has the place for alpha95 beside the mean.
  if (s.mean_cone.defined() && s.mean_cone.method != orient::ConeMethod::fisher) {
    out.push_back({Kind::text, "95% region of the mean: " + cone_size_text(s.mean_cone) + " (" +
                                   cone_method_word(s.mean_cone.method) + ")"});
  }
  // The axis and its cone must both be defined and the shape a girdle, so a cluster's girdle axis
  // is not announced.
  if (s.girdle_defined && s.girdle_cone.defined() && s.shape == orient::Shape::girdle) {
    out.push_back({Kind::text, "Girdle axis " + trend_plunge_text(s.girdle_axis) + ", 95% " +
                                   cone_size_text(s.girdle_cone) + " (" +
                                   cone_method_word(s.girdle_cone.method) + ")"});
  }
  if (s.window_radius > 0.0) {
    out.push_back({Kind::text, "k biased high: the window cuts the tails"});
  }
}

LegendEntry figures_entry(const orient::AxialStatistics& s, int mean_index, Notation notation,
                          bool compact) {
  if (s.shape == orient::Shape::multimodal) return {Kind::text, multimodal_text(s)};
  const std::string text = (compact ? "" : "Mean plane ") +
                           plane_text(orient::axis_plane(s.mean_pole), notation) +
                           fisher_text(s, "plane");
  // Any other shape still gives its mean in words, but as plain text: no marker stands before it
  // and the index stays 0.
  if (s.shape != orient::Shape::cluster) return {Kind::text, text};
  return {Kind::mean, text, mean_index};
}

LegendEntry eigenvalues_entry(const orient::AxialStatistics& s) {
  return {Kind::text, "Eigenvalues " + fixed_text(s.eigenvalues[0], 3) + ", " +
                          fixed_text(s.eigenvalues[1], 3) + ", " + fixed_text(s.eigenvalues[2], 3) +
                          "; " + shape_name(s.shape)};
}

std::string line_figures_text(const orient::AxialStatistics& s) {
  if (s.shape == orient::Shape::multimodal) return "No pooled mean line: several sets";
  return "Mean line " + trend_plunge_text(s.mean_pole) + fisher_text(s, "line");
}

}  // namespace kvx::plot
