#include "plot/draw/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "blocks/version.h"
#include "plot/draw/contour_labels.h"
#include "plot/draw/file_style.h"
#include "plot/draw/friction_chart.h"
#include "plot/draw/kinematic_marks.h"
#include "plot/draw/legend.h"
#include "plot/draw/mark_data.h"
#include "plot/draw/marks.h"
#include "plot/draw/page_layout.h"
#include "plot/draw/picture_panels.h"
#include "plot/draw/picture_style.h"
#include "plot/draw/pole_layers.h"
#include "plot/draw/region_path.h"
#include "plot/text/wording.h"
#include "textio/base/write_fully.h"

namespace kvx::plot {

namespace {

constexpr int kCurvePieces = 12;
constexpr std::size_t kNoLook = static_cast<std::size_t>(-1);  // before the first record
// The primitive's ticks (mm).
constexpr double kMajorTick = 2.2;
constexpr double kMinorTick = 1.3;

std::string numbered(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + std::to_string(n);
}

// What the page is laid out from: the same for the picture and its size.
PageContent page_content(const Scene& content, const std::vector<std::string>& caption) {
  return {content.width, content.legend, content.title, legend_entries(content),
          content.rose_panel ? &caption : nullptr};
}

class Picture {
 public:
  Picture(XmlWriter& w, const Scene& content)
      : w_(w),
        c_(content),
        caption_(content.rose_panel ? rose_caption(content.rose) : std::vector<std::string>{}),
        l_(page_layout(page_content(content, caption_))) {
    l_.net.upper = content.upper;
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
  void great_circles(PlaneStore& planes);
  void girdle();
  void means_and_cones();
  void mean_and_cone(const orient::AxialStatistics& s, int set);
  void region_outline(PathData& d, const orient::Cone95& cone) const;
  void region_cone(const orient::Cone95& cone, const char* css_class);
  void girdle_axis_cone(const orient::AxialStatistics& s);
  void primitive();
  void page_title();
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
  if (c_.count() > 0 && c_.planes) great_circles(planes);
  // The contour lines over the bands and under the poles, each pole on its
  // halo over them; over many poles (a haze, without halos), over them.
  if (c_.contours && !c_.many_poles) contour_lines();
  if (c_.count() > 0 && c_.poles) write_poles(w_, c_, l_.net, planes);
  if (c_.count() > 0 && c_.regions_drawn) write_regions(w_, c_, l_.net, planes);
  write_kinematic_overlay(w_, c_, l_.net, planes);
  if (c_.line_markers) write_lines(w_, c_, l_.net, lines);
  if (c_.contours && c_.many_poles) contour_lines();
  if (c_.count() > 0 && c_.girdle && c_.all().girdle_defined) girdle();
  if (c_.count() > 0) means_and_cones();
  primitive();
  if (!l_.title.empty()) page_title();
  if (c_.rose_panel) write_rose_panel(w_, l_, c_.rose);
  if (l_.chart) write_friction_chart(w_, l_, c_.kinematics);
  if (c_.legend != LegendPlace::none) write_legend(w_, l_, c_.planes, c_.interactive);
  w_.end_line();  // </svg>
  w_.finish();
}

void Picture::head() {
  std::string title = c_.title;
  for (std::size_t k = 0; title.empty() && k < c_.files.size(); ++k) {
    if (k > 0) title += "; ";
    const InputFile& f = c_.files[k];
    title += f.title.empty() ? shown_file_name(f) : f.title;
  }
  const std::string width = number_text(l_.width);
  const std::string height = number_text(l_.height);
  // Inside the HTML page the SVG is an element of the page, without the
  // declaration of a document of its own.
  if (!c_.interactive) w_.declaration();
  w_.start("svg")
      .attribute("xmlns", "http://www.w3.org/2000/svg")
      .attribute("version", "1.1")
      .attribute("width", width + "mm")
      .attribute("height", height + "mm")
      .attribute("viewBox", "0 0 " + width + " " + height);
  if (c_.interactive) w_.attribute("data-notation", plane_notation_name(c_.notation));
  w_.newline();
  w_.start("title").text("Stereonet: " + title).end_line();
  const std::string lines =
      c_.lines > 0 ? " and " + group_digits(c_.lines) + (c_.lines == 1 ? " line" : " lines") : "";
  w_.start("desc")
      .text(std::string(c_.net == orient::Net::equal_area ? "Equal-area" : "Equal-angle") +
            (c_.upper ? " upper" : " lower") + "-hemisphere net of " + group_digits(c_.count()) +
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
void Picture::contour_lines() {
  contour_paths(true);
  write_contour_labels(w_, l_.net, c_.density);
}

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

// The great circles, one group a file (a record group with --group-by).
void Picture::great_circles(PlaneStore& planes) {
  w_.start("g").attribute("class", "planes").attribute("clip-path", "url(#net-clip)").newline();
  std::size_t open_look = kNoLook;
  planes.for_each([&](const Plane& p) {
    const std::size_t look = c_.look(p.file, p.group);
    if (look != open_look) {
      if (open_look != kNoLook) w_.end_line();
      open_look = look;
      w_.start("g").attribute("class", c_.look_class(look));
      look_data(w_, c_, look);
      w_.newline();
    }
    w_.start("path").attribute("class", "plane").attribute("data-record", p.record);
    plane_data(w_, c_, p, c_.by_group());
    w_.path("d", [&](PathData& d) { great_circle(d, p.strike, p.dip); }).end_line();
  });
  if (open_look != kNoLook) w_.end_line();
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
    if (c_.girdle || c_.all().shape == orient::Shape::girdle) girdle_axis_cone(c_.all());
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
  // The cone over the mean, on a white halo of its own, the mean's marker
  // small enough that a gap parts the two (mean_radius): the region shaped
  // like the data where there is one, else Fisher's circle.
  const orient::Point p = orient::project(c_.net, s.mean_pole);
  const orient::Cone95& region = s.mean_cone;
  const bool shaped = region.defined() && region.method != orient::ConeMethod::fisher &&
                      region.semi_major > 0.0 && region.semi_major < 90.0;
  const bool circle = !shaped && s.fisher && s.alpha95 > 0.0 && s.alpha95 < 90.0;
  // The gap is kept to the cone's nearest side: a region's semi-minor axis
  // (0 for poles on one great circle: then the centre alone is drawn).
  const double extent =
      shaped   ? std::max(cone_extent(c_.net, l_.net, s.mean_pole, region.semi_minor), 1e-9)
      : circle ? cone_extent(c_.net, l_.net, s.mean_pole, s.alpha95)
               : 0.0;
  auto data = [&](XmlWriter& m) { mean_data(m, c_, s); };
  write_mean(w_, set, l_.net.page_x(p), l_.net.page_y(p), mean_radius(extent, set_shape(set)),
             data);
  if (!shaped && !circle) return;
  for (const char* cls : {"cone-halo", "cone"}) {
    w_.start("path").attribute("class", cls);
    if (cls[4] == '\0') data(w_);
    w_.path("d", [&](PathData& d) {
        if (shaped) {
          region_outline(d, region);
        } else {
          append_cone(d, c_.net, l_.net, s.mean_pole, s.alpha95);
        }
      }).end_line();
  }
}

// A 95% region as an ellipse on the sphere, by the outline of a pole's region.
void Picture::region_outline(PathData& d, const orient::Cone95& cone) const {
  orient::PoleRegion region;
  region.pole = cone.axis;
  region.major_axis = cone.major_axis;
  region.minor_axis = cone.minor_axis;
  region.major = cone.semi_major;
  region.minor = cone.semi_minor;
  append_region_outline(d, c_.net, l_.net, region, outline_points(cone.semi_major));
}

void Picture::region_cone(const orient::Cone95& cone, const char* css_class) {
  w_.start("path")
      .attribute("class", css_class)
      .path("d", [&](PathData& d) { region_outline(d, cone); })
      .end_line();
}

// A girdle's axis (the fold axis) and its 95% region, where the group is a
// girdle or the girdle is asked for.
void Picture::girdle_axis_cone(const orient::AxialStatistics& s) {
  if (!s.girdle_defined || !s.girdle_cone.defined()) return;
  if (s.girdle_cone.semi_major <= 0.0 || s.girdle_cone.semi_major >= 90.0) return;
  region_cone(s.girdle_cone, "girdle-cone");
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

// The title across the page's top, each line centred.
void Picture::page_title() {
  w_.start("text")
      .attribute("class", "page-title")
      .attribute("x", l_.width / 2.0)
      .attribute("y", l_.title_y);
  if (l_.title.size() == 1) {
    w_.text(l_.title.front());
  } else {
    for (std::size_t k = 0; k < l_.title.size(); ++k) {
      w_.start("tspan")
          .attribute("x", l_.width / 2.0)
          .attribute("y", l_.title_y + kTitleLineHeight * static_cast<double>(k))
          .text(l_.title[k])
          .end();
    }
  }
  w_.end_line();
}

}  // namespace

void write_picture(XmlWriter& w, const Scene& content, PlaneStore& planes, LineStore& lines) {
  Picture(w, content).write(planes, lines);
}

PageSize page_size(const Scene& content) {
  const std::vector<std::string> caption =
      content.rose_panel ? rose_caption(content.rose) : std::vector<std::string>{};
  const PageLayout l = page_layout(page_content(content, caption));
  return {l.width, l.height};
}

}  // namespace kvx::plot
