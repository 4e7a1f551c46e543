// The layers of the records on the net: the poles, one group a file (or a
// set), the regions about them, and the lines; each pole and line over a
// halo, a white outline of its marker drawn under the markers of its group
// (<path class="halo file-K"> or "halo set-K", one path a group), so that
// with the marker's own dark edge it stands out from whatever lies under
// it, pale band or dark. Poles drawn small and hollow (many of them, a haze
// through which the density shows) have no halo.
#pragma once

#include "plot/draw/scene.h"
#include "plot/store/plane_store.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// <g class="poles">: a <g class="file-K"> per file, or with sets a <g
// class="set-K" data-set="NAME"> per set and <g class="unassigned">.
void write_poles(XmlWriter& w, const Scene& c, const Frame& net, PlaneStore& planes);

// <g class="regions">: each plane's 95% region round its pole, a group a
// file.
void write_regions(XmlWriter& w, const Scene& c, const Frame& net, PlaneStore& planes);

// <g class="lines">: each line's plus sign, a group a file.
void write_lines(XmlWriter& w, const Scene& c, const Frame& net, LineStore& lines);

// The half span of a line's plus sign on the page.
inline constexpr double kLineMarkerSize = 1.1;

}  // namespace kvx::plot
