#include "plot/draw/pole_layers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/draw/file_style.h"
#include "plot/draw/mark_data.h"
#include "plot/draw/marker_paths.h"
#include "plot/draw/marks.h"
#include "plot/draw/picture_style.h"
#include "plot/draw/region_path.h"

namespace kvx::plot {

namespace {

std::string numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

constexpr std::size_t kNoLook = static_cast<std::size_t>(-1);  // before the first record

// A pole drawn hollow: its region is wider than --max-cone, or not computed.
bool hollow(const Scene& c, const Plane& p) {
  return c.regions_drawn && (p.mark == RegionMark::hollow || p.mark == RegionMark::wide);
}

// The halos of a layer's groups, gathered before the markers are written
// over them: one path a group, or one a kHaloMarkers markers, so that no
// path's data grows past what the renderer's XML parser reads in one
// attribute (10 MB: 400,000 lines' halos in one path were refused).
class Halos {
 public:
  static constexpr int kHaloMarkers = 20000;

  void add(std::size_t group, MarkerShape shape, double x, double y, double r) {
    PathData d(next(group));
    append_marker(d, shape, x, y, r);
  }
  void add_plus(std::size_t group, double x, double y, double half_span) {
    PathData d(next(group));
    append_line_marker(d, x, y, half_span);
  }
  // <path class="halo NAME"> of group k, once, when it has markers.
  void write(XmlWriter& w, std::size_t k, const std::string& name) {
    if (k >= paths_.size()) return;
    for (std::string& d : paths_[k]) {
      if (!d.empty())
        w.start("path").attribute("class", "halo " + name).attribute("d", d).end_line();
    }
    paths_[k].clear();
  }

 private:
  std::string& next(std::size_t group) {
    if (paths_.size() <= group) {
      paths_.resize(group + 1);
      counts_.resize(group + 1, 0);
    }
    if (counts_[group]++ % kHaloMarkers == 0) paths_[group].emplace_back();
    return paths_[group].back();
  }

  std::vector<std::vector<std::string>> paths_;
  std::vector<int> counts_;
};

struct PolePoint {
  double x = 0.0;
  double y = 0.0;
};

PolePoint pole_point(const Scene& c, const Frame& f, const Plane& p) {
  const orient::Point q = orient::project(c.net, orient::pole_of_plane(p.strike, p.dip));
  return {f.page_x(q), f.page_y(q)};
}

// The poles of one group as they are written: an element each; or, for the
// renderer, when there are many (Scene::merged_markers), the filled ones as
// paths of many (marker_paths.h) and the hollow ones as elements in the
// net's clip after them.
class GroupPoles {
 public:
  GroupPoles(XmlWriter& w, const Scene& c, const Frame& f, double r)
      : w_(w), c_(c), r_(r), merged_(w, f, r) {}
  bool merging() const { return c_.many_poles && c_.merged_markers; }
  void shape(MarkerShape shape) {
    flush();
    shape_ = shape;
    merged_.shape(shape);
  }
  // The pole of p at (x, y) on the page; more: its data (an element's).
  void add(const Plane& p, const PolePoint& at, const MoreAttributes& more) {
    const bool hollow_pole = hollow(c_, p);
    if (!merging()) {
      write_marker(w_, shape_, hollow_pole ? "pole hollow" : "pole", at.x, at.y, r_, p.record,
                   more);
    } else if (hollow_pole) {
      hollow_.push_back({at, p.record});
    } else {
      merged_.add(at.x, at.y);
    }
  }
  void flush() {
    if (!merging()) return;
    merged_.flush(hollow_.empty() ? std::function<void()>{} : [&] {
      for (const Hollow& h : hollow_) {
        write_marker(w_, shape_, "pole hollow", h.at.x, h.at.y, r_, h.record);
      }
    });
    hollow_.clear();
  }

