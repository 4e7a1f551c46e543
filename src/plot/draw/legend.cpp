#include "plot/draw/legend.h"

#include "plot/draw/legend_analyses.h"
#include "plot/draw/legend_figures.h"
#include "plot/svg/svg_text.h"
#include "plot/text/numbers.h"
#include "plot/text/wording.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

using Kind = LegendEntry::Kind;

std::string net_name(orient::Net net) {
  return net == orient::Net::equal_area ? "Equal-area" : "Equal-angle";
}

// The statistics of a file or a record group under its entry: the figures
// as text (no mean marker is drawn for them), then but for a compact legend
// the eigenvalues and the group's notes.
void add_member_statistics(std::vector<LegendEntry>& out, const orient::AxialStatistics& s,
                           const Scene& c) {
  LegendEntry figures = figures_entry(s, 0, c.notation);
  if (figures.kind == Kind::mean) figures.kind = Kind::text;
  out.push_back(figures);
  if (!compact_legend(c)) {
    out.push_back(eigenvalues_entry(s));
    add_group_notes(out, s);
  }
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
    if (several && s.count > 0) add_member_statistics(out, s, c);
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
    if (s.count > 0) add_member_statistics(out, s, c);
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
