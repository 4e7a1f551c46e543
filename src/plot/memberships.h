// Each plane's set: the CSV of --memberships FILE, one row a plane in the
// order read,
//
//   file,record,strike,dip,set,probability,scatter
//
// (set: the set's name, empty for a pole in none; for a mixture, probability:
// that of the pole's likeliest set, whether or not it reached the threshold,
// and scatter: that of the uniform component, each with four decimals; empty
// for k-means and windows), and the statistics file's memberships of a
// mixture of at most kMaxJsonMemberships planes.
//
// A pole is put in its set as the sets saw it, to the binary32 of the poles
// they were found from; beyond the sample's capacity the sets came from its
// cells, and a pole's probabilities are those of the pole itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orient/sets.h"
#include "plot/output/output_set.h"
#include "plot/output/statistics_json.h"
#include "plot/store/plane_store.h"

namespace kvx::plot {

inline constexpr std::int64_t kMaxJsonMemberships = 5000;

// The header line of the table (with its line feed).
std::string_view memberships_header();

// The row of a plane of the file (its name as given), with its line feed.
std::string membership_row(std::string_view file, const Plane& plane, const orient::PoleSets& sets);

// Writes the table of every plane kept to the output (its header alone when
// no sets were found: no plane to put in one). Throws std::runtime_error.
void write_memberships(Output& output, const std::vector<std::string>& files, PlaneStore& planes,
                       const orient::PoleSets* sets);

// The memberships of the planes kept, for the statistics file.
std::vector<PoleMembership> pole_memberships(const std::vector<std::string>& files,
                                             PlaneStore& planes, const orient::PoleSets& sets);

}  // namespace kvx::plot
