/*
 * Turns the text of the --columns option and the header line of a table into the positions of the
 * columns that hold planes, lines and their labels. Spellings are reduced to one form by
 * normalized_name, then matched to a role, or to two roles sharing one cell. parse_column_picks
 * goes first; find_table_columns then lays its picks over the header's own names, and one step
 * chooses the planes, another the lines. Both return a message on failure and an empty string on
 * success. Positions count from 1 in the option and from 0 once resolved.
 */
#include "plot/input/table_columns.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "textio/base/fixed_text.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

struct KnownName {
  std::string_view name;  // normalized
  Role role;
};

// Each spelling must stand here as normalized_name leaves it: an entry with a capital, a blank, an
// underscore or a hyphen could not match.
constexpr KnownName kNames[] = {
    {"dipdirection", Role::dip_direction},
    {"dipdir", Role::dip_direction},
    {"dipazimuth", Role::dip_direction},
    {"azimuth", Role::azimuth},
    {"strike", Role::strike},
    {"dip", Role::dip},
    {"dipangle", Role::dip},
    {"trend", Role::trend},
    {"plungedirection", Role::trend},
    {"plungeazimuth", Role::trend},
    {"plunge", Role::plunge},
    {"plungeangle", Role::plunge},
    {"poletrend", Role::pole_trend},
    {"poleazimuth", Role::pole_trend},
    {"poleplunge", Role::pole_plunge},
    {"rake", Role::rake},
    {"type", Role::kind},
    {"kind", Role::kind},
    {"set", Role::set},
    {"jointset", Role::set},
    {"discontinuityset", Role::set},
    {"family", Role::set},
    {"domain", Role::domain},
    {"structuraldomain", Role::domain},
};

// Indexed by the value of Role, so the order here has to follow the enumerators; role_name does no
// range check.
constexpr std::string_view kRoleNames[kRoles] = {"dip direction", "strike", "dip",     "trend",
                                                 "plunge",        "type",   "azimuth", "pole trend",
                                                 "pole plunge",   "rake",   "set",     "domain"};

constexpr std::string_view kRoleList =
    "dipdir, strike, dip, trend, plunge, pole_trend, pole_plunge, rake, type, set, domain, "
    "azimuth, or two joined by a slash: dip/dipdir";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What was typed, in quotes, as messages show it.
std::string quoted(std::string_view text) { return '"' + shown_name(text) + '"'; }

// Digits only: a column number (from 1); false otherwise.
bool column_number(std::string_view text, std::size_t& number) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // Digits too many for std::size_t, such as 30 nines, end in an error here; parse_column_picks
  // then takes the text as a column name.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Drops a trailing unit, then blanks, underscores and hyphens, and lowers ASCII capitals:
