/*
 * Sorts records into groups by a cell's value and gathers poles and lines for each. group_of()
 * turns the value into an index, which add_plane() and add_line() then take without checking it.
 * The names, poles and lines grow together, so one index serves all three.
 */
#include "plot/record_groups.h"

#include "plot/input/text_source.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

// The -1 in last_group_ keeps a first, empty value from matching the still empty last_.
std::int32_t RecordGroups::group_of(std::string_view value, std::string_view file,
                                    std::int64_t line) {
  // Most records repeat the value of the one before.
  if (last_group_ >= 0 && value == last_) return last_group_;
  key_.clear();
  // Only A to Z are folded, so other bytes, such as those of accented letters, must match exactly.
  for (const char c : value) key_ += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  const auto found = index_.find(key_);
  std::int32_t group = 0;
  if (found != index_.end()) {
    group = found->second;
  } else {
    const std::string column(group_column_name(column_));
    // Checked before anything is added, so a throw leaves the groups as they were; values already
    // met are still found at the limit.
    if (groups_.size() == kMaxGroups) {
      throw InputError(shown_name(file) + ":" + std::to_string(line) + ": --group-by " + column +
                       ": more than " + std::to_string(kMaxGroups) + " different values in the " +
                       column + " column (" + shown_name(value) + " is one more)");
    }
    group = static_cast<std::int32_t>(groups_.size());
    groups_.push_back({value.empty() ? "(no " + column + ")" : std::string(value), 0, 0});
    poles_.emplace_back();
    lines_.emplace_back();
    index_.emplace(key_, group);
  }
  // Kept as written, not folded: "j1" after "J1" misses the shortcut above but reaches the same
  // group through the index.
  last_.assign(value);
  last_group_ = group;
  return group;
}

void RecordGroups::add_plane(std::int32_t group, const orient::Vec3& pole, double weight) {
  ++groups_[static_cast<std::size_t>(group)].planes;
  poles_[static_cast<std::size_t>(group)].add(pole, weight);
}

void RecordGroups::add_line(std::int32_t group, const orient::Vec3& direction) {
  ++groups_[static_cast<std::size_t>(group)].lines;
  lines_[static_cast<std::size_t>(group)].add(direction);
}

std::vector<orient::Group> RecordGroups::pole_statistics(const orient::ConeSettings& cones) const {
  std::vector<orient::Group> out;
  // A group without planes still gets an entry, so positions here match the indices from
  // group_of().
  for (std::size_t k = 0; k < groups_.size(); ++k) {
    out.push_back({groups_[k].name, orient::GroupKind::group,
                   poles_[k].statistics(orient::AxisKind::poles, cones)});
  }
  return out;
}

std::vector<orient::Group> RecordGroups::line_statistics(const orient::ConeSettings& cones) const {
  std::vector<orient::Group> out;
  for (std::size_t k = 0; k < groups_.size(); ++k) {
    out.push_back({groups_[k].name, orient::GroupKind::lines,
                   lines_[k].statistics(orient::AxisKind::lines, cones)});
  }
  return out;
}

}  // namespace kvx::plot
