#include "stereonet/picture.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "blocks/version.h"
#include "stereonet/layout.h"
#include "stereonet/legend.h"
#include "stereonet/marks.h"
#include "stereonet/picture_panels.h"
#include "stereonet/region_path.h"
#include "textio/write_fully.h"

namespace kvx::stereonet {

namespace {

// Colours of the files (readable for the common colour-vision deficiencies).
constexpr std::string_view kFileColours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                             "#e69f00", "#56b4e9", "#000000"};
// Colours of the sets (indigo, teal, purple, olive, green, sky, wine, brown,
// grey): none of the files' colours, none of the yellows and reds of the
// density bands, the first three told apart in lightness as well as hue
// (and every pole has a white rim); each set has its marker shape besides,
// so the sets read in grey print and for the common colour-vision
// deficiencies.
constexpr std::string_view kSetColours[] = {"#332288", "#44aa99", "#aa4499", "#6b6b00", "#117733",
                                            "#88ccee", "#882255", "#5c3c1c", "#999999"};
static_assert(std::size(kSetColours) == static_cast<std::size_t>(kMaxSets));

constexpr std::string_view kStyle =
    "svg { font-family: 'DejaVu Sans', 'Helvetica Neue', Helvetica, Arial, sans-serif; }\n"
    ".background { fill: #ffffff; }\n"
    ".net-face { fill: #ffffff; }\n"
    ".primitive { fill: none; stroke: #000000; stroke-width: 0.4; }\n"
    ".tick { stroke: #000000; stroke-width: 0.3; }\n"
    ".cardinal { font-size: 4.6px; font-weight: bold; text-anchor: middle; fill: #000000; }\n"
    ".grid path { fill: none; stroke: #9a9a9a; stroke-width: 0.12; }\n"
    ".plane { fill: none; stroke-width: 0.2; stroke-opacity: 0.6; }\n"
    ".pole { stroke: #ffffff; stroke-width: 0.12; }\n"
    ".uncertainty { fill: none; stroke-width: 0.2; stroke-opacity: 0.8; }\n"
    ".contours path { stroke: none; }\n"
    ".contours .edge { fill: none; stroke: #7f0000; stroke-width: 0.1; stroke-opacity: 0.35; }\n"
    ".mean { fill: #ffffff; stroke: #000000; stroke-width: 0.45; }\n"
    ".mean-centre { fill: #000000; }\n"
    ".cone { fill: none; stroke: #000000; stroke-width: 0.35; }\n"
    ".mean-plane { fill: none; stroke: #000000; stroke-width: 0.5; stroke-dasharray: 2 1; }\n"
    ".unassigned .pole { fill: #b0b0b0; }\n"
    ".girdle { fill: none; stroke: #000000; stroke-width: 0.5; stroke-dasharray: 2.2 1.4; }\n"
    ".rose .petal { fill: #8d99ae; stroke: #2b2d42; stroke-width: 0.25; }\n"
    ".rose .ring { fill: none; stroke: #9a9a9a; stroke-width: 0.15; }\n"
    ".rose .frame { fill: none; stroke: #000000; stroke-width: 0.4; }\n"
    ".legend text, .caption { font-size: 3.2px; fill: #000000; }\n"
    ".legend .heading { font-weight: bold; }\n"
    ".legend .swatch { stroke: #000000; stroke-width: 0.15; }\n";

constexpr double kPoleRadius = 0.7;
constexpr double kMeanRadius = 1.3;      // of the circle of the mean marker's area
constexpr double kLineMarkerSize = 1.1;  // half the span of a line's cross
constexpr int kCurvePieces = 12;

// A colour between the anchors of the density scale, t from 0 to 1.
std::string band_colour(double t) {
  static constexpr std::array<std::array<double, 3>, 5> kAnchors = {
      {{255, 247, 188}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}}};
  const double x = std::clamp(t, 0.0, 1.0) * (kAnchors.size() - 1);
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(x), kAnchors.size() - 2);
  const double u = x - static_cast<double>(k);
  char text[8];
  int c[3];
  for (std::size_t m = 0; m < 3; ++m) {
    c[m] = static_cast<int>(std::lround(kAnchors[k][m] * (1 - u) + kAnchors[k + 1][m] * u));
  }
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

std::string numbered(std::string_view prefix, std::size_t n) {
  return std::string(prefix) + std::to_string(n);
}

