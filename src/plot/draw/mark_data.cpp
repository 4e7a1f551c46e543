/*
 * Writes the data-* attributes of poles, great circles, lines and means into the element the
 * caller has open. Each public function returns at once when the scene is not interactive, so
 * other pictures carry none of them. File and group numbers count from 0 in the scene and are
 * checked against its lists before a name or a table flag is read.
 */
#include "plot/draw/mark_data.h"

#include <cmath>
#include <string>

#include "orient/uncertainty/region.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

void file_data(XmlWriter& w, const Scene& c, std::size_t file) {
  // A negative file number, cast to an unsigned size by the callers, becomes huge and fails this
  // test too.
  if (file < c.files.size()) w.attribute("data-file", shown_file_name(c.files[file]));
}

// A mark grouped otherwise than by its look: its file, its record group,
// and the legend's switches that hide it.
void apart_data(XmlWriter& w, const Scene& c, std::int32_t file, std::int32_t group) {
  file_data(w, c, static_cast<std::size_t>(file));
  // The switches' classes count from 1, so file 1 and group 2 give file-2 group-3. A mark without
  // a group (below 0) keeps the file's class alone.
  std::string toggles = "file-" + std::to_string(file + 1);
  if (c.by_group() && group >= 0) {
    const auto g = static_cast<std::size_t>(group);
    if (g < c.record_groups.size()) w.attribute("data-group", c.record_groups[g].name);
    toggles += " group-" + std::to_string(group + 1);
  }
  w.attribute("data-toggle-with", toggles);
}

}  // namespace

void look_data(XmlWriter& w, const Scene& c, std::size_t look) {
  if (!c.interactive) return;
  // A look is a file's index, or a record group's when the scene is grouped that way, so the same
  // number must be looked up in the matching list.
  if (!c.by_group()) {
    file_data(w, c, look);
  } else if (look < c.record_groups.size()) {
    w.attribute("data-group", c.record_groups[look].name);
  }
}

void plane_data(XmlWriter& w, const Scene& c, const Plane& p, bool apart) {
  if (!c.interactive) return;
  if (apart) apart_data(w, c, p.file, p.group);
  const auto file = static_cast<std::size_t>(p.file);
  if (file < c.files.size() && c.files[file].table && p.line > 0) {
    w.attribute("data-line-number", p.line);
  }
  w.attribute("data-plane", plane_text({p.strike, p.dip}, c.notation));
  // The semi-axes are given for region and hollow alike; a wide region gives only the limit it
  // exceeds, and none writes no attribute.
  switch (p.mark) {
    case RegionMark::region:
    case RegionMark::hollow:
      w.attribute("data-uncertainty", "95% region " + degrees_text(p.major) + " by " +
                                          degrees_text(p.minor) + " (semi-axes)");
      break;
    case RegionMark::wide:
      w.attribute("data-uncertainty",
                  "95% region wider than " + degrees_text(orient::kWidestRegion));
      break;
    case RegionMark::none:
      break;
  }
}

void line_data(XmlWriter& w, const Scene& c, const Line& l, bool apart) {
  if (!c.interactive) return;
  if (apart) apart_data(w, c, l.file, l.group);
  const auto file = static_cast<std::size_t>(l.file);
  if (file < c.files.size() && c.files[file].table && l.line > 0) {
    w.attribute("data-line-number", l.line);
  }
  // As read, to be found in the file: three and two digits as a plane's.
  w.attribute("data-line", strike_dip_text({l.trend, l.plunge}));
}

void mean_data(XmlWriter& w, const Scene& c, const orient::AxialStatistics& s) {
  if (!c.interactive) return;
  w.attribute("data-count", s.count);
  w.attribute("data-mean", plane_text(orient::axis_plane(s.mean_pole), c.notation));
  // k and alpha95 are written together or not at all. Here k keeps one decimal at any size, unlike
  // the legend's, which is whole from 100.
  if (s.fisher) {
    w.attribute("data-k", std::isinf(s.k) ? std::string("\xE2\x88\x9E") : fixed_text(s.k, 1));
    w.attribute("data-alpha95", fixed_text(s.alpha95, 1) + "\xC2\xB0");
  }
}

}  // namespace kvx::plot
