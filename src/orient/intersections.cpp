#include "orient/intersections.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kvx::orient {

namespace {

// splitmix64: the reservoir's generator, written out so that a run gives
// the same sample with any standard library.
std::uint64_t next_random(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void PairSample::add(const PairPlane& plane) {
  const auto k = static_cast<std::int64_t>(kPairPlanes);
  ++seen_;
  if (seen_ <= k) {
    planes_.push_back(plane);
    return;
  }
  // Algorithm R: the n-th plane replaces a kept one with probability k / n.
  const auto j = static_cast<std::int64_t>(next_random(state_) % static_cast<std::uint64_t>(seen_));
  if (j < k) planes_[static_cast<std::size_t>(j)] = plane;
}

IntersectionRun test_pairs(const std::vector<PairPlane>& planes, std::span<const SlopeTests> faces,
                           int sets, bool chances, LineDensity* density,
                           const std::function<void(const PairFinding&)>& found, int threads) {
  IntersectionRun run;
  run.faces.resize(faces.size());
  const std::size_t groups = static_cast<std::size_t>(sets) + 1;
  for (FaceIntersections& f : run.faces) {
    if (sets > 0) {
      f.set_wedge.resize(groups * groups);
      f.set_direct.resize(groups * groups);
    }
  }
  // What each face's wedge test needs of each plane.
  std::vector<std::vector<FlankFacts>> flanks(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    flanks[f].reserve(planes.size());
    for (const PairPlane& p : planes) flanks[f].push_back(faces[f].flank(p.pole));
  }
  const double parallel = std::sin(radians(kParallelDegrees));
  const double parallel2 = parallel * parallel;
  auto group = [&](int set) {
    return set < 0 || set >= sets ? groups - 1 : static_cast<std::size_t>(set);
  };
  PairFinding finding;
  const std::size_t n = planes.size();
  const std::size_t face_count = faces.size();
  // The line of a pair (unit, lower hemisphere) and the cross product's
  // length; false for planes too close to have one.
  auto line_of = [&](std::size_t i, std::size_t j, Vec3& l, double& r) {
    const Vec3 u = cross(planes[i].pole, planes[j].pole);
    const double r2 = dot(u, u);
    if (r2 < parallel2) return false;
    r = std::sqrt(r2);
    const double s = u.d < 0.0 ? -1.0 / r : 1.0 / r;
    l = {u.e * s, u.n * s, u.d * s};
    return true;
  };
  auto spreads_of = [&](std::size_t i, std::size_t j) {
    return chances && planes[i].spread_known && planes[j].spread_known;
  };
  // With the probabilities and more than one thread, the probabilities of
  // a block of rows (the pairs of plane i with the planes after it) are
  // worked out by the threads first, each taking every threads-th row;
  // the rows are then walked in order, as without threads, so that the
  // counts, the sums and the findings come in the same order whatever the
  // threads.
  const std::size_t workers = chances ? std::max(1, threads) : 1;
  constexpr std::size_t kBlockRows = 32;
  std::vector<std::vector<LineChances>> worked(workers > 1 ? kBlockRows : 0);
  auto work_rows = [&](std::size_t i0, std::size_t i1, std::size_t first) {
    for (std::size_t i = i0 + first; i < i1; i += workers) {
      std::vector<LineChances>& row = worked[i - i0];
      row.assign((n - i - 1) * face_count, LineChances{});
      for (std::size_t j = i + 1; j < n; ++j) {
        Vec3 l;
        double r = 0.0;
        if (!spreads_of(i, j) || !line_of(i, j, l, r)) continue;
        for (std::size_t f = 0; f < face_count; ++f) {
          row[(j - i - 1) * face_count + f] =
              line_chances(faces[f], l, r, planes[i].spread, planes[j].spread);
        }
      }
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (workers > 1 && i % kBlockRows == 0) {
      const std::size_t i1 = std::min(n, i + kBlockRows);
      std::vector<std::thread> pool;
      for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work_rows, i, i1, t);
      work_rows(i, i1, 0);
      for (std::thread& t : pool) t.join();
    }
    for (std::size_t j = i + 1; j < n; ++j) {
      Vec3 l;
      double r = 0.0;
      if (!line_of(i, j, l, r)) {
        ++run.parallel;
        continue;
      }
      ++run.tested;
      if (density != nullptr) density->add(l);
      const bool spreads = spreads_of(i, j);
      std::size_t pair_group = 0;
      if (sets > 0) {
        const std::size_t ga = group(planes[i].set);
        const std::size_t gb = group(planes[j].set);
        pair_group = ga <= gb ? ga * groups + gb : gb * groups + ga;
      }
      for (std::size_t f = 0; f < faces.size(); ++f) {
        FaceIntersections& out = run.faces[f];
        double limit = 0.0;
        const Verdict wedge = faces[f].wedge(l, flanks[f][i], flanks[f][j], &limit);
        const Verdict direct = faces[f].direct_toppling(l);
        out.wedge.add(wedge);
        out.direct.add(direct);
        out.wedge_curve.add_up_to(limit);
        if (sets > 0) {
          out.set_wedge[pair_group].add(wedge);
          out.set_direct[pair_group].add(direct);
        }
        LineChances p{wedge == Verdict::critical ? 1.0 : 0.0,
                      direct == Verdict::critical ? 1.0 : 0.0};
        if (spreads) {
          p = workers > 1 ? worked[i % kBlockRows][(j - i - 1) * face_count + f]
                          : line_chances(faces[f], l, r, planes[i].spread, planes[j].spread);
        }
        if (chances) {
          out.wedge_expected.add(p.wedge);
          out.direct_expected.add(p.direct);
        }
        if (found && (wedge != Verdict::none || direct != Verdict::none)) {
          finding = {i, j, f, l, wedge, direct, spreads, p};
          found(finding);
        }
      }
    }
  }
  return run;
}

}  // namespace kvx::orient
