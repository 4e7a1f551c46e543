#include "plot/draw/picture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "blocks/version.h"
#include "plot/draw/file_style.h"
#include "plot/draw/friction_chart.h"
#include "plot/draw/kinematic_marks.h"
#include "plot/draw/legend.h"
#include "plot/draw/marks.h"
#include "plot/draw/page_layout.h"
#include "plot/draw/picture_panels.h"
#include "plot/draw/picture_style.h"
#include "plot/draw/region_path.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

constexpr double kMeanRadius = 1.3;      // of the circle of the mean marker's area
constexpr double kLineMarkerSize = 1.1;  // half the span of a line's plus sign
constexpr int kCurvePieces = 12;
// The primitive's ticks (mm).
constexpr double kMajorTick = 2.2;
constexpr double kMinorTick = 1.3;

std::string numbered(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + std::to_string(n);
}

class Picture {
 public:
  Picture(XmlWriter& w, const Scene& content)
      : w_(w),
        c_(content),
        caption_(content.rose_panel ? rose_caption(content.rose) : std::vector<std::string>{}),
        l_(page_layout(content.width, legend_entries(content),
                       content.rose_panel ? &caption_ : nullptr)) {
    if (content.kinematics.shown && content.kinematics.friction_curve) place_friction_chart(l_);
  }

  void write(PlaneStore& planes, LineStore& lines);

 private:
  void head();
  void style();
  void contours();
  void contour_lines();
  void contour_paths(bool edges);
  void rings(PathData& d, const std::vector<std::vector<orient::Point>>& rings) const;
  void net_grid();
  void planes_and_poles(PlaneStore& planes);
  void regions(PlaneStore& planes);
  void poles_of_sets(PlaneStore& planes);
  void girdle();
  void means_and_cones();
  // A pole drawn hollow: its region is wider than --max-cone, or not computed.
  bool hollow(const Plane& p) const {
    return c_.regions_drawn && (p.mark == RegionMark::hollow || p.mark == RegionMark::wide);
  }
  void mean_and_cone(const orient::AxialStatistics& s, int set);
  void primitive();
  void great_circle(PathData& d, double strike, double dip) const;

  XmlWriter& w_;
  const Scene& c_;
  std::vector<std::string> caption_;  // of the rose panel
  PageLayout l_;
};

void Picture::write(PlaneStore& planes, LineStore& lines) {
  head();
  if (c_.contours && !c_.lines_only) contours();
  write_kinematic_zones(w_, c_, l_.net);
  if (c_.grid) net_grid();
  if (c_.count() > 0 && (c_.planes || c_.poles)) planes_and_poles(planes);
  if (c_.count() > 0 && c_.regions_drawn) regions(planes);
  write_kinematic_overlay(w_, c_, l_.net, planes);
  if (c_.line_markers) write_line_markers(w_, c_.net, l_.net, kLineMarkerSize, lines);
  if (c_.contours) contour_lines();
  if (c_.count() > 0 && c_.girdle && c_.all().girdle_defined) girdle();
  if (c_.count() > 0) means_and_cones();
  primitive();
  if (c_.rose_panel) write_rose_panel(w_, l_, c_.rose);
  if (l_.chart) write_friction_chart(w_, l_, c_.kinematics);
  write_legend(w_, l_, c_.planes);
  w_.end_line();  // </svg>
  w_.finish();
}

