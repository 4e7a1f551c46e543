#include "orient/axial_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kvx::orient {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }
Vec3 scaled(const Vec3& v, double k) { return {v.e * k, v.n * k, v.d * k}; }
void accumulate(Vec3& sum, const Vec3& v) {
  sum.e += v.e;
  sum.n += v.n;
  sum.d += v.d;
}

// 5% points of Bingham's statistic for 2 to 10 uniform axes, from 200,000
// simulated samples of each size (n = 2 exactly: 2.5 (1 + 3 0.95^2)).
constexpr double kBinghamSmall[] = {9.27, 10.22, 10.16, 10.30, 10.42, 10.53, 10.55, 10.65, 10.67};

}  // namespace

double fisher_k(double n, double r) { return r >= n ? kInfinity : (n - 1.0) / (n - r); }

double fisher_alpha(double n, double r, double p) {
  if (r <= 0.0) return 180.0;
  const double c = 1.0 - (n - r) / r * (std::pow(1.0 / p, 1.0 / (n - 1.0)) - 1.0);
  return degrees(std::acos(std::clamp(c, -1.0, 1.0)));
}

Woodcock woodcock(const std::array<double, 3>& s) {
  // Logarithms of ratios with a zero eigenvalue are infinite; 0 / 0 is NaN.
  auto ln_ratio = [](double a, double b) {
    if (b == 0.0) return a == 0.0 ? std::numeric_limits<double>::quiet_NaN() : kInfinity;
    return std::log(a / b);
  };
  const double l12 = ln_ratio(s[0], s[1]);
  const double l23 = ln_ratio(s[1], s[2]);
  Woodcock w;
  w.C = ln_ratio(s[0], s[2]);
  if (std::isinf(l12) && std::isinf(l23)) {
    w.K = std::numeric_limits<double>::quiet_NaN();
  } else if (std::isnan(l23)) {
    w.K = kInfinity;  // S2 = S3 = 0: every pole on the principal axis
  } else {
    w.K = l23 == 0.0 ? (l12 == 0.0 ? std::numeric_limits<double>::quiet_NaN() : kInfinity)
                     : l12 / l23;
  }
  return w;
}

double bingham_statistic(double n, const std::array<double, 3>& s) {
  return 7.5 * n * (s[0] * s[0] + s[1] * s[1] + s[2] * s[2] - 1.0 / 3.0);
}

double bingham_critical(double n) {
  if (n >= 10.0) return 11.0705 - 4.0 / n;
  if (n <= 2.0) return kBinghamSmall[0];
  // Weighted groups have fractional effective counts: between the table's.
  const double i = std::floor(n);
  const auto k = static_cast<std::size_t>(i) - 2;
  return kBinghamSmall[k] + (n - i) * (kBinghamSmall[k + 1] - kBinghamSmall[k]);
}

namespace {

// The cone about axis c (0 the mean, 2 the girdle's): by the bootstrap where
// asked for or below `eigen_min` poles, when the poles are at hand; else the
// eigenvector cone.
Cone95 cone_about(const AxialMoments& m, const Eigen3& axes, std::size_t c,
                  const std::vector<Vec3>* poles, const ConeSettings& cones, double eigen_min) {
  const double n = m.effective_count();
  if (poles != nullptr && (cones.bootstrap > 0 || n < eigen_min)) {
    return bootstrap_cone(*poles, axes, c, n,
                          cones.bootstrap > 0 ? cones.bootstrap : kDefaultResamples);
  }
  return eigenvector_cone(m, axes, c);
}

}  // namespace