class Picture {
 public:
  Picture(XmlWriter& w, const PlotContent& content)
      : w_(w),
        c_(content),
        legend_(legend_entries(content)),
        l_(page_layout(content.rose_panel, legend_)) {}

  void write(PlaneStore& planes, LineStore& lines);

 private:
  void head();
  void style();
  void contours();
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
  void mean_and_cone(const AxialStatistics& s, int set);
  void primitive();
  void great_circle(PathData& d, double strike, double dip) const;

  XmlWriter& w_;
  const PlotContent& c_;
  std::vector<LegendEntry> legend_;
  Layout l_;
};

void Picture::write(PlaneStore& planes, LineStore& lines) {
  head();
  if (c_.contours) contours();
  if (c_.grid) net_grid();
  if (c_.count() > 0 && (c_.planes || c_.poles)) planes_and_poles(planes);
  if (c_.count() > 0 && c_.regions_drawn) regions(planes);
  if (c_.line_markers) write_line_markers(w_, c_.net, l_.net, kLineMarkerSize, lines);
  if (c_.count() > 0 && c_.girdle && c_.all().girdle_defined) girdle();
  if (c_.count() > 0) means_and_cones();
  primitive();
  if (c_.rose_panel) write_rose_panel(w_, l_.rose, c_.rose);
  write_legend(w_, l_, legend_);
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
      .text(std::string(c_.net == Net::equal_area ? "Equal-area" : "Equal-angle") +
            " lower-hemisphere net of " + group_digits(c_.count()) + " planes" + lines +
            ", drawn by korvanplot " + std::string(program_version))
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
  std::string sheet(kStyle);
  for (std::size_t k = 0; k < c_.files.size(); ++k) {
    const std::string colour(kFileColours[k % std::size(kFileColours)]);
    const std::string n = std::to_string(k + 1);
    sheet += ".file-" + n + " .plane { stroke: " + colour + "; }\n";
    sheet += ".file-" + n + " .pole, .legend .file-" + n + " { fill: " + colour + "; }\n";
    if (c_.regions_drawn) {
      sheet += ".file-" + n + " .uncertainty, .file-" + n + " .pole.hollow { stroke: " + colour +
               "; }\n";
    }
    if (c_.lines > 0) sheet += ".file-" + n + " .line { fill: " + colour + "; }\n";
  }
  if (c_.lines > 0) {
    sheet += ".line { stroke: #ffffff; stroke-width: 0.12; }\n";
    sheet += ".legend .line { fill: #000000; }\n";
  }
  for (std::size_t k = 0; c_.sets && k < c_.sets->size(); ++k) {
    const std::string colour(kSetColours[k % std::size(kSetColours)]);
    const std::string n = ".set-" + std::to_string(k + 1);
    sheet += n + " .pole, " + n + " .mean-centre { fill: " + colour + "; }\n";
    sheet += n + " .mean, " + n + " .cone, " + n + " .mean-plane { stroke: " + colour + "; }\n";
    if (c_.regions_drawn) sheet += n + " .pole.hollow { stroke: " + colour + "; }\n";
  }
  if (c_.regions_drawn) sheet += ".poles .pole.hollow { fill: #ffffff; stroke-width: 0.3; }\n";
  const int bands = static_cast<int>(c_.density.bands.size());
  for (int k = 1; k <= bands; ++k) {
    const std::string colour = band_colour(bands == 1 ? 0.35 : (k - 1.0) / (bands - 1.0));
    sheet += ".band-" + std::to_string(k) + " { fill: " + colour + "; }\n";
  }
  w_.start("style").newline().text(sheet, TextKind::sheet).end_line();
}

