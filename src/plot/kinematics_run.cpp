/*
 * Tests each plane against all faces as it arrives, then tests pairs of planes and gathers
 * everything into one report and scene. The index f means the same face in tests_, tallies_ and
 * the report's faces, and face 0 alone supplies the picture's marks. plane() adds to the tallies,
 * the kept poles and the pair sample; finish() turns these into face reports and calls count_sets
 * last. All planes must therefore have been passed in before finish() runs, and finish() is meant
 * to run once, as it appends to the report.
 */
#include "plot/kinematics_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "orient/attitude.h"
#include "orient/contours.h"
#include "plot/draw/scene.h"

namespace kvx::plot {

namespace {

using orient::KinematicMode;
using orient::Verdict;

// Goes into a table row where no probability is known, so that it cannot be taken for a real 0.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
// The tables are handed on in blocks of this size.
constexpr std::size_t kBlock = 1 << 16;

// A plane without a spread has no chance in between: critical counts as 1, every other verdict as
// 0.
double certain(Verdict v) { return v == Verdict::critical ? 1.0 : 0.0; }

// A probability in 250ths for the picture.
std::uint8_t in_250ths(double p) {
  // The clamp keeps the result within 0 to 250, which fits the byte; 0.333 gives 83.25, stored as
  // 83.
  return static_cast<std::uint8_t>(std::lround(std::clamp(p, 0.0, 1.0) * 250.0));
}

orient::ModeReport mode_report(const orient::ModeTally& tally, const orient::ExpectedCount* count) {
  orient::ModeReport r;
  r.tally = tally;
  if (count != nullptr) r.set_expected(*count);
  return r;
}

}  // namespace

orient::PoleSpread spread_of(const orient::PoleRegion& region) {
  // The semi-axes are turned into radians before the division: one of 4.896 degrees gives a
  // deviation of 2 degrees, about 0.0349 radians.
  return {region.pole, region.major_axis, region.minor_axis,
          orient::radians(region.major) / orient::kChi2Radius95,
          orient::radians(region.minor) / orient::kChi2Radius95};
}

KinematicsRun::KinematicsRun(const PlotOptions& options, Output* table)
    : options_(options), chances_(options.uncertainty), table_(table) {
  const KinematicOptions& k = options.kinematics;
  for (std::size_t f = 0; f < k.slopes.size(); ++f) tests_.emplace_back(k.settings(f));
  tallies_.resize(tests_.size());
  columns_ = {tests_.size() > 1, chances_};
  if (table_ != nullptr) rows_ = kinematic_table_header(columns_);
  orient::KinematicsReport& r = scene_.report;
  r.modes = k.analysed();
  r.chances = chances_;
  scene_.friction_curve = k.friction_curve;
  scene_.by_chance = chances_;
}

void KinematicsRun::plane(std::int32_t file, std::int64_t record, double strike, double dip,
                          const orient::PoleRegion* region, std::span<const orient::Vec3> draws,
                          Plane& plane) {
  const orient::Vec3 pole = orient::pole_of_plane(strike, dip);
  orient::PairPlane pair;
  pair.pole = pole;
  pair.file = file;
  pair.record = record;
  const bool spread = region != nullptr && region->method != orient::RegionMethod::unsolved;
  if (spread && region->has_figures()) {
    pair.spread_known = true;
    pair.spread = spread_of(*region);
  }
  const bool known = chances_ && spread;
  // Under --uncertainty a plane with no solved region is still tested; it is counted here because
  // its verdicts enter the expected numbers as 0 or 1.
  if (chances_ && !known) ++scene_.report.certain;
  ++scene_.report.planes;
  const std::string_view name = options_.inputs.at(static_cast<std::size_t>(file));
  for (std::size_t f = 0; f < tests_.size(); ++f) {
    const orient::SlopeTests& tests = tests_[f];
    const orient::PlaneVerdicts v = tests.plane(pole);
    PlaneTallies& t = tallies_[f];
    t.planar.add(v.planar);
    t.flexural.add(v.flexural);
    t.base.add(v.base);
    // One limit per mode places the plane on a whole range of the friction curve at once: planar
    // and flexural up to their limit, base from its limit on.
    const orient::SlopeTests::FrictionLimits limits = tests.friction_limits(pole);
    t.planar_curve.add_up_to(limits.planar);
    t.flexural_curve.add_up_to(limits.flexural);
    t.base_curve.add_from(limits.base);
    // The verdicts are the starting values, replaced only when the spread is known. Planes with
    // chances 0.3 and 0.6 and a certain critical one thus contribute 1.9 to the expected number.
    orient::PlaneChances p{certain(v.planar), certain(v.flexural), certain(v.base)};
    if (known) {
      // Simulated poles take precedence; the spread of the region serves only when there are none.
      p = draws.empty() ? orient::plane_chances(tests, spread_of(*region))
                        : orient::plane_chances(tests, draws);
    }
    if (chances_) {
      t.planar_expected.add(p.planar);
      t.flexural_expected.add(p.flexural);
      t.base_expected.add(p.base);
    }
    // One entry is pushed per face, in face order, and the pole once after the loop, so both lists
    // stay exactly tests_.size() times as long as kept_. count_sets relies on this for its
    // indexing.
    if (kept_all_) kept_chances_.push_back(p);
    if (kept_all_) kept_verdicts_.push_back(v);
    if (table_ != nullptr) {
      rows_ +=
          kinematic_table_row(columns_, name, record, strike + 90.0, dip, tests.settings().face, v,
                              known ? p.planar : kUnknown, known ? p.flexural : kUnknown);
    }
    // The table and tallies above cover every face, but a Plane has room for the marks of one, the
    // first.
    if (f != 0) continue;
    // Each mode has its own flag, so a plane critical in several modes keeps them all.
    plane.kinematic =
        static_cast<std::uint8_t>((v.planar == Verdict::critical ? kPlanarCritical : 0) |
                                  (v.flexural == Verdict::critical ? kFlexuralCritical : 0) |
                                  (v.base == Verdict::critical ? kBaseCritical : 0));
    if (known) {
      plane.chance[0] = in_250ths(p.planar);
      plane.chance[1] = in_250ths(p.flexural);
      plane.chance[2] = in_250ths(p.base);
    }
  }
  if (kept_all_) {
    kept_.push_back(pole);
    // Past the capacity the three lists are given up together and kept_all_ stays false for the
    // rest of the run. Swapping with an empty vector releases the memory, which clear() would not
    // do.
    if (kept_.size() > orient::PoleSample::exact_capacity) {
      kept_all_ = false;
      std::vector<orient::Vec3>().swap(kept_);
      std::vector<orient::PlaneVerdicts>().swap(kept_verdicts_);
      std::vector<orient::PlaneChances>().swap(kept_chances_);
    }
  }
  // The pair sample takes a plane once, whatever the number of faces, and only when a mode that
  // needs lines was asked for.
  if (scene_.report.any_lines()) pairs_.add(pair);
  if (table_ != nullptr && rows_.size() >= kBlock) {
    table_->write(rows_);
    rows_.clear();
  }
}

void KinematicsRun::finish_table() {
  if (table_ == nullptr) return;
  // With no plane read, rows_ still holds the header, so the table is never left without one.
  table_->write(rows_);
  std::string().swap(rows_);
}

void KinematicsRun::count_sets(const orient::PoleSets& sets, const orient::PoleSample& sample) {
  const std::size_t n = sets.size();
  orient::KinematicsReport& r = scene_.report;
  r.sets_exact = kept_all_;
  r.set_chances = kept_all_ && chances_;
  struct SetCounts {
    orient::ModeTally planar, flexural, base;
    orient::ExpectedCount planar_expected, flexural_expected, base_expected;
  };
  std::vector<std::vector<SetCounts>> counts(tests_.size(), std::vector<SetCounts>(n));
  const std::size_t faces = tests_.size();
  if (kept_all_) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
      // The pole is assigned in the form the sample keeps, so that one near a border falls in the
      // set it had when the sets were found. Its verdicts remain those of the full pole.
      const int set = sets.assign(orient::PoleSample::as_kept(kept_[i]));
      if (set < 0) continue;
      for (std::size_t f = 0; f < faces; ++f) {
        SetCounts& c = counts[f][static_cast<std::size_t>(set)];
        // Entries lie plane by plane, then face by face: with 3 faces, plane 2 at face 1 is entry
        // 2 * 3 + 1 = 7.
        const orient::PlaneVerdicts& v = kept_verdicts_[i * faces + f];
        const orient::PlaneChances& p = kept_chances_[i * faces + f];
        c.planar.add(v.planar);
        c.flexural.add(v.flexural);
        c.base.add(v.base);
        c.planar_expected.add(p.planar);
        c.flexural_expected.add(p.flexural);
        c.base_expected.add(p.base);
      }
    }
  } else {
    // The cells of the sample, each at its centre, as the sets saw them.
    sample.for_each_point([&](const orient::Vec3& v, const orient::PointTally& tally) {
      const int set = sets.assign(v);
      if (set < 0) return;
      // The verdict at the centre stands for all planes of the cell, so it is added with their
      // number, rounded to a whole one.
      const auto count = static_cast<std::int64_t>(std::llround(tally.count));
      // The set is found from the point as given, but the tests get it turned so that its d is not
      // negative.
      const orient::Vec3 pole = v.d < 0.0 ? -v : v;
      for (std::size_t f = 0; f < faces; ++f) {
        SetCounts& c = counts[f][static_cast<std::size_t>(set)];
        const orient::PlaneVerdicts verdicts = tests_[f].plane(pole);
        c.planar.add(verdicts.planar, count);
        c.flexural.add(verdicts.flexural, count);
        c.base.add(verdicts.base, count);
      }
    });
  }
  for (std::size_t f = 0; f < faces; ++f) {
    for (SetCounts& c : counts[f]) {
      // Probabilities are not summed for cells, so with them the reports get no expected numbers.
      const bool e = r.set_chances;
      r.faces[f].sets.push_back({mode_report(c.planar, e ? &c.planar_expected : nullptr),
                                 mode_report(c.flexural, e ? &c.flexural_expected : nullptr),
                                 mode_report(c.base, e ? &c.base_expected : nullptr)});
    }
  }
}