void Picture::head() {
  std::string title;
  for (std::size_t k = 0; k < c_.files.size(); ++k) {
    if (k > 0) title += "; ";
    const InputFile& f = c_.files[k];
    title += f.title.empty() ? shown_file_name(f) : f.title;
  }
  const std::string width = number_text(l_.width);
  const std::string height = number_text(l_.height);
  w_.declaration();
  w_.start("svg")
      .attribute("xmlns", "http://www.w3.org/2000/svg")
      .attribute("version", "1.1")
      .attribute("width", width + "mm")
      .attribute("height", height + "mm")
      .attribute("viewBox", "0 0 " + width + " " + height)
      .newline();
  w_.start("title").text("Stereonet: " + title).end_line();
  const std::string lines =
      c_.lines > 0 ? " and " + group_digits(c_.lines) + (c_.lines == 1 ? " line" : " lines") : "";
  w_.start("desc")
      .text(std::string(c_.net == orient::Net::equal_area ? "Equal-area" : "Equal-angle") +
            " lower-hemisphere net of " + group_digits(c_.count()) +
            (c_.count() == 1 ? " plane" : " planes") + lines + ", drawn by korvanplot " +
            std::string(program_version))
      .end_line();
  style();
  w_.start("defs").start("clipPath").attribute("id", "net-clip");
  w_.start("circle")
      .attribute("cx", l_.net.cx)
      .attribute("cy", l_.net.cy)
      .attribute("r", l_.net.radius)
      .end();
  w_.end().end_line();
  w_.start("rect")
      .attribute("class", "background")
      .attribute("width", "100%")
      .attribute("height", "100%")
      .end_line();
  w_.start("circle")
      .attribute("class", "net-face")
      .attribute("cx", l_.net.cx)
      .attribute("cy", l_.net.cy)
      .attribute("r", l_.net.radius)
      .end_line();
}

void Picture::style() {
  w_.start("style").newline().text(style_sheet(c_), TextKind::sheet).end_line();
}

// The rings of a contour as closed paths on the page.
void Picture::rings(PathData& d, const std::vector<std::vector<orient::Point>>& rings) const {
  std::vector<orient::Point> page;
  for (const std::vector<orient::Point>& ring : rings) {
    page.clear();
    for (const orient::Point& p : ring) page.push_back({l_.net.page_x(p), l_.net.page_y(p)});
    d.ring(page);
  }
}

// Each band is the region where the density reaches its level, the higher
// ones drawn over the lower.
void Picture::contours() { contour_paths(false); }

// The line of every level, over the poles, so that neighbouring bands stay
// apart in grey too and the poles do not hide them.
void Picture::contour_lines() { contour_paths(true); }

// The bands (<g class="contours">, filled) or their lines (<g
// class="contour-lines">), a path a level.
void Picture::contour_paths(bool edges) {
  w_.start("g").attribute("class", edges ? "contour-lines" : "contours");
  if (!edges) w_.attribute("data-step", c_.density.step);
  w_.attribute("clip-path", "url(#net-clip)").newline();
  const char* unit = orient::in_sigmas(c_.density.method) ? "data-sigma" : "data-percent";
  const std::vector<orient::ContourBand>& bands = c_.density.bands;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    w_.start("path")
        .attribute("class", numbered(edges ? "edge edge-" : "band band-", k + 1))
        .attribute(unit, bands[k].level);
    if (!edges) w_.attribute("fill-rule", "evenodd");
    w_.path("d", [&](PathData& d) { rings(d, bands[k].rings); }).end_line();
  }
  w_.end_line();
}

// The equatorial net: great circles striking north every 10 degrees of dip
// and small circles about the north-south axis every 10 degrees.
void Picture::net_grid() {
  w_.start("g").attribute("class", "grid").newline();
  for (int dip = 10; dip <= 80; dip += 10) {
    for (double strike : {0.0, 180.0}) {
      w_.start("path").path("d", [&](PathData& d) { great_circle(d, strike, dip); }).end_line();
    }
  }
  for (int cone = 10; cone <= 80; cone += 10) {
    for (double axis : {0.0, 180.0}) {
      const orient::Vec3 a = orient::line_direction(axis, 0.0);
      const orient::Vec3 across = orient::line_direction(axis + 90.0, 0.0);
      const double c = std::cos(orient::radians(cone));
      const double s = std::sin(orient::radians(cone));
      auto small_circle = [&](double t) {
        const double u = orient::radians(t);
        return orient::Vec3{c * a.e + s * (std::cos(u) * across.e),
                            c * a.n + s * (std::cos(u) * across.n), s * std::sin(u)};
      };
      w_.start("path")
          .path("d",
                [&](PathData& d) {
                  append_curve(d, c_.net, l_.net, small_circle, 0.0, 180.0, kCurvePieces);
                })
          .end_line();
    }
  }
  // The two diameters.
  const Frame& f = l_.net;
  w_.start("path")
      .path("d",
            [&](PathData& d) {
              d.move(f.cx, f.cy - f.radius);
              d.vertical(f.cy + f.radius);
              d.move(f.cx - f.radius, f.cy);
              d.horizontal(f.cx + f.radius);
            })
      .end_line();
  w_.end_line();
}