 private:
  struct Hollow {
    PolePoint at;
    std::int64_t record;
  };
  XmlWriter& w_;
  const Scene& c_;
  double r_;
  MarkerShape shape_ = MarkerShape::circle;
  MarkerPaths merged_;
  std::vector<Hollow> hollow_;
};

// The poles one group a look (a file, or a record group), each look's over
// its halo.
void poles_of_looks(XmlWriter& w, const Scene& c, const Frame& f, PlaneStore& planes, double r) {
  Halos halos;
  if (!c.many_poles) {
    planes.for_each([&](const Plane& p) {
      const PolePoint at = pole_point(c, f, p);
      const std::size_t look = c.look(p.file, p.group);
      halos.add(look, file_style(look).shape, at.x, at.y, r);
    });
  }
  std::size_t open_look = kNoLook;
  GroupPoles poles(w, c, f, r);
  planes.for_each([&](const Plane& p) {
    const std::size_t look = c.look(p.file, p.group);
    if (look != open_look) {
      if (open_look != kNoLook) {
        poles.flush();
        w.end_line();
      }
      open_look = look;
      poles.shape(file_style(look).shape);
      halos.write(w, look, c.look_class(look));
      w.start("g").attribute("class", c.look_class(look));
      look_data(w, c, look);
      w.newline();
    }
    poles.add(p, pole_point(c, f, p), [&](XmlWriter& m) { plane_data(m, c, p, c.by_group()); });
  });
  poles.flush();
  if (open_look != kNoLook) w.end_line();
}

// The poles of each set in a group of its own, <g class="set-K"
// data-set="NAME">, then those in no set (<g class="unassigned">): each in its
// set's marker. A pole is put in its set as the sets saw it, to the binary32
// of the poles they were found from.
void poles_of_sets(XmlWriter& w, const Scene& c, const Frame& f, PlaneStore& planes, double r) {
  const orient::PoleSets& sets = *c.sets;
  // k-means puts every pole in a set; windows and the mixture leave some in
  // none.
  const bool some_unassigned = sets.method != orient::PoleSets::Method::kmeans;
  auto set_of = [&](const Plane& p) {
    return sets.assign(orient::PoleSample::as_kept(orient::pole_of_plane(p.strike, p.dip)));
  };
  Halos halos;
  if (!c.many_poles) {
    planes.for_each([&](const Plane& p) {
      const int set = set_of(p);
      if (set < 0 && !some_unassigned) return;
      const PolePoint at = pole_point(c, f, p);
      const std::size_t group = set < 0 ? sets.size() : static_cast<std::size_t>(set);
      halos.add(group, set < 0 ? MarkerShape::circle : set_shape(set + 1), at.x, at.y, r);
    });
  }
  for (int set = 0; set <= static_cast<int>(sets.size()); ++set) {
    const bool unassigned = set == static_cast<int>(sets.size());
    if (unassigned && !some_unassigned) break;
    halos.write(w, static_cast<std::size_t>(set),
                unassigned ? std::string("unassigned") : numbered("set-", set + 1));
    w.start("g");
    if (unassigned) {
      w.attribute("class", "unassigned");
    } else {
      w.attribute("class", numbered("set-", set + 1))
          .attribute("data-set", sets.names[static_cast<std::size_t>(set)]);
    }
    w.newline();
    GroupPoles poles(w, c, f, r);
    poles.shape(unassigned ? MarkerShape::circle : set_shape(set + 1));
    planes.for_each([&](const Plane& p) {
      if (set_of(p) != (unassigned ? -1 : set)) return;
      poles.add(p, pole_point(c, f, p), [&](XmlWriter& m) { plane_data(m, c, p, true); });
    });
    poles.flush();
    w.end_line();
  }
}

}  // namespace

void write_poles(XmlWriter& w, const Scene& c, const Frame& f, PlaneStore& planes) {
  w.start("g").attribute("class", "poles");
  // Merged, the poles near the primitive alone are in the net's clip.
  if (!(c.many_poles && c.merged_markers)) w.attribute("clip-path", "url(#net-clip)");
  w.newline();
  const double r = pole_radius(f.radius, c.count());
  if (c.sets) {
    poles_of_sets(w, c, f, planes, r);
  } else {
    poles_of_looks(w, c, f, planes, r);
  }
  w.end_line();
}

void write_regions(XmlWriter& w, const Scene& c, const Frame& f, PlaneStore& planes) {
  w.start("g").attribute("class", "regions").attribute("clip-path", "url(#net-clip)").newline();
  std::size_t open_look = kNoLook;
  planes.for_each([&](const Plane& p) {
    if (p.mark != RegionMark::region && p.mark != RegionMark::hollow) return;
    const std::size_t look = c.look(p.file, p.group);
    if (look != open_look) {
      if (open_look != kNoLook) w.end_line();
      open_look = look;
      w.start("g").attribute("class", c.look_class(look));
      look_data(w, c, look);
      w.newline();
    }
    const orient::PoleRegion region = plane_region(p);
    w.start("path").attribute("class", "uncertainty").attribute("data-record", p.record);
    plane_data(w, c, p, c.by_group());
    w.path("d", [&](PathData& d) {
       append_region_outline(d, c.net, f, region, outline_points(region.major));
     }).end_line();
  });
  if (open_look != kNoLook) w.end_line();
  w.end_line();
}

void write_lines(XmlWriter& w, const Scene& c, const Frame& f, LineStore& lines) {
  w.start("g").attribute("class", "lines").attribute("clip-path", "url(#net-clip)").newline();
  auto point = [&](const Line& line) {
    const orient::Point q = orient::project(c.net, orient::line_direction(line.trend, line.plunge));
    return PolePoint{f.page_x(q), f.page_y(q)};
  };
  Halos halos;
  lines.for_each([&](const Line& line) {
    const PolePoint at = point(line);
    halos.add_plus(c.look(line.file, line.group), at.x, at.y, kLineMarkerSize);
  });
  std::size_t open_look = kNoLook;
  lines.for_each([&](const Line& line) {
    const std::size_t look = c.look(line.file, line.group);
    if (look != open_look) {
      if (open_look != kNoLook) w.end_line();
      open_look = look;
      halos.write(w, look, c.look_class(look));
      w.start("g").attribute("class", c.look_class(look));
      look_data(w, c, look);
      w.newline();
    }
    const PolePoint at = point(line);
    w.start("path").attribute("class", "line").attribute("data-record", line.record);
    line_data(w, c, line, c.by_group());
    w.path("d", [&](PathData& d) {
       append_line_marker(d, at.x, at.y, kLineMarkerSize);
     }).end_line();
  });
  if (open_look != kNoLook) w.end_line();
  w.end_line();
}

}  // namespace kvx::plot
