// The SVG picture: the net with its layers, the rose panel and the legend,
// every element written through the XML writer.
//
// The layers, lowest first: the white face of the net, the density bands
// (<g class="contours">), the grid, the great circles and the poles (groups
// "planes" and "poles", one <g class="file-K"> per file inside, each plane
// <path class="plane" data-record="N">, each pole <circle class="pole"
// data-record="N">; with sets the poles are grouped by set instead, <g
// class="set-K" data-set="NAME"> and <g class="unassigned">, each pole in
// its set's marker shape, a <circle> or a <path class="pole">), the girdle,
// the means and cones (of all planes without sets; with sets <g
// class="sets">, each set's <g class="set set-K" data-set="NAME"> holding
// <path class="mean-plane">, <path class="mean">, <circle
// class="mean-centre"> and <path class="cone">), the primitive with its
// ticks and N E S W; then the rose panel and the legend. The lines
// (lineations, fold axes) are drawn over the poles, in a group "lines" with
// one <g class="file-K"> per file, each a plus sign centred where the line
// is projected, <path class="line" data-record="N">. All colours and
// line widths are in the <style> block at the top.
#pragma once

#include "plot/draw/scene.h"
#include "plot/store/plane_store.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// Writes the whole document through w; the kept planes and lines are read
// as they are drawn.
void write_picture(XmlWriter& w, const Scene& content, PlaneStore& planes, LineStore& lines);

// The page's size (mm) as write_picture lays it out, known before it is
// drawn.
struct PageSize {
  double width = 0.0;
  double height = 0.0;
};
PageSize page_size(const Scene& content);

}  // namespace kvx::plot
