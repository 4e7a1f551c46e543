// The columns of a table of orientations: which column holds what, found
// from the names of its header line and the choices of --columns.
//
// A name is recognised whatever its case, with blanks, '_' and '-' ignored
// and a unit in brackets at its end dropped: "Dip direction (deg)",
// "DIP_DIRECTION" and "dip-direction" are one name. The names known:
//
//   dip direction   dip direction, dipdir, dip azimuth; azimuth (below)
//   strike          strike (by the rule of --strike-rule: the right-hand
//                   rule, the dip to its right, unless told otherwise)
//   dip             dip, dip angle
//   trend           trend, plunge direction, plunge azimuth; azimuth (below)
//   plunge          plunge, plunge angle
//   pole trend      pole trend, pole azimuth (a plane given by its pole)
//   pole plunge     pole plunge
//   rake            rake (of a line in the row's plane, from its strike)
//   type            type, kind (a row's kind: a plane or a line)
//   set             set, joint set, discontinuity set, family
//   domain          domain, structural domain
//
// "azimuth" is the dip direction of a table with a dip column and the trend
// of one with a plunge column. Two names joined by a slash name a column
// whose cells hold both values in that order: "dip/dipdir" ("73/053"),
// "dipdir/dip", "strike/dip", "dip/strike", "trend/plunge", "plunge/trend",
// "pole trend/pole plunge" and the other orders of these. A table has the
// columns of planes when it has a dip direction (or a strike) and a dip, a
// column of both, or a pole's trend and plunge; those of lines when it has a
// trend and a plunge (or a column of both), or a rake beside its planes.
// Where a table has more than one way to give a plane, the first of dip
// direction and dip, strike and dip, a column of both, the pole is read; a
// strike column beside a dip direction column is read where the dip
// direction's cell gives only the side of dip (a compass point: "190, 19,
// E"). The first column of a name counts; other columns are ignored.
//
// --columns ROLE=COLUMN[,ROLE=COLUMN]... names a role's column where the
// header says otherwise: ROLE is one of the names above (dipdir, strike, dip,
// trend, plunge, pole_trend, pole_plunge, rake, type, set, domain, azimuth,
// or two of them joined by a slash, read as names are), COLUMN a header name
// (read as names are) or a column number from 1; an empty COLUMN means the
// table has no such column ("type=" ignores a type column). A role named
// there takes precedence: `--columns strike=3` reads the strike even where a
// dip direction column is recognised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::plot {

enum class Role {
  dip_direction,
  strike,
  dip,
  trend,
  plunge,
  kind,
  azimuth,
  pole_trend,
  pole_plunge,
  rake,
  set,
  domain
};
inline constexpr std::size_t kRoles = 12;

// A name as names are compared: lower case (ASCII), without blanks, '_' and
// '-', without a unit in brackets at its end.
std::string normalized_name(std::string_view name);
// The role a header name stands for; false for none.
bool role_of_name(std::string_view name, Role& role);
// The two roles of a name of two joined by a slash ("dip/dipdir"), in their
// order; false for any other name, or two that make no pair.
bool pair_of_name(std::string_view name, Role& first, Role& second);
// The role's name in messages ("dip direction", "strike", ...).
std::string_view role_name(Role role);

// One choice of --columns.
struct ColumnPick {
  Role role = Role::dip;
  bool pair = false;  // a column of two values: role, then second
  Role second = Role::dip;
  std::string name;          // the column's header name, normalized; or empty
  std::string typed;         // the column as typed, for messages
  std::size_t position = 0;  // the column's number from 1; 0: by name
  bool none = false;         // no column of this role ("ROLE=")
};
using ColumnPicks = std::vector<ColumnPick>;

// Reads the text of --columns into picks. Returns the message of a fault,
// else an empty text.
std::string parse_column_picks(std::string_view text, ColumnPicks& picks);
// True when every pick gives a column number: such a table may do without a
// header line.
bool by_position_only(const ColumnPicks& picks);

// How a table's strikes are written (--strike-rule): the dip to the right of
// the strike (the right-hand rule), or to its left.
enum class StrikeRule : std::uint8_t { right, left };

// The column whose values make groups of the records (--group-by).
enum class GroupColumn : std::uint8_t { none, set, type, domain };
// "set", "type", "domain" (empty for none).
std::string_view group_column_name(GroupColumn column);

// How the tables of a run are read.
struct TableSettings {
  ColumnPicks columns;  // --columns
  StrikeRule strike_rule = StrikeRule::right;
  GroupColumn group_by = GroupColumn::none;
};

// How a table gives its planes.
enum class PlaneForm : std::uint8_t { none, dip_direction, strike, pole };

// The columns found (indices from 0).
struct TableColumns {
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  PlaneForm plane = PlaneForm::none;
  std::size_t plane_azimuth = none;  // the dip direction, the strike or the pole's trend
  std::size_t dip = none;            // the dip, or the pole's plunge
  bool plane_pair = false;           // both in one cell, plane_azimuth == dip
  bool pair_dip_first = false;       // the pair's first value is the dip (plunge)
  std::size_t strike_beside = none;  // a strike beside the dip direction column
  std::size_t trend = none;
  std::size_t plunge = none;
  bool line_pair = false;  // both in one cell, trend == plunge
  bool pair_plunge_first = false;
  std::size_t rake = none;
  std::size_t kind = none;
  std::size_t set = none;
  std::size_t domain = none;
  bool planes() const { return plane != PlaneForm::none; }
  bool strike() const { return plane == PlaneForm::strike; }
  bool lines() const { return trend != none; }
  // The column of a group (none when the table has none).
  std::size_t group(GroupColumn column) const;
};

// The columns of a table whose header line holds these names (none: a table
// without a header line, its columns picked by number). Returns the message
// of a fault (a picked name not in the header, no columns of planes or lines
// at all), else an empty text.
std::string find_table_columns(const std::vector<std::string>& header, const ColumnPicks& picks,
                               TableColumns& columns);

// True when a type cell names a line: "l", "l" and digits ("L1", a
// lineation of the first generation), or a word holding "line" or "axis"
// ("line", "lineation", "linear", "slickenline", "fold axis"), case, blanks,
// '_' and '-' ignored. Every other word names a plane ("plane", "bedding",
// "S1", "joint"...).
bool names_a_line(std::string_view kind);

}  // namespace kvx::plot