// "Pole_Plunge [deg]" gives "poleplunge". A slash is kept, since pair_of_name splits at it; bytes
// outside ASCII pass unchanged.
std::string normalized_name(std::string_view name) {
  name = stripped(name);
  // A unit in brackets at the end: "dip (deg)", "trend [°]".
  if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
    const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    // A name that is nothing but a bracket, "(deg)", stays whole rather than becoming empty.
    if (open != std::string_view::npos && open > 0) name = name.substr(0, open);
  }
  std::string out;
  for (const char c : name) {
    if (is_blank(c) || c == '_' || c == '-') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Leaves role untouched when nothing matches.
bool role_of_name(std::string_view name, Role& role) {
  const std::string key = normalized_name(name);
  for (const KnownName& known : kNames) {
    if (known.name == key) {
      role = known.role;
      return true;
    }
  }
  return false;
}

// Splits the normalized name at its first slash and looks up each half. The halves are normalized
// again there, which drops a unit on the first one: "Dip (deg)/DipDir (deg)" becomes
// "dip(deg)/dipdir", then "dip" and "dipdir". On false, first and second may already have been
// written, so callers must not use them.
bool pair_of_name(std::string_view name, Role& first, Role& second) {
  const std::string key = normalized_name(name);
  const std::size_t slash = key.find('/');
  if (slash == std::string::npos || !role_of_name(key.substr(0, slash), first) ||
      !role_of_name(key.substr(slash + 1), second)) {
    return false;
  }
  // "azimuth" is the dip direction beside a dip, the trend beside a plunge.
  auto settle = [](Role& azimuth, Role other) {
    if (azimuth != Role::azimuth) return;
    if (other == Role::dip) azimuth = Role::dip_direction;
    if (other == Role::plunge) azimuth = Role::trend;
  };
  settle(first, second);
  settle(second, first);
  // Either order is accepted. An azimuth beside a strike was not settled above, so it matches no
  // pair here.
  auto is = [&](Role a, Role b) {
    return (first == a && second == b) || (first == b && second == a);
  };
  return is(Role::dip, Role::dip_direction) || is(Role::dip, Role::strike) ||
         is(Role::trend, Role::plunge) || is(Role::pole_trend, Role::pole_plunge);
}

std::string_view role_name(Role role) { return kRoleNames[static_cast<std::size_t>(role)]; }

std::string_view group_column_name(GroupColumn column) {
  switch (column) {
    case GroupColumn::none:
      break;
    case GroupColumn::set:
      return "set";
    case GroupColumn::type:
      return "type";
    case GroupColumn::domain:
      return "domain";
  }
  return "";
}

// Gives the column number for a grouping, or none both for no grouping and for a table without
// that column.
std::size_t TableColumns::group(GroupColumn column) const {
  switch (column) {
    case GroupColumn::none:
      break;
    case GroupColumn::set:
      return set;
    case GroupColumn::type:
      return kind;
    case GroupColumn::domain:
      return domain;
  }
  return none;
}

// Reads comma-separated ROLE=COLUMN items: "dip=3,strike=" picks column 3 for the dip and refuses
// any strike column. An item is cut at its first equals sign, so a column name may hold one but
// not a comma. An empty text or a trailing comma gives an empty item, which is reported. After a
// failure picks still holds the items before the bad one.
std::string parse_column_picks(std::string_view text, ColumnPicks& picks) {
  picks.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      return quoted(item) + " is not ROLE=COLUMN (ROLE: " + std::string(kRoleList) + ")";
    }
    ColumnPick pick;
    const std::string_view role = item.substr(0, equals);
    if (role.find('/') != std::string_view::npos) {
      if (!pair_of_name(role, pick.role, pick.second)) {
        return quoted(role) +
               " is not a pair of values one cell can hold (dip/dipdir, dipdir/dip, strike/dip, "
               "trend/plunge, pole_trend/pole_plunge, in either order)";
      }
      pick.pair = true;
    } else if (!role_of_name(role, pick.role)) {
      return "unknown role " + quoted(role) + " (" + std::string(kRoleList) + ")";
    }
    // A role counts as named whether it stood alone or in a pair: "dip=2,dip/dipdir=3" is refused
    // because of the dip. This also leaves at most one pick for each kind of pair, as
    // find_table_columns has one slot for each.
    auto named = [&](Role r) {
      return std::any_of(picks.begin(), picks.end(), [&](const ColumnPick& earlier) {
        return earlier.role == r || (earlier.pair && earlier.second == r);
      });
    };
    for (const Role r : {pick.role, pick.second}) {
      if (named(r)) return "the " + std::string(role_name(r)) + " column is named twice";
      if (!pick.pair) break;
    }
    const std::string_view column = stripped(item.substr(equals + 1));
    if (column.empty()) {
      pick.none = true;
    } else if (column_number(column, pick.position)) {
      // Zero has to be refused: a position above 0 is how later code tells a pick by number from
      // one by name.
      if (pick.position == 0) return "column numbers start at 1";
    } else {
      pick.name = normalized_name(column);
      pick.typed = column;
    }
    picks.push_back(std::move(pick));
    if (comma == std::string_view::npos) return "";
    text.remove_prefix(comma + 1);
  }
}

// False for no picks at all. A refused role needs no header to resolve, so it counts as by
// position.
bool by_position_only(const ColumnPicks& picks) {
  return !picks.empty() && std::all_of(picks.begin(), picks.end(), [](const ColumnPick& p) {
    return p.none || p.position > 0;
  });
}

namespace {

constexpr std::size_t kNone = TableColumns::none;

// The kinds of a column of two values.
enum class PairKind { plane, line, pole };
// Must equal the number of PairKind enumerators, whose values index the arrays of Found.
constexpr std::size_t kPairKinds = 3;

// Expects a pair that pair_of_name accepted: a plunge then comes with its trend, so testing the
// trends is enough and the rest are planes.
PairKind pair_kind(Role first, Role second) {
  if (first == Role::trend || second == Role::trend) return PairKind::line;
  if (first == Role::pole_trend || second == Role::pole_trend) return PairKind::pole;
  return PairKind::plane;
}

// A column of two values: where, and its first value's role.
struct PairColumn {
  std::size_t index = kNone;
  Role first = Role::dip;
  Role second = Role::dip;
  bool picked = false;
};

// The columns picked and found, by role and by kind of pair.
struct Found {
  std::array<std::size_t, kRoles> picked;
  std::array<std::size_t, kRoles> named;
  std::array<bool, kRoles> refused{};
  std::array<PairColumn, kPairKinds> pairs{};
  // Checked while the header is searched, as pair() does not look at it; refused, for single
  // roles, is applied by column().
  std::array<bool, kPairKinds> pairs_refused{};

