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
    {"type", Role::kind},
    {"kind", Role::kind},
};

constexpr std::string_view kRoleNames[kRoles] = {"dip direction", "strike", "dip",    "trend",
                                                 "plunge",        "type",   "azimuth"};

constexpr std::string_view kRoleList = "dipdir, strike, dip, trend, plunge, type, azimuth";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What was typed, in quotes, as messages show it.
std::string quoted(std::string_view text) { return '"' + shown_name(text) + '"'; }

// Digits only: a column number (from 1); false otherwise.
bool column_number(std::string_view text, std::size_t& number) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string normalized_name(std::string_view name) {
  name = stripped(name);
  // A unit in brackets at the end: "dip (deg)", "trend [°]".
  if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
    const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    if (open != std::string_view::npos && open > 0) name = name.substr(0, open);
  }
  std::string out;
  for (const char c : name) {
    if (is_blank(c) || c == '_' || c == '-') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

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

std::string_view role_name(Role role) { return kRoleNames[static_cast<std::size_t>(role)]; }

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
    if (!role_of_name(role, pick.role)) {
      return "unknown role " + quoted(role) + " (" + std::string(kRoleList) + ")";
    }
    for (const ColumnPick& earlier : picks) {
      if (earlier.role == pick.role) {
        return "the " + std::string(role_name(pick.role)) + " column is named twice";
      }
    }
    const std::string_view column = stripped(item.substr(equals + 1));
    if (column.empty()) {
      pick.none = true;
    } else if (column_number(column, pick.position)) {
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

bool by_position_only(const ColumnPicks& picks) {
  return !picks.empty() && std::all_of(picks.begin(), picks.end(), [](const ColumnPick& p) {
    return p.none || p.position > 0;
  });
}

std::string find_table_columns(const std::vector<std::string>& header, const ColumnPicks& picks,
                               TableColumns& columns) {
  constexpr std::size_t none = TableColumns::none;
  std::array<std::size_t, kRoles> picked;
  std::array<std::size_t, kRoles> found;
  std::array<bool, kRoles> refused{};
  picked.fill(none);
  found.fill(none);
  auto at = [](Role role) { return static_cast<std::size_t>(role); };

  std::vector<bool> taken(header.size(), false);
  for (const ColumnPick& pick : picks) {
    if (pick.none) {
      refused[at(pick.role)] = true;
      continue;
    }
    std::size_t index = none;
    if (pick.position > 0) {
      index = pick.position - 1;
      if (!header.empty() && index >= header.size()) {
        return "no column " + std::to_string(pick.position) + " (--columns): the header line has " +
               std::to_string(header.size());
      }
    } else {
      for (std::size_t k = 0; k < header.size() && index == none; ++k) {
        if (normalized_name(header[k]) == pick.name) index = k;
      }
      if (index == none) return "no column named " + quoted(pick.typed) + " (--columns)";
    }
    picked[at(pick.role)] = index;
    if (index < taken.size()) taken[index] = true;
  }
  // The columns the header names, but for those picked for a role.
  for (std::size_t k = 0; k < header.size(); ++k) {
    Role role;
    if (!taken[k] && role_of_name(header[k], role) && found[at(role)] == none) found[at(role)] = k;
  }
  auto column = [&](Role role) {
    if (refused[at(role)]) return none;
    return picked[at(role)] != none ? picked[at(role)] : found[at(role)];
  };

  columns = TableColumns{};
  columns.dip = column(Role::dip);
  columns.plunge = column(Role::plunge);
  columns.kind = column(Role::kind);
  const std::size_t azimuth = column(Role::azimuth);
  std::size_t dip_direction = column(Role::dip_direction);
  if (dip_direction == none && columns.dip != none) dip_direction = azimuth;
  const std::size_t strike = column(Role::strike);
  const bool strike_picked = picked[at(Role::strike)] != none &&
                             picked[at(Role::dip_direction)] == none &&
                             picked[at(Role::azimuth)] == none;
  if (strike != none && (dip_direction == none || strike_picked)) {
    columns.plane_azimuth = strike;
    columns.strike = true;
  } else {
    columns.plane_azimuth = dip_direction;
  }
  columns.trend = column(Role::trend);
  if (columns.trend == none && columns.plunge != none) columns.trend = azimuth;
  if (!columns.planes() && !columns.lines()) {
    return "not a results file of korvandelix, nor a table: its header line names no columns "
           "of planes (dip direction or strike, and dip) or of lines (trend and plunge); "
           "--columns names them";
  }
  return "";
}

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
