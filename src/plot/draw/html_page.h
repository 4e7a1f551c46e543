// The interactive picture (-o net.html): one self-contained HTML page, the
// SVG picture inline and a small script, no resource from elsewhere, so it
// works offline and can be mailed as one file. Pointing at a pole, a great
// circle, a line, a region, a mean or its cone shows what its data-*
// attributes tell (mark_data.h): its file, record (and a table's line),
// attitude, set, uncertainty and whatever else a mark carries; clicking a
// legend entry of a file, a set, the unassigned poles or the lines hides or
// shows their marks (and Enter or the space bar on it, from the keyboard).
// The page prints as the SVG does: the picture at its size in mm, alone on
// a page of that size.
#pragma once

#include <string_view>

#include "plot/draw/scene.h"
#include "plot/store/plane_store.h"
#include "plot/svg/xml_writer.h"

namespace kvx::plot {

// Writes the page to flush; the scene must be interactive (its marks carry
// their data).
void write_html_page(const XmlWriter::Flush& flush, const Scene& content, PlaneStore& planes,
                     LineStore& lines);

}  // namespace kvx::plot