  Found() {
    picked.fill(kNone);
    named.fill(kNone);
  }
  static std::size_t at(Role role) { return static_cast<std::size_t>(role); }
  static std::size_t at(PairKind kind) { return static_cast<std::size_t>(kind); }
  // A refusal hides the role even where the header names it; otherwise a pick wins over the
  // header's name.
  std::size_t column(Role role) const {
    if (refused[at(role)]) return kNone;
    return picked[at(role)] != kNone ? picked[at(role)] : named[at(role)];
  }
  bool was_picked(Role role) const { return picked[at(role)] != kNone; }
  const PairColumn& pair(PairKind kind) const { return pairs[at(kind)]; }
};

// The planes: of the ways the table gives them, the first named by
// --columns, else the first it has, in the order dip direction, strike, a
// column of both, the pole.
void settle_planes(const Found& f, TableColumns& columns) {
  const std::size_t dip = f.column(Role::dip);
  std::size_t dip_direction = f.column(Role::dip_direction);
  bool dip_direction_picked = f.was_picked(Role::dip_direction);
  // A plain azimuth stands in for the dip direction when there is a dip to go with it, and passes
  // on whether it was picked.
  if (dip_direction == kNone && dip != kNone) {
    dip_direction = f.column(Role::azimuth);
    dip_direction_picked = f.was_picked(Role::azimuth);
  }
  const std::size_t strike = f.column(Role::strike);
  const std::size_t pole_trend = f.column(Role::pole_trend);
  const std::size_t pole_plunge = f.column(Role::pole_plunge);
  const PairColumn& pair = f.pair(PairKind::plane);
  const PairColumn& pole_pair = f.pair(PairKind::pole);
  struct Way {
    bool complete;
    bool picked;
  };
  // The order is the preference, and each index is a case of the switch below, so the two must
  // change together. Picking the dip does not favour a way, since the first two share it.
  const Way ways[] = {
      {dip_direction != kNone && dip != kNone, dip_direction_picked},
      {strike != kNone && dip != kNone, f.was_picked(Role::strike)},
      {pair.index != kNone, pair.picked},
      {pole_trend != kNone && pole_plunge != kNone,
       f.was_picked(Role::pole_trend) || f.was_picked(Role::pole_plunge)},
      {pole_pair.index != kNone, pole_pair.picked},
  };
  std::size_t chosen = std::size(ways);
  // With dipdir, strike and dip in the header, nothing picked gives way 0; "strike=2" makes way 1
  // the first that is both complete and picked.
  for (std::size_t k = 0; k < std::size(ways) && chosen == std::size(ways); ++k) {
    if (ways[k].complete && ways[k].picked) chosen = k;
  }
  for (std::size_t k = 0; k < std::size(ways) && chosen == std::size(ways); ++k) {
    if (ways[k].complete) chosen = k;
  }
  auto take_pair = [&](const PairColumn& p, PlaneForm form) {
    columns.plane = form;
    // Both values sit in one cell, so both positions are the same and pair_dip_first tells which
    // value comes first.
    columns.plane_azimuth = columns.dip = p.index;
    columns.plane_pair = true;
    columns.pair_dip_first = p.first == Role::dip || p.first == Role::pole_plunge;
  };
  switch (chosen) {
    case 0:
      columns.plane = PlaneForm::dip_direction;
      columns.plane_azimuth = dip_direction;
      columns.dip = dip;
      columns.strike_beside = strike;
      break;
    case 1:
      columns.plane = PlaneForm::strike;
      columns.plane_azimuth = strike;
      columns.dip = dip;
      break;
    case 2:
      take_pair(pair, pair.first == Role::strike || pair.second == Role::strike
                          ? PlaneForm::strike
                          : PlaneForm::dip_direction);
      break;
    case 3:
      columns.plane = PlaneForm::pole;
      columns.plane_azimuth = pole_trend;
      columns.dip = pole_plunge;
      break;
    case 4:
      take_pair(pole_pair, PlaneForm::pole);
      break;
    default:
      break;
  }
}

// The lines: the trend and plunge columns, or a column of both (first when
// --columns names it).
void settle_lines(const Found& f, TableColumns& columns) {
  const std::size_t plunge = f.column(Role::plunge);
  std::size_t trend = f.column(Role::trend);
  // The same azimuth column may also have served as the dip direction, in a table that has both a
  // dip and a plunge.
  if (trend == kNone && plunge != kNone) trend = f.column(Role::azimuth);
  const PairColumn& pair = f.pair(PairKind::line);
  // Separate trend and plunge columns win over a column of both that the header merely names.
  if (pair.index != kNone && (pair.picked || trend == kNone || plunge == kNone)) {
    columns.trend = columns.plunge = pair.index;
    columns.line_pair = true;
    columns.pair_plunge_first = pair.first == Role::plunge;
  } else if (trend != kNone && plunge != kNone) {
    columns.trend = trend;
    columns.plunge = plunge;
  }
}

}  // namespace

