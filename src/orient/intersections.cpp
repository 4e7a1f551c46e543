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
  // What one pair gives one face; its line.
  struct FaceResult {
    Verdict wedge = Verdict::none;
    Verdict direct = Verdict::none;
    double limit = 0.0;  // the wedge's friction limit
    LineChances p;
  };
  struct LineResult {
    bool has_line = false;
    Vec3 l;
  };
  auto compute = [&](std::size_t i, std::size_t j, LineResult& line, FaceResult* result) {
    double r = 0.0;
    line.has_line = line_of(i, j, line.l, r);
    if (!line.has_line) return;
    const bool spreads = spreads_of(i, j);
    for (std::size_t f = 0; f < face_count; ++f) {
      FaceResult& out = result[f];
      out.wedge = faces[f].wedge(line.l, flanks[f][i], flanks[f][j], &out.limit);
      out.direct = faces[f].direct_toppling(line.l);
      out.p = {out.wedge == Verdict::critical ? 1.0 : 0.0,
               out.direct == Verdict::critical ? 1.0 : 0.0};
      if (spreads) out.p = line_chances(faces[f], line.l, r, planes[i].spread, planes[j].spread);
    }
  };
  // The counts, sums and findings of one pair, in the pairs' order.
  auto gather = [&](std::size_t i, std::size_t j, const LineResult& line,
                    const FaceResult* result) {
    if (!line.has_line) {
      ++run.parallel;
      return;
    }
    ++run.tested;
    if (density != nullptr) density->add(line.l);
    std::size_t pair_group = 0;
    if (sets > 0) {
      const std::size_t ga = group(planes[i].set);
      const std::size_t gb = group(planes[j].set);
      pair_group = ga <= gb ? ga * groups + gb : gb * groups + ga;
    }
    for (std::size_t f = 0; f < face_count; ++f) {
      const FaceResult& r = result[f];
      FaceIntersections& out = run.faces[f];
      out.wedge.add(r.wedge);
      out.direct.add(r.direct);
      out.wedge_curve.add_up_to(r.limit);
      if (sets > 0) {
        out.set_wedge[pair_group].add(r.wedge);
        out.set_direct[pair_group].add(r.direct);
      }
      if (chances) {
        out.wedge_expected.add(r.p.wedge);
        out.direct_expected.add(r.p.direct);
      }
      if (found && (r.wedge != Verdict::none || r.direct != Verdict::none)) {
        finding = {i, j, f, line.l, r.wedge, r.direct, spreads_of(i, j), r.p};
        found(finding);
      }
    }
  };
  // On one thread each pair is worked out and gathered in turn. On more,
  // a block of rows (the pairs of plane i with the planes after it) is
  // worked out by the threads first, each taking every threads-th row, and
  // then gathered in order, so that the counts, the sums and the findings
  // come in the same order whatever the threads.
  const std::size_t workers = static_cast<std::size_t>(std::max(1, threads));
  if (workers == 1) {
    LineResult line;
    std::vector<FaceResult> result(face_count);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        compute(i, j, line, result.data());
        gather(i, j, line, result.data());
      }
    }
    return run;
  }
  constexpr std::size_t kBlockRows = 32;
  std::vector<std::vector<LineResult>> lines(kBlockRows);
  std::vector<std::vector<FaceResult>> results(kBlockRows);
  auto work_rows = [&](std::size_t i0, std::size_t i1, std::size_t first) {
    for (std::size_t i = i0 + first; i < i1; i += workers) {
      const std::size_t row = i - i0;
      lines[row].resize(n - i - 1);
      results[row].resize((n - i - 1) * face_count);
      for (std::size_t j = i + 1; j < n; ++j) {
        compute(i, j, lines[row][j - i - 1], &results[row][(j - i - 1) * face_count]);
      }
    }
  };
  for (std::size_t i0 = 0; i0 < n; i0 += kBlockRows) {
    const std::size_t i1 = std::min(n, i0 + kBlockRows);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work_rows, i0, i1, t);
    work_rows(i0, i1, 0);
    for (std::thread& t : pool) t.join();
    for (std::size_t i = i0; i < i1; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        gather(i, j, lines[i - i0][j - i - 1], &results[i - i0][(j - i - 1) * face_count]);
      }
    }
  }
  return run;
}

}  // namespace kvx::orient
