// The groups of a run's records by the value of a column of its tables
// (--group-by set|type|domain): a group a value, in the order first met,
// the value's case ignored ("J1" and "j1" are one group, named as first
// written); the records whose cell says nothing in one group, "(no set)".
// The statistics of each group's poles and of its lines are gathered as the
// records come, as the files' are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orient/axial_statistics.h"
#include "plot/draw/scene.h"
#include "plot/input/table_columns.h"

namespace kvx::plot {

class RecordGroups {
 public:
  explicit RecordGroups(GroupColumn column) : column_(column) {}
  bool active() const { return column_ != GroupColumn::none; }

  // The group (from 0) of a record whose cell holds the value, made when
  // first met. Throws InputError ("FILE:LINE: ...") when the value would make
  // more than kMaxGroups groups.
  std::int32_t group_of(std::string_view value, std::string_view file, std::int64_t line);
  // weight: the pole's (Terzaghi's), 1 unless given.
  void add_plane(std::int32_t group, const orient::Vec3& pole, double weight = 1.0);
  void add_line(std::int32_t group, const orient::Vec3& direction);
  void skip(std::int32_t group) { poles_[static_cast<std::size_t>(group)].skip(); }

  // The groups' names and counts; the statistics of their poles (kind
  // group) and of their lines (kind lines), in the groups' order.
  const std::vector<RecordGroup>& groups() const { return groups_; }
  std::vector<orient::Group> pole_statistics(const orient::ConeSettings& cones = {}) const;
  std::vector<orient::Group> line_statistics(const orient::ConeSettings& cones = {}) const;
  // The poles of the group k (from 0).
  const orient::AxialAccumulator& poles(std::size_t k) const { return poles_.at(k); }

 private:
  GroupColumn column_;
  std::vector<RecordGroup> groups_;
  std::vector<orient::AxialAccumulator> poles_;
  std::vector<orient::AxialAccumulator> lines_;
  std::unordered_map<std::string, std::int32_t> index_;  // by the value in lower case
  std::string last_;  // the value met last, as written, and its group
  std::int32_t last_group_ = -1;
  std::string key_;
};

}  // namespace kvx::plot