void KinematicsRun::finish(const std::optional<orient::PoleSets>& sets,
                           const orient::PoleSample& sample, Output* wedge_table, bool draw_density,
                           orient::Net net, int cells) {
  orient::KinematicsReport& r = scene_.report;
  scene_.shown = true;
  const int set_count = sets ? static_cast<int>(sets->size()) : 0;
  std::vector<orient::PairPlane>& planes = pairs_.planes();
  // The sets must be on the planes before test_pairs, which counts its findings by pair of sets.
  if (sets) {
    for (orient::PairPlane& p : planes) p.set = sets->assign(orient::PoleSample::as_kept(p.pole));
  }
  r.pair_planes = static_cast<std::int64_t>(planes.size());
  r.sampled = pairs_.sampled();
  const bool lines = r.any_lines();
  const bool wedge_asked = r.asked(KinematicMode::wedge);
  const bool direct_asked = r.asked(KinematicMode::direct_toppling);
  std::string rows;
  if (wedge_table != nullptr) rows = wedge_table_header(columns_);
  orient::LineDensity density;
  // No line mode asked: no pair is tested.
  // The probabilities of the pairs, most of the run's time under
  // --uncertainty, on up to four threads.
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  const orient::IntersectionRun run =
      !lines ? orient::IntersectionRun{}
             : orient::test_pairs(
                   planes, tests_, set_count, chances_, draw_density && lines ? &density : nullptr,
                   [&](const orient::PairFinding& found) {
                     // A mode that was not asked for is masked to none, so a pair found only
                     // through it leaves neither a row nor a mark.
                     const Verdict wedge = wedge_asked ? found.wedge : Verdict::none;
                     const Verdict direct = direct_asked ? found.direct : Verdict::none;
                     if (wedge == Verdict::none && direct == Verdict::none) return;
                     const orient::PairPlane& a = planes[found.a];
                     const orient::PairPlane& b = planes[found.b];
                     if (wedge_table != nullptr) {
                       append_wedge_row(
                           rows, columns_, options_.inputs.at(static_cast<std::size_t>(a.file)),
                           a.record, options_.inputs.at(static_cast<std::size_t>(b.file)), b.record,
                           found.line, tests_[found.face].settings().face, wedge, direct,
                           found.chances_known ? found.chances.wedge : kUnknown);
                       if (rows.size() >= kBlock) {
                         wedge_table->write(rows);
                         rows.clear();
                       }
                     }
                     if (found.face != 0) return;
                     if (wedge != Verdict::critical && direct != Verdict::critical) return;
                     ++scene_.critical_lines;
                     // The count goes on past the limit while the marks are dropped. As it never
                     // falls back, each later line returns here too: the scene holds either every
                     // critical line or no marks at all.
                     if (scene_.critical_lines > static_cast<std::int64_t>(kMaxIntersectionMarks)) {
                       scene_.marks.clear();
                       return;
                     }
                     IntersectionMark mark{found.line, wedge == Verdict::critical,
                                           direct == Verdict::critical};
                     if (found.chances_known) {
                       mark.p_wedge = static_cast<float>(found.chances.wedge);
                       mark.p_direct = static_cast<float>(found.chances.direct);
                     }
                     scene_.marks.push_back(mark);
                   },
                   threads);
  if (wedge_table != nullptr && !rows.empty()) wedge_table->write(rows);
  r.pairs = run.tested;
  r.parallel = run.parallel;
  const orient::FaceIntersections none;
  for (std::size_t f = 0; f < tests_.size(); ++f) {
    const PlaneTallies& t = tallies_[f];
    // Without a line mode run is a default object, so its faces are not indexed and an empty set
    // of counts takes their place.
    const orient::FaceIntersections& lines_of = lines ? run.faces[f] : none;
    orient::FaceReport face;
    face.settings = tests_[f].settings();
    face.planar = mode_report(t.planar, chances_ ? &t.planar_expected : nullptr);
    face.flexural = mode_report(t.flexural, chances_ ? &t.flexural_expected : nullptr);
    face.base = mode_report(t.base, chances_ ? &t.base_expected : nullptr);
    face.wedge = mode_report(lines_of.wedge, chances_ ? &lines_of.wedge_expected : nullptr);
    face.direct = mode_report(lines_of.direct, chances_ ? &lines_of.direct_expected : nullptr);
    face.planar_curve = t.planar_curve.counts();
    face.flexural_curve = t.flexural_curve.counts();
    face.base_curve = t.base_curve.counts();
    face.wedge_curve = lines_of.wedge_curve.counts();
    const auto groups = static_cast<std::size_t>(set_count) + 1;
    for (int a = 0; a < set_count; ++a) {
      // Starting b at a reports each pair of sets once, a set with itself included: 3 sets give 6
      // pairs. The rows of the flat table are one longer than the number of sets, so pair (1, 2)
      // is at 1 * 4 + 2 = 6.
      for (int b = a; b < set_count; ++b) {
        const std::size_t k = static_cast<std::size_t>(a) * groups + static_cast<std::size_t>(b);
        if (!lines) continue;
        face.set_pairs.push_back({a, b, mode_report(lines_of.set_wedge[k], nullptr),
                                  mode_report(lines_of.set_direct[k], nullptr)});
      }
    }
    r.faces.push_back(std::move(face));
  }
  // This has to follow the loop above, for count_sets appends to the face reports pushed there.
  if (sets) count_sets(*sets, sample);
  // With no line counted there is no density to contour, and the scene keeps its defaults.
  if (draw_density && lines && density.count() > 0) {
    const orient::DensityGrid grid = density.grid(net, cells);
    scene_.density_maximum = grid.maximum;
    const double step = orient::percent_step(grid.maximum, 6);
    scene_.density_step = step;
    scene_.density =
        drawn_bands(orient::contour_bands(grid, orient::stepped_levels(step, step, grid.maximum)));
  }
}

}  // namespace kvx::plot
