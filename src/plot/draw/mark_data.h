// What the interactive page (-o net.html) tells of a mark pointed at, as
// data-* attributes on the mark or on its group, written only when the
// scene is interactive: the page's script shows every data-* attribute it
// finds on the mark and its groups, so a mark given another attribute (a
// membership, a kinematic verdict) shows it too.
//
//   data-file         the file's name as the legend shows it (its group's,
//                     or the mark's where the marks are grouped otherwise)
//   data-group        the record group's name (--group-by), on its group
//   data-toggle-with  where a mark is grouped otherwise (by set, by record
//                     group): the classes of the legend's switches that
//                     hide it too ("file-2 group-3")
//   data-record       the record's number in its file (every pole, plane
//                     and line, whether interactive or not)
//   data-line-number  a table's row: its line in the file
//   data-plane        the plane in the notation asked for
//   data-line         a line's trend/plunge
//   data-uncertainty  the 95% region's semi-axes
//   data-count, data-mean, data-k, data-alpha95   a mean and its cone
#pragma once

#include <cstddef>

#include "orient/axial_statistics.h"
#include "plot/draw/scene.h"
#include "plot/store/plane_store.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// Of the SVG group of a look's marks (Scene::look): data-file of the file,
// or data-group of the record group.
void look_data(XmlWriter& w, const Scene& c, std::size_t look);
// Of a pole or a great circle; apart (grouped otherwise than by its look):
// its data-file and data-toggle-with too.
void plane_data(XmlWriter& w, const Scene& c, const Plane& p, bool apart = false);
void line_data(XmlWriter& w, const Scene& c, const Line& l, bool apart = false);
// Of a mean's marker and its cone: the planes counted, the mean plane
// (or line), k and alpha95.
void mean_data(XmlWriter& w, const Scene& c, const orient::AxialStatistics& s);

}  // namespace kvx::plot
