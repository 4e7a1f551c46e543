#include "plot/draw/mark_data.h"

#include <cmath>
#include <string>

#include "orient/uncertainty/region.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

void file_data(XmlWriter& w, const Scene& c, std::size_t file) {
  if (c.interactive && file < c.files.size())
    w.attribute("data-file", shown_file_name(c.files[file]));
}

void plane_data(XmlWriter& w, const Scene& c, const Plane& p, bool with_file) {
  if (!c.interactive) return;
  if (with_file) {
    // Grouped by set: the file's switch in the legend hides it too.
    file_data(w, c, static_cast<std::size_t>(p.file));
    w.attribute("data-toggle-with", "file-" + std::to_string(p.file + 1));
  }
  const auto file = static_cast<std::size_t>(p.file);
  if (file < c.files.size() && c.files[file].table && p.line > 0) {
    w.attribute("data-line-number", p.line);
  }
  w.attribute("data-plane", plane_text({p.strike, p.dip}, c.notation));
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

void line_data(XmlWriter& w, const Scene& c, const Line& l) {
  if (!c.interactive) return;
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
  if (s.fisher) {
    w.attribute("data-k", std::isinf(s.k) ? std::string("\xE2\x88\x9E") : fixed_text(s.k, 1));
    w.attribute("data-alpha95", fixed_text(s.alpha95, 1) + "\xC2\xB0");
  }
}

}  // namespace kvx::plot