AxialStatistics axial_statistics(const AxialMoments& m, const Eigen3& axes, const Vec3& turned,
                                 AxisKind kind, const std::vector<Vec3>* weighted_poles,
                                 const ConeSettings& cones) {
  AxialStatistics s;
  s.kind = kind;
  s.count = m.count;
  s.weight = m.weight;
  s.effective_count = m.effective_count();
  s.weighted =
      !(m.weight == static_cast<double>(m.count) && m.weight2 == static_cast<double>(m.count));
  if (m.count == 0 || m.weight <= 0.0) {
    s.fisher_note = FisherNote::no_axes;
    s.girdle_note = GirdleNote::no_axes;
    return s;
  }
  s.eigenvalues = axes.values;
  s.eigenvectors = axes.vectors;
  // No eigenvalue is resolved below the spread that rounding alone gives:
  // K and C of the eigenvalues floored there are finite for poles all in
  // one plane (S3 = 0), where K would be 0 however tight their cluster.
  std::array<double, 3> resolved = s.eigenvalues;
  for (double& e : resolved) e = std::max(e, kPoleRounding * kPoleRounding);
  s.woodcock = woodcock(resolved);
  const double n = s.effective_count;
  s.bingham = bingham_statistic(n, s.eigenvalues);

  // Eigenvalues as root-mean-square spreads: rounding moves each pole by at
  // most kPoleRounding, hence each square root of an eigenvalue (a singular
  // value of the poles' matrix over sqrt(n)) by at most as much (Weyl). Two
  // that differ by 2 kPoleRounding or less may be equal in the data measured.
  const std::array<double, 3>& v = s.eigenvalues;
  const bool s2_above_s3 = std::sqrt(v[1]) - std::sqrt(v[2]) > 2.0 * kPoleRounding;
  if (n >= 2.0 && s.bingham < bingham_critical(n)) {
    s.shape = Shape::uniform;
  } else {
    s.shape_test = shape_test(m, axes);
    s.shape = s.shape_test.call == ShapeCall::girdle ? Shape::girdle : Shape::cluster;
  }

  const double length = std::sqrt(dot(turned, turned));
  s.mean_pole = length > 0.0 ? lower(scaled(turned, 1.0 / length)) : axes.vectors[0];
  s.resultant = std::min(n, length / m.weight * n);

  if (m.count < 2) {
    s.fisher_note = FisherNote::single_axis;
  } else if (n < 2.0) {
    s.fisher_note = FisherNote::light_weights;
  } else {
    s.fisher = true;
    // Sums of equal vectors may round a hair below n: a dispersion below the
    // rounding of the sums is none.
    const double spread = n - s.resultant;
    if (spread <= n * 1e-12) {
      s.k = kInfinity;
      s.alpha95 = 0.0;
      s.fisher_note = FisherNote::identical;
    } else {
      s.k = fisher_k(n, s.resultant);
      s.alpha95 = fisher_alpha(n, s.resultant);
    }
  }

  if (s.shape == Shape::uniform) {
    s.girdle_note = GirdleNote::uniform;
  } else if (!s2_above_s3) {
    s.girdle_note = GirdleNote::symmetric;
  } else {
    s.girdle_defined = true;
    s.girdle_axis = axes.vectors[2];
    s.girdle_cone = cone_about(m, axes, 2, weighted_poles, cones, kEigenGirdleMin);
  }

  if (s.shape != Shape::uniform && s.fisher) {
    if (m.count < 3 || n < 3.0) {
      // Two poles: Fisher's circle about the mean pole.
      s.mean_cone.method = ConeMethod::fisher;
      s.mean_cone.axis = s.mean_pole;
      const Vec3 across =
          std::fabs(s.mean_pole.d) < 0.9 ? Vec3{0.0, 0.0, 1.0} : Vec3{1.0, 0.0, 0.0};
      s.mean_cone.major_axis = normalized(cross(s.mean_pole, across));
      s.mean_cone.minor_axis = cross(s.mean_pole, s.mean_cone.major_axis);
      s.mean_cone.semi_major = s.mean_cone.semi_minor = s.alpha95;
    } else {
      s.mean_cone = cone_about(m, axes, 0, weighted_poles, cones, kEigenMeanMin);
    }
  }
  return s;
}

void mark_multimodal(AxialStatistics& s, std::vector<DensityMaximum> modes) {
  s.shape = Shape::multimodal;
  s.modes = std::move(modes);
  s.fisher = false;
  s.k = 0.0;
  s.alpha95 = 0.0;
  s.fisher_note = FisherNote::multimodal;
  s.mean_cone = {};
}

