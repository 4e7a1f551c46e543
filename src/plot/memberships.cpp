/*
 * Works out the set of each stored plane and gives it either as CSV text or as a list of records.
 * Both ways go through membership_of, so the table and the list agree on a plane's set. The planes
 * come from the store one at a time through for_each, and their file index picks the name from
 * files, which must cover every index stored.
 */
#include "plot/memberships.h"

#include "plot/output/csv_field.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

// The table is written in blocks of this size.
constexpr std::size_t kMembershipBlock = 1 << 16;

orient::Membership membership_of(const Plane& plane, const orient::PoleSets& sets) {
  const orient::Vec3 pole =
      orient::PoleSample::as_kept(orient::pole_of_plane(plane.strike, plane.dip));
  orient::Membership m = sets.membership(pole);
  // For a mixture the set comes with the probabilities; the other methods need assign to find it.
  if (sets.method != orient::PoleSets::Method::mixture) m.set = sets.assign(pole);
  return m;
}

}  // namespace

std::string_view memberships_header() { return "file,record,strike,dip,set,probability,scatter\n"; }

std::string membership_row(std::string_view file, const Plane& plane,
                           const orient::PoleSets& sets) {
  const orient::Membership m = membership_of(plane, sets);
  std::string row = csv_field(file);
  row += ',';
  row += std::to_string(plane.record);
  row += ',';
  append_number(row, plane.strike, 3);
  row += ',';
  append_number(row, plane.dip, 3);
  row += ',';
  // A negative set means the pole is in none; the field stays empty.
  if (m.set >= 0) row += csv_field(sets.names[static_cast<std::size_t>(m.set)]);
  row += ',';
  if (sets.method == orient::PoleSets::Method::mixture) {
    append_fixed(row, m.probability, 4);
    row += ',';
    append_fixed(row, m.scatter, 4);
  } else {
    // This comma keeps the row at seven fields, the last two empty.
    row += ',';
  }
  row += '\n';
  return row;
}

void write_memberships(Output& output, const std::vector<std::string>& files, PlaneStore& planes,
                       const orient::PoleSets* sets) {
  std::string buffer(memberships_header());
  if (sets != nullptr) {
    planes.for_each([&](const Plane& p) {
      buffer += membership_row(files[static_cast<std::size_t>(p.file)], p, *sets);
      if (buffer.size() >= kMembershipBlock) {
        output.write(buffer);
        buffer.clear();
      }
    });
  }
  // Writes what is left below a full block, or the header alone.
  output.write(buffer);
}

std::vector<PoleMembership> pole_memberships(const std::vector<std::string>& files,
                                             PlaneStore& planes, const orient::PoleSets& sets) {
  // The whole list is built in memory, and its length is not limited here.
  std::vector<PoleMembership> out;
  planes.for_each([&](const Plane& p) {
    const orient::Membership m = membership_of(p, sets);
    out.push_back(
        {files[static_cast<std::size_t>(p.file)], p.record, m.set, m.probability, m.scatter});
  });
  return out;
}

}  // namespace kvx::plot