// Resolves the picks first, then fills the remaining roles from the header. The header may be
// empty: picks by number then go unchecked against it, while a pick by name fails.
std::string find_table_columns(const std::vector<std::string>& header, const ColumnPicks& picks,
                               TableColumns& columns) {
  Found f;
  std::vector<bool> taken(header.size(), false);
  for (const ColumnPick& pick : picks) {
    if (pick.none) {
      if (pick.pair) {
        f.pairs_refused[Found::at(pair_kind(pick.role, pick.second))] = true;
      } else {
        f.refused[Found::at(pick.role)] = true;
      }
      continue;
    }
    std::size_t index = kNone;
    if (pick.position > 0) {
      index = pick.position - 1;
      // With five header names, "dip=6" gives index 5 and is refused.
      if (!header.empty() && index >= header.size()) {
        return "no column " + std::to_string(pick.position) + " (--columns): the header line has " +
               std::to_string(header.size());
      }
    } else {
      for (std::size_t k = 0; k < header.size() && index == kNone; ++k) {
        if (normalized_name(header[k]) == pick.name) index = k;
      }
      if (index == kNone) return "no column named " + quoted(pick.typed) + " (--columns)";
    }
    if (pick.pair) {
      f.pairs[Found::at(pair_kind(pick.role, pick.second))] = {index, pick.role, pick.second, true};
    } else {
      f.picked[Found::at(pick.role)] = index;
    }
    if (index < taken.size()) taken[index] = true;
  }
  // The columns the header names, but for those picked for a role.
  for (std::size_t k = 0; k < header.size(); ++k) {
    // A picked column loses its header meaning: for "dipdir, dip" with "strike=1", the first
    // column is the strike and no dip direction is found.
    if (taken[k]) continue;
    Role role, second;
    if (role_of_name(header[k], role)) {
      // Of columns with the same role the leftmost is kept.
      if (f.named[Found::at(role)] == kNone) f.named[Found::at(role)] = k;
    } else if (pair_of_name(header[k], role, second)) {
      const std::size_t kind = Found::at(pair_kind(role, second));
      // The index test keeps a picked pair, or the leftmost one found, from being replaced.
      if (f.pairs[kind].index == kNone && !f.pairs_refused[kind]) {
        f.pairs[kind] = {k, role, second, false};
      }
    }
  }

  // Clears what an earlier table left; failures above this point leave columns as it was.
  columns = TableColumns{};
  settle_planes(f, columns);
  settle_lines(f, columns);
  columns.kind = f.column(Role::kind);
  columns.set = f.column(Role::set);
  columns.domain = f.column(Role::domain);
  columns.rake = f.column(Role::rake);
  // A rake needs its plane: one asked for is an error, one merely named by the header is dropped.
  if (columns.rake != kNone && !columns.planes()) {
    if (f.was_picked(Role::rake)) {
      return "a rake column (--columns) in a table without the columns of planes: a rake is "
             "of a line in its row's plane";
    }
    columns.rake = kNone;
  }
  if (!columns.planes() && !columns.lines()) {
    return "not a results file of korvandelix, nor a table: its header line names no columns "
           "of planes (dip direction or strike, and dip) or of lines (trend and plunge); "
           "--columns names them";
  }
  return "";
}

// True for "L", "L1" or "l-12", and for words such as "Lineation" or "fold axis"; false for an
// empty cell.
bool names_a_line(std::string_view kind) {
  const std::string word = normalized_name(kind);
  if (word.empty()) return false;
  if (word[0] == 'l' &&
      std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return word.find("line") != std::string::npos || word.find("axis") != std::string::npos;
}

}  // namespace kvx::plot