void Picture::great_circle(PathData& d, double strike, double dip) const {
  append_curve(
      d, c_.net, l_.net, [&](double t) { return orient::great_circle_direction(strike, dip, t); },
      0.0, 180.0, kCurvePieces);
}

// Great circles, then poles, one group per file inside each (per set when
// there are sets).
void Picture::planes_and_poles(PlaneStore& planes) {
  for (const bool circles : {true, false}) {
    if (circles ? !c_.planes : !c_.poles) continue;
    if (!circles && c_.sets) {
      poles_of_sets(planes);
      continue;
    }
    w_.start("g")
        .attribute("class", circles ? "planes" : "poles")
        .attribute("clip-path", "url(#net-clip)")
        .newline();
    int open_file = -1;
    MarkerShape shape = MarkerShape::circle;
    const double radius = pole_radius(c_.many_poles);
    planes.for_each([&](const Plane& p) {
      if (p.file != open_file) {
        if (open_file >= 0) w_.end_line();
        open_file = p.file;
        shape = file_style(static_cast<std::size_t>(p.file)).shape;
        w_.start("g").attribute("class", numbered("file-", static_cast<std::size_t>(p.file) + 1));
        w_.newline();
      }
      if (circles) {
        w_.start("path")
            .attribute("class", "plane")
            .attribute("data-record", p.record)
            .path("d", [&](PathData& d) { great_circle(d, p.strike, p.dip); })
            .end_line();
      } else {
        const orient::Point q = orient::project(c_.net, orient::pole_of_plane(p.strike, p.dip));
        write_marker(w_, shape, hollow(p) ? "pole hollow" : "pole", l_.net.page_x(q),
                     l_.net.page_y(q), radius, p.record);
      }
    });
    if (open_file >= 0) w_.end_line();
    w_.end_line();
  }
}

// Each plane's 95% region round its pole, one group per file.
void Picture::regions(PlaneStore& planes) {
  w_.start("g").attribute("class", "regions").attribute("clip-path", "url(#net-clip)").newline();
  int open_file = -1;
  planes.for_each([&](const Plane& p) {
    if (p.mark != RegionMark::region && p.mark != RegionMark::hollow) return;
    if (p.file != open_file) {
      if (open_file >= 0) w_.end_line();
      open_file = p.file;
      w_.start("g").attribute("class", numbered("file-", static_cast<std::size_t>(p.file) + 1));
      w_.newline();
    }
    const orient::PoleRegion region = plane_region(p);
    w_.start("path")
        .attribute("class", "uncertainty")
        .attribute("data-record", p.record)
        .path("d",
              [&](PathData& d) {
                append_region_outline(d, c_.net, l_.net, region, outline_points(region.major));
              })
        .end_line();
  });
  if (open_file >= 0) w_.end_line();
  w_.end_line();
}

// The poles of each set in a group of its own, <g class="set-K"
// data-set="NAME">, then those in no set (<g class="unassigned">): each in its
// set's marker. A pole is put in its set as the sets saw it, to the binary32
// of the poles they were found from.
void Picture::poles_of_sets(PlaneStore& planes) {
  const orient::PoleSets& sets = *c_.sets;
  w_.start("g").attribute("class", "poles").attribute("clip-path", "url(#net-clip)").newline();
  for (int set = 0; set <= static_cast<int>(sets.size()); ++set) {
    const bool unassigned = set == static_cast<int>(sets.size());
    if (unassigned && sets.method != orient::PoleSets::Method::windows) break;
    w_.start("g");
    if (unassigned) {
      w_.attribute("class", "unassigned");
    } else {
      w_.attribute("class", numbered("set-", static_cast<std::size_t>(set) + 1))
          .attribute("data-set", sets.names[static_cast<std::size_t>(set)]);
    }
    w_.newline();
    planes.for_each([&](const Plane& p) {
      const orient::Vec3 pole = orient::pole_of_plane(p.strike, p.dip);
      if (sets.assign(orient::PoleSample::as_kept(pole)) != (unassigned ? -1 : set)) return;
      const orient::Point q = orient::project(c_.net, pole);
      write_pole(w_, unassigned ? 0 : set + 1, l_.net.page_x(q), l_.net.page_y(q),
                 pole_radius(c_.many_poles), p.record, hollow(p));
    });
    w_.end_line();
  }
  w_.end_line();
}

