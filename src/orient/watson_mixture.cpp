#include "orient/watson_mixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "orient/axial_moments.h"
#include "orient/set_seeds.h"
#include "orient/symmetric_eigen.h"
#include "orient/watson.h"

namespace kvx::orient {

const double kMaxSetKappa = watson_kappa(std::cos(radians(1.0)) * std::cos(radians(1.0)));

namespace {

// The cells of the search (beyond kDirectPoints points), and of the fit
// chosen before its last rounds on every point (beyond kMediumPoints).
constexpr int kCoarseCells = 64;
constexpr int kMediumCells = 256;
constexpr std::size_t kMediumPoints = 30000;
constexpr int kSpreadDraws = 6;
constexpr int kShortRounds = 10;
constexpr std::size_t kLongRuns = 2;
// The search runs until the log-likelihood gains less than kSearchTolerance
// a round per unit of weight (or kSearchRounds); the fit chosen then runs on
// to kTolerance (or kRounds more, on the medium cells where there are
// any, then at most kFinalRounds on every point).
constexpr int kSearchRounds = 200;
constexpr double kSearchTolerance = 1e-6;
constexpr int kRounds = 100;
constexpr int kFinalRounds = 10;
constexpr double kTolerance = 1e-7;
// A component whose log density is this far below the largest takes no
// share of a point: exp(-40) = 4e-18.
constexpr double kNegligible = -40.0;
constexpr double kMinus = -std::numeric_limits<double>::infinity();

using Quad = std::array<double, 6>;

Vec3 lower(const Vec3& v) { return v.d < 0.0 ? -v : v; }

// The coefficients of (mu . x)^2 on a mean tensor (xx, xy, xz, yy, yz, zz).
Quad quad_of(const Vec3& mu) {
  return {mu.e * mu.e, 2.0 * mu.e * mu.n, 2.0 * mu.e * mu.d,
          mu.n * mu.n, 2.0 * mu.n * mu.d, mu.d * mu.d};
}

// The points one by one.
struct PointsView {
  const AxisPoints& points;
  std::size_t size() const { return points.size(); }
  double weight(std::size_t i) const { return points.weight(i); }
  const Vec3& axis(std::size_t i) const { return points.axis(i); }
  double c2(std::size_t i, const Vec3& mu, const Quad&) const {
    const double c = dot(points.axis(i), mu);
    return c * c;
  }
  void add(std::size_t i, double g, Quad& t) const { add_outer(t, g, points.axis(i)); }
};

// The points summed in cells: (mu . x)^2 averaged over a cell is mu^T M mu.
struct CellsView {
  const AxisCells& cells;
  std::size_t size() const { return cells.size(); }
  double weight(std::size_t i) const { return cells.weight(i); }
  const Vec3& axis(std::size_t i) const { return cells.axis(i); }
  double c2(std::size_t i, const Vec3&, const Quad& q) const {
    const Quad& m = cells.tensor(i);
    return q[0] * m[0] + q[1] * m[1] + q[2] * m[2] + q[3] * m[3] + q[4] * m[4] + q[5] * m[5];
  }
  void add(std::size_t i, double g, Quad& t) const {
    const Quad& m = cells.tensor(i);
    for (std::size_t k = 0; k < 6; ++k) t[k] += g * m[k];
  }
};

// A component of the weight `mass` whose weighted tensor sum is t.
WatsonComponent component_of(const Quad& t, double mass, double total) {
  const std::array<std::array<double, 3>, 3> m = {{{t[0] / mass, t[1] / mass, t[2] / mass},
                                                   {t[1] / mass, t[3] / mass, t[4] / mass},
                                                   {t[2] / mass, t[4] / mass, t[5] / mass}}};
  const Eigen3 e = symmetric_eigen(m);
  WatsonComponent c;
  c.axis = lower(e.vectors[0]);
  c.kappa = std::min(watson_kappa(e.values[0]), kMaxSetKappa);
  c.weight = mass / total;
  c.log_h = watson_terms(c.kappa).log_h;
  return c;
}

// One EM round: the log-likelihood of the model as it is (sum w ln f), then,
// when `update`, the model moved to the M-step's parameters.
template <class View>
double em_round(const View& data, WatsonMixture& model, double total, bool update) {
  const std::size_t k = model.components.size();
  std::vector<Quad> quads(k);
  std::vector<double> base(k);
  for (std::size_t j = 0; j < k; ++j) {
    const WatsonComponent& c = model.components[j];
    quads[j] = quad_of(c.axis);
    base[j] = std::log(c.weight) - c.log_h - c.kappa;
  }
  const double uniform_log = model.uniform_weight > 0.0 ? std::log(model.uniform_weight) : kMinus;
  std::vector<double> mass(k, 0.0);
  std::vector<Quad> tensors(k, Quad{});
  double uniform_mass = 0.0;
  std::vector<double> share(k);
  double ll = 0.0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const double w = data.weight(i);
    if (!(w > 0.0)) continue;
    double best = uniform_log;
    for (std::size_t j = 0; j < k; ++j) {
      const WatsonComponent& c = model.components[j];
      share[j] = base[j] + c.kappa * data.c2(i, c.axis, quads[j]);
      best = std::max(best, share[j]);
    }
    double sum = 0.0;
    for (std::size_t j = 0; j < k; ++j) {
      const double d = share[j] - best;
      share[j] = d > kNegligible ? std::exp(d) : 0.0;
      sum += share[j];
    }
    const double u = uniform_log - best > kNegligible ? std::exp(uniform_log - best) : 0.0;
    sum += u;
    ll += w * (best + std::log(sum));
    if (!update) continue;
    const double scale = w / sum;
    for (std::size_t j = 0; j < k; ++j) {
      if (share[j] == 0.0) continue;
      const double g = scale * share[j];
      mass[j] += g;
      data.add(i, g, tensors[j]);
    }
    uniform_mass += scale * u;
  }
  ll -= kLog4Pi * total;
  if (!update) return ll;
  // A component left with no weight is dropped; the weights are made to sum
  // to 1 again (the negligible shares are not counted).
  std::vector<WatsonComponent> next;
  double sum = uniform_mass;
  for (std::size_t j = 0; j < k; ++j) {
    if (mass[j] > 1e-9 * total) sum += mass[j];
  }
  for (std::size_t j = 0; j < k; ++j) {
    if (mass[j] > 1e-9 * total) next.push_back(component_of(tensors[j], mass[j], sum));
  }
  model.components = std::move(next);
  model.uniform_weight = uniform_mass / sum;
  return ll;
}

// EM rounds until the log-likelihood gains less than `tolerance` per unit
// of weight, or `rounds` of them. Returns the rounds run.
template <class View>
int run_em(const View& data, WatsonMixture& model, double total, int rounds, double tolerance) {
  double previous = kMinus;
  int run = 0;
  while (run < rounds) {
    const double ll = em_round(data, model, total, true);
    ++run;
    if (ll - previous <= tolerance * total) break;
    previous = ll;
  }
  return run;
}

// The model of the seeds: each point to its nearest seed (the first on a
// tie), each component from its points; the uniform weight 0.1.
template <class View>
WatsonMixture initial_model(const View& data, const std::vector<Vec3>& seeds, double total) {
  std::vector<Quad> quads;
  for (const Vec3& s : seeds) quads.push_back(quad_of(s));
  std::vector<double> mass(seeds.size(), 0.0);
  std::vector<Quad> tensors(seeds.size(), Quad{});
  for (std::size_t i = 0; i < data.size(); ++i) {
    const double w = data.weight(i);
    if (!(w > 0.0)) continue;
    std::size_t best = 0;
    double best_c2 = -1.0;
    for (std::size_t j = 0; j < seeds.size(); ++j) {
      const double c2 = data.c2(i, seeds[j], quads[j]);
      if (c2 > best_c2) {
        best_c2 = c2;
        best = j;
      }
    }
    mass[best] += w;
    data.add(i, w, tensors[best]);
  }
  WatsonMixture model;
  for (std::size_t j = 0; j < seeds.size(); ++j) {
    if (mass[j] > 0.0) {
      model.components.push_back(component_of(tensors[j], mass[j], total));
      model.components.back().weight *= 0.9;
    }
  }
  model.uniform_weight = 0.1;
  return model;
}

struct Trial {
  WatsonMixture model;
  double ll = kMinus;
  int rounds = 0;
};

// Each start's short run, then the best ones run on; the best of those.
template <class View>
Trial best_fit(const View& data, const std::vector<std::vector<Vec3>>& starts, double total) {
  std::vector<Trial> trials;
  for (const std::vector<Vec3>& seeds : starts) {
    Trial t;
    t.model = initial_model(data, seeds, total);
    t.rounds = run_em(data, t.model, total, kShortRounds, 0.0);
    t.ll = em_round(data, t.model, total, false);
    trials.push_back(std::move(t));
  }
  std::stable_sort(trials.begin(), trials.end(),
                   [](const Trial& a, const Trial& b) { return a.ll > b.ll; });
  Trial best;
  for (std::size_t r = 0; r < trials.size() && r < kLongRuns; ++r) {
    Trial& t = trials[r];
    t.rounds += run_em(data, t.model, total, kSearchRounds, kSearchTolerance);
    t.ll = em_round(data, t.model, total, false);
    if (t.ll > best.ll) best = t;
  }
  return best;
}

// The fit's figures from its raw log-likelihood (sum w ln f).
MixtureFit finished(const Trial& t, double total, double effective) {
  MixtureFit fit;
  fit.model = t.model;
  fit.iterations = t.rounds;
  fit.parameters = 4 * static_cast<int>(t.model.components.size());
  fit.log_likelihood = t.ll * effective / total;
  fit.bic = -2.0 * fit.log_likelihood + fit.parameters * std::log(effective);
  return fit;
}

}  // namespace

