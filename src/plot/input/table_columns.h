// The columns of a table of orientations: which column holds what, found
// from the names of its header line and the choices of --columns.
//
// A name is recognised whatever its case, with blanks, '_' and '-' ignored
// and a unit in brackets at its end dropped: "Dip direction (deg)",
// "DIP_DIRECTION" and "dip-direction" are one name. The names known:
//
//   dip direction   dip direction, dipdir, dip azimuth; azimuth (below)
//   strike          strike (the dip to its right: right-hand rule)
//   dip             dip, dip angle
//   trend           trend, plunge direction, plunge azimuth; azimuth (below)
//   plunge          plunge, plunge angle
//   type            type, kind (a row's kind: a plane or a line)
//
// "azimuth" is the dip direction of a table with a dip column and the trend
// of one with a plunge column. A table has the columns of planes when it has
// a dip direction (or a strike) and a dip, those of lines when it has a trend
// and a plunge; with both a dip direction and a strike the dip direction is
// read. The first column of a name counts; other columns are ignored.
//
// --columns ROLE=COLUMN[,ROLE=COLUMN]... names a role's column where the
// header says otherwise: ROLE is one of the names above (dipdir, strike, dip,
// trend, plunge, type, azimuth, read as names are), COLUMN a header name
// (read as names are) or a column number from 1; an empty COLUMN means the
// table has no such column ("type=" ignores a type column). A role named
// there takes precedence: `--columns strike=3` reads the strike even where a
// dip direction column is recognised.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::plot {

enum class Role { dip_direction, strike, dip, trend, plunge, kind, azimuth };
inline constexpr std::size_t kRoles = 7;

// A name as names are compared: lower case (ASCII), without blanks, '_' and
// '-', without a unit in brackets at its end.
std::string normalized_name(std::string_view name);
// The role a header name stands for; false for none.
bool role_of_name(std::string_view name, Role& role);
// The role's name in messages ("dip direction", "strike", ...).
std::string_view role_name(Role role);

// One choice of --columns.
struct ColumnPick {
  Role role = Role::dip;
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

// The columns found (indices from 0).
struct TableColumns {
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t plane_azimuth = none;  // the dip direction, or the strike
  bool strike = false;               // plane_azimuth holds the strike
  std::size_t dip = none;
  std::size_t trend = none;
  std::size_t plunge = none;
  std::size_t kind = none;
  bool planes() const { return plane_azimuth != none && dip != none; }
  bool lines() const { return trend != none && plunge != none; }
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