void AxialAccumulator::add(const Vec3& pole, double weight) {
  const Vec3 p = lower(pole);
  moments_.add(p, weight);
  const Vec3 v = scaled(p, weight);
  if (cells_.empty() && poles_.size() < exact_capacity) {
    poles_.push_back(v);
    return;
  }
  to_cells();
  accumulate(cells_[equal_area_cell(p, coarse_cells)], v);
}

void AxialAccumulator::to_cells() {
  if (!cells_.empty()) return;
  cells_.resize(static_cast<std::size_t>(coarse_cells) * coarse_cells);
  for (const Vec3& kept : poles_)
    accumulate(cells_[equal_area_cell(normalized(kept), coarse_cells)], kept);
  poles_.clear();
  poles_.shrink_to_fit();
}

void AxialAccumulator::add_scaled(const AxialAccumulator& other, double scale) {
  const AxialMoments& o = other.moments_;
  moments_.count += o.count;
  moments_.weight += scale * o.weight;
  moments_.weight2 += scale * scale * o.weight2;
  for (std::size_t k = 0; k < moments_.tensor.size(); ++k)
    moments_.tensor[k] += scale * o.tensor[k];
  for (std::size_t k = 0; k < moments_.fourth.size(); ++k)
    moments_.fourth[k] += scale * o.fourth[k];
  skipped_ += other.skipped_;
  if (cells_.empty() && other.cells_.empty() &&
      poles_.size() + other.poles_.size() <= exact_capacity) {
    for (const Vec3& v : other.poles_) poles_.push_back(scaled(v, scale));
    return;
  }
  to_cells();
  if (other.cells_.empty()) {
    for (const Vec3& v : other.poles_) {
      accumulate(cells_[equal_area_cell(normalized(v), coarse_cells)], scaled(v, scale));
    }
  } else {
    for (std::size_t c = 0; c < cells_.size(); ++c)
      accumulate(cells_[c], scaled(other.cells_[c], scale));
  }
}

AxialStatistics AxialAccumulator::statistics(AxisKind kind, const ConeSettings& cones) const {
  const Eigen3 axes = principal_axes(moments_);
  Vec3 turned;
  for (const Vec3& v : cells_.empty() ? poles_ : cells_) {
    accumulate(turned, dot(v, axes.vectors[0]) >= 0.0 ? v : -v);
  }
  AxialStatistics s =
      axial_statistics(moments_, axes, turned, kind, cells_.empty() ? &poles_ : nullptr, cones);
  s.skipped = skipped_;
  s.exact = exact();
  return s;
}

RunStatistics::RunStatistics(std::vector<std::string> file_names, AxisKind kind, ConeSettings cones)
    : names_(std::move(file_names)), kind_(kind), cones_(cones), files_(names_.size()) {}

// A lone file's poles are all the poles: kept once, in all_ (a run of
// 1,000,000 records: 270 M instructions of the second accumulator's).
void RunStatistics::add(std::size_t file, const Vec3& pole, double weight) {
  AxialAccumulator& own = files_.at(file);
  all_.add(pole, weight);
  if (files_.size() > 1) own.add(pole, weight);
}

void RunStatistics::skip(std::size_t file, std::int64_t records) {
  AxialAccumulator& own = files_.at(file);
  all_.skip(records);
  if (files_.size() > 1) own.skip(records);
}

const AxialAccumulator& RunStatistics::file(std::size_t k) const {
  const AxialAccumulator& own = files_.at(k);
  return files_.size() > 1 ? own : all_;
}

std::vector<Group> RunStatistics::groups() const {
  std::vector<Group> out;
  const bool lines = kind_ == AxisKind::lines;
  out.push_back({"all", lines ? GroupKind::lines : GroupKind::all, all_.statistics(kind_, cones_)});
  for (std::size_t i = 0; i < files_.size(); ++i) {
    AxialStatistics s =
        files_.size() > 1 ? files_[i].statistics(kind_, cones_) : out.front().statistics;
    out.push_back({names_[i], lines ? GroupKind::lines : GroupKind::file, std::move(s)});
  }
  return out;
}

}  // namespace kvx::orient