double WatsonMixture::posterior(const Vec3& axis, Posterior& p) const {
  const std::size_t k = components.size();
  p.fill(0.0);
  double best = uniform_weight > 0.0 ? std::log(uniform_weight) : kMinus;
  p[k] = best;
  for (std::size_t j = 0; j < k; ++j) {
    const WatsonComponent& c = components[j];
    const double cosine = dot(axis, c.axis);
    p[j] = std::log(c.weight) - c.log_h + c.kappa * (cosine * cosine - 1.0);
    best = std::max(best, p[j]);
  }
  double sum = 0.0;
  for (std::size_t j = 0; j <= k; ++j) {
    p[j] = p[j] == kMinus ? 0.0 : std::exp(p[j] - best);
    sum += p[j];
  }
  for (std::size_t j = 0; j <= k; ++j) p[j] /= sum;
  return best + std::log(sum) - kLog4Pi;
}

MixtureChoice fit_watson_mixture(const AxisPoints& points, int count) {
  MixtureChoice choice;
  choice.effective_count = points.effective_count();
  const double total = points.total_weight();
  if (points.size() == 0 || !(total > 0.0)) return choice;
  const double effective = choice.effective_count;
  const PointsView all{points};
  std::optional<AxisCells> cells;
  if (points.size() > kDirectPoints) cells.emplace(points, kCoarseCells);

  // Every start for the most components; those for fewer are their first axes.
  const SeedDensity density(points);
  std::vector<std::vector<Vec3>> lists = {density.local_peaks(kMaxMixtureComponents),
                                          density.separated_peaks(kMaxMixtureComponents)};
  SeededDraws draws(points.fingerprint());
  for (int r = 0; r < kSpreadDraws; ++r) {
    lists.push_back(cells ? spread_seeds(CellsView{*cells}, kMaxMixtureComponents, draws)
                          : spread_seeds(all, kMaxMixtureComponents, draws));
  }

  const int first = count > 0 ? count : 1;
  const int last = count > 0 ? count : kMaxMixtureComponents;
  std::vector<Trial> kept;
  for (int k = first; k <= last; ++k) {
    std::vector<std::vector<Vec3>> starts;
    std::size_t most = 0;
    for (const std::vector<Vec3>& list : lists) {
      const std::size_t n = std::min(list.size(), static_cast<std::size_t>(k));
      starts.emplace_back(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
      most = std::max(most, n);
    }
    // Fewer places than components: a larger number would repeat a smaller.
    if (count == 0 && most < static_cast<std::size_t>(k)) break;
    Trial t = cells ? best_fit(CellsView{*cells}, starts, total) : best_fit(all, starts, total);
    if (count == 0 && t.model.components.size() < static_cast<std::size_t>(k)) break;
    if (cells && count == 0) t.ll = em_round(all, t.model, total, false);
    choice.tried.push_back(finished(t, total, effective));
    kept.push_back(std::move(t));
  }
  if (kept.empty()) return choice;
  std::size_t chosen = 0;
  for (std::size_t j = 1; j < choice.tried.size(); ++j) {
    if (choice.tried[j].bic < choice.tried[chosen].bic) chosen = j;
  }
  Trial& t = kept[chosen];
  if (points.size() > kMediumPoints) {
    const AxisCells medium(points, kMediumCells);
    t.rounds += run_em(CellsView{medium}, t.model, total, kRounds, kTolerance);
    t.rounds += run_em(all, t.model, total, kFinalRounds, kTolerance);
  } else {
    t.rounds += run_em(all, t.model, total, kRounds, kTolerance);
  }
  t.ll = em_round(all, t.model, total, false);
  choice.fit = finished(t, total, effective);
  if (count > 0) choice.tried.back() = choice.fit;
  return choice;
}

}  // namespace kvx::orient
