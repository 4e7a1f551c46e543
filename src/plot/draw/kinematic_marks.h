// The kinematic analysis on the net (kinematic_scene.h), for the first face
// analysed:
//
// - under the poles, <g class="kinematic-zones">: each mode's critical zone
//   lightly shaded, <path class="zone zone-planar" data-mode="planar"> and
//   so on (zone-wedge, zone-flexural, zone-direct, zone-base: direct
//   toppling's base planes); planar sliding, flexural toppling and the base
//   planes in poles, wedge sliding and direct toppling in lines;
// - over them, <g class="kinematics">: the face's great circle (<path
//   class="face">), the daylight envelope (class "envelope"), the friction
//   cone of the poles and the friction circle of the lines (class
//   "friction"), the slip limit (class "slip-limit"), the lateral limits
//   (class "lateral-limit"); the contours of the intersections' density
//   (<g class="intersection-density">, <path class="intersection-edge"
//   data-percent="P">); each critical pole ringed in its mode's colour
//   (<circle class="critical critical-planar" data-record="N">, likewise
//   critical-flexural and critical-base) and each critical line of
//   intersection marked (<circle class="intersection intersection-wedge">,
//   intersection-direct), their opacity the probability of being critical
//   where it is known (an opacity attribute and data-probability).
#pragma once

#include "plot/draw/scene.h"
#include "plot/store/plane_store.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

void write_kinematic_zones(XmlWriter& w, const Scene& c, const Frame& net);
void write_kinematic_overlay(XmlWriter& w, const Scene& c, const Frame& net, PlaneStore& planes);

}  // namespace kvx::plot