void Picture::girdle() {
  const orient::StrikeDip sd = orient::axis_plane(c_.all().girdle_axis);
  w_.start("path")
      .attribute("class", "girdle")
      .path("d", [&](PathData& d) { great_circle(d, sd.strike, sd.dip); })
      .end_line();
}

// The means and their cones: of all planes when there are no sets, else of
// each set in <g class="set set-K" data-set="NAME">, with its mean plane.
void Picture::means_and_cones() {
  if (!c_.sets) {
    mean_and_cone(c_.all(), 0);
    return;
  }
  const orient::PoleSets& sets = *c_.sets;
  w_.start("g").attribute("class", "sets").newline();
  for (std::size_t k = 0; k < sets.size(); ++k) {
    w_.start("g")
        .attribute("class", "set " + numbered("set-", k + 1))
        .attribute("data-set", sets.names[k])
        .newline();
    mean_and_cone(sets.statistics[k], static_cast<int>(k + 1));
    w_.end_line();
  }
  w_.end_line();
}

// A cluster's mean pole, its cone of confidence (where alpha95 is given,
// above 0 and below 90 degrees, beyond which it would hold every axis) and,
// for a set, its mean plane. A girdle or a uniform spread has no mean drawn.
void Picture::mean_and_cone(const orient::AxialStatistics& s, int set) {
  if (s.count == 0 || s.shape != orient::Shape::cluster) return;
  if (set > 0) {
    const orient::StrikeDip sd = orient::axis_plane(s.mean_pole);
    w_.start("path")
        .attribute("class", "mean-plane")
        .path("d", [&](PathData& d) { great_circle(d, sd.strike, sd.dip); })
        .end_line();
  }
  // The cone over the mean: a cone smaller than the marker shows inside it.
  const orient::Point p = orient::project(c_.net, s.mean_pole);
  write_mean(w_, set, l_.net.page_x(p), l_.net.page_y(p), kMeanRadius);
  if (s.fisher && s.alpha95 > 0.0 && s.alpha95 < 90.0) {
    w_.start("path")
        .attribute("class", "cone")
        .path("d", [&](PathData& d) { append_cone(d, c_.net, l_.net, s.mean_pole, s.alpha95); })
        .end_line();
  }
}

void Picture::primitive() {
  const Frame& f = l_.net;
  write_circle_with_ticks(w_, f, "primitive", kMajorTick, kMinorTick);
  // The letters just beyond the long ticks: N and S by their baselines
  // (capitals are 0.73 of the size high), E and W by their middles.
  const double gap = f.radius + kMajorTick + 0.8;
  const double cap = 0.73 * kCardinalSize;
  const double half_width = 0.45 * kCardinalSize;
  const struct {
    double x, y;
    const char* name;
  } labels[] = {{f.cx, f.cy - gap, "N"},
                {f.cx + gap + half_width, f.cy + cap / 2.0, "E"},
                {f.cx, f.cy + gap + cap, "S"},
                {f.cx - gap - half_width * 1.25, f.cy + cap / 2.0, "W"}};
  w_.start("g").attribute("class", "cardinal");
  for (const auto& label : labels) {
    w_.start("text").attribute("x", label.x).attribute("y", label.y).text(label.name).end();
  }
  w_.end_line();
}

}  // namespace

void write_picture(XmlWriter& w, const Scene& content, PlaneStore& planes, LineStore& lines) {
  Picture(w, content).write(planes, lines);
}

}  // namespace kvx::plot
