// The friction chart (--friction-curve): for the first face analysed, the
// share of the planes or intersections critical in each mode for friction
// angles from 20 to 45 degrees, a line a mode in its colour, the friction
// angle analysed marked. <g class="friction-chart">: the axes with their
// ticks and labels, a <path class="curve curve-MODE" data-mode="KEY"> a
// mode (planar, wedge, flexural, direct, base: direct toppling's base
// planes), the friction angle's <path class="friction-mark">, a caption.
#pragma once

#include "plot/draw/kinematic_scene.h"
#include "plot/draw/page_layout.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// Gives the chart its box: beside the net in the legend's column where it
// fits under the legend (and the rose) before the net's bottom, else under
// all else, the page growing by its height.
void place_friction_chart(PageLayout& layout);

void write_friction_chart(XmlWriter& w, const PageLayout& layout, const KinematicScene& k);

}  // namespace kvx::plot