// Each band is the region where the density reaches its level, the higher
// ones drawn over the lower.
void Picture::contours() {
  w_.start("g")
      .attribute("class", "contours")
      .attribute("data-step", c_.density.step)
      .attribute("clip-path", "url(#net-clip)")
      .newline();
  const std::vector<ContourBand>& bands = c_.density.bands;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    w_.start("path")
        .attribute("class", numbered("band band-", k + 1))
        .attribute("data-sigma", bands[k].level)
        .attribute("fill-rule", "evenodd")
        .path("d",
              [&](PathData& d) {
                // Each ring "M x y l dx dy ... z"; the "l" only before a
                // first step, so a ring that rounds to one point (none
                // does: drawn_bands) would still be valid path data.
                for (const std::vector<Point>& ring : bands[k].rings) {
                  bool first = true;
                  bool moved = false;
                  for (const Point& p : ring) {
                    const Point page{l_.net.page_x(p), l_.net.page_y(p)};
                    if (first) {
                      d.start(page);
                      first = false;
                    } else if (!d.at_current(page)) {
                      if (!moved) d.command('l');
                      moved = true;
                      d.to(page);
                    }
                  }
                  d.close_ring();
                }
              })
        .end_line();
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
      const Vec3 a = line_direction(axis, 0.0);
      const Vec3 across = line_direction(axis + 90.0, 0.0);
      const double c = std::cos(radians(cone));
      const double s = std::sin(radians(cone));
      auto small_circle = [&](double t) {
        const double u = radians(t);
        return Vec3{c * a.e + s * (std::cos(u) * across.e), c * a.n + s * (std::cos(u) * across.n),
                    s * std::sin(u)};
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
      d, c_.net, l_.net, [&](double t) { return great_circle_direction(strike, dip, t); }, 0.0,
      180.0, kCurvePieces);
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
    planes.for_each([&](const Plane& p) {
      if (p.file != open_file) {
        if (open_file >= 0) w_.end_line();
        open_file = p.file;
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
        const Point q = project(c_.net, pole_of_plane(p.strike, p.dip));
        w_.start("circle")
            .attribute("class", hollow(p) ? "pole hollow" : "pole")
            .attribute("data-record", p.record)
            .attribute("cx", l_.net.page_x(q))
            .attribute("cy", l_.net.page_y(q))
            .attribute("r", kPoleRadius)
            .end_line();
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
    const PoleRegion region = plane_region(p);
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
  const PoleSets& sets = *c_.sets;
  w_.start("g").attribute("class", "poles").attribute("clip-path", "url(#net-clip)").newline();
  for (int set = 0; set <= static_cast<int>(sets.size()); ++set) {
    const bool unassigned = set == static_cast<int>(sets.size());
    if (unassigned && sets.method != PoleSets::Method::windows) break;
    w_.start("g");
    if (unassigned) {
      w_.attribute("class", "unassigned");
    } else {
      w_.attribute("class", numbered("set-", static_cast<std::size_t>(set) + 1))
          .attribute("data-set", sets.names[static_cast<std::size_t>(set)]);
    }
    w_.newline();
    planes.for_each([&](const Plane& p) {
      const Vec3 pole = pole_of_plane(p.strike, p.dip);
      if (sets.assign(PoleSample::as_kept(pole)) != (unassigned ? -1 : set)) return;
      const Point q = project(c_.net, pole);
      write_pole(w_, unassigned ? 0 : set + 1, l_.net.page_x(q), l_.net.page_y(q), kPoleRadius,
                 p.record, hollow(p));
    });
    w_.end_line();
  }
  w_.end_line();
}

void Picture::girdle() {
  const StrikeDip sd = axis_plane(c_.all().girdle_axis);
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
  const PoleSets& sets = *c_.sets;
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
void Picture::mean_and_cone(const AxialStatistics& s, int set) {
  if (s.count == 0 || s.shape != Shape::cluster) return;
  if (set > 0) {
    const StrikeDip sd = axis_plane(s.mean_pole);
    w_.start("path")
        .attribute("class", "mean-plane")
        .path("d", [&](PathData& d) { great_circle(d, sd.strike, sd.dip); })
        .end_line();
  }
  // The cone over the mean: a cone smaller than the marker shows inside it.
  const Point p = project(c_.net, s.mean_pole);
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
  write_circle_with_ticks(w_, f, "primitive", 3.0, 1.8);
  const double gap = f.radius + 4.8;
  const double lift = 4.6 * 0.35;  // half the height of a capital
  const struct {
    double x, y;
    const char* name;
  } labels[] = {{f.cx, f.cy - gap + lift, "N"},
                {f.cx + gap + 0.6, f.cy + lift, "E"},
                {f.cx, f.cy + gap + lift, "S"},
                {f.cx - gap - 0.6, f.cy + lift, "W"}};
  w_.start("g").attribute("class", "cardinal");
  for (const auto& label : labels) {
    w_.start("text").attribute("x", label.x).attribute("y", label.y).text(label.name).end();
  }
  w_.end_line();
}

}  // namespace

void write_picture(XmlWriter& w, const PlotContent& content, PlaneStore& planes, LineStore& lines) {
  Picture(w, content).write(planes, lines);
}

}  // namespace kvx::stereonet
