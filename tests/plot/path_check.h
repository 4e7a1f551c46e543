// A reader of SVG path data for the tests of the pictures: it checks the
// grammar (a first moveto, each command with whole groups of numbers, flags
// of arcs 0 or 1, numbers in SVG's form) and follows the current point
// through absolute and relative commands, giving each subpath's points on
// the curve: the end of each segment and, of a cubic Bezier, its points at
// t = 1/4, 1/2 and 3/4 as well.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_test {

struct PathPoint {
  double x = 0.0;
  double y = 0.0;
};

struct PathCheck {
  bool ok = false;
  std::string error;
  std::vector<std::vector<PathPoint>> subpaths;  // on-curve points, the first the moveto's
  std::vector<bool> closed;                      // each subpath ended by z
};

inline PathCheck check_path(std::string_view d) {
  PathCheck result;
  std::size_t i = 0;
  auto fail = [&](const std::string& why) {
    result.ok = false;
    result.error = why + " at " + std::to_string(i) + " in \"" + std::string(d) + "\"";
    return result;
  };
  auto skip_separators = [&](bool comma) {
    while (i < d.size() &&
           (std::isspace(static_cast<unsigned char>(d[i])) || (comma && d[i] == ','))) {
      if (d[i] == ',') comma = false;  // one comma at most
      ++i;
    }
  };
  // A number in SVG's form: sign, digits with at most one point, exponent.
  auto number = [&](double& value) {
    skip_separators(true);
    const std::size_t start = i;
    if (i < d.size() && (d[i] == '+' || d[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i, ++digits;
    if (i < d.size() && d[i] == '.') {
      ++i;
      while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i, ++digits;
    }
    if (digits == 0) {
      i = start;
      return false;
    }
    if (i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
      ++i;
      if (i < d.size() && (d[i] == '+' || d[i] == '-')) ++i;
      if (i >= d.size() || !std::isdigit(static_cast<unsigned char>(d[i]))) return false;
      while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
    }
    value = std::strtod(std::string(d.substr(start, i - start)).c_str(), nullptr);
    return true;
  };
  auto flag = [&](double& value) {
    skip_separators(true);
    if (i >= d.size() || (d[i] != '0' && d[i] != '1')) return false;
    value = d[i++] - '0';
    return true;
  };
  auto arguments_of = [](char c) -> int {
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'm':
      case 'l':
      case 't':
        return 2;
      case 'h':
      case 'v':
        return 1;
      case 'c':
        return 6;
      case 's':
      case 'q':
        return 4;
      case 'a':
        return 7;
      case 'z':
        return 0;
      default:
        return -1;
    }
  };

  PathPoint current;
  PathPoint start;
  skip_separators(false);
  if (i == d.size()) return fail("empty path data");
  bool first = true;
  while (i < d.size()) {
    const char c = d[i];
    const int n = arguments_of(c);
    if (n < 0) return fail(std::string("not a command: '") + c + "'");
    if (first && c != 'M' && c != 'm') return fail("path data not starting with a moveto");
    first = false;
    ++i;
    const bool relative = std::islower(static_cast<unsigned char>(c)) != 0;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == 'z') {
      if (result.closed.empty()) return fail("z before a subpath");
      result.closed.back() = true;
      current = start;
      skip_separators(false);
      continue;
    }
    // One group of arguments at least, then as many as follow.
    int groups = 0;
    for (;;) {
      double v[7];
      const std::size_t before = i;
      bool read = true;
      for (int k = 0; k < n && read; ++k)
        read = lower == 'a' && (k == 3 || k == 4) ? flag(v[k]) : number(v[k]);
      if (!read) {
        if (groups == 0 || i != before) return fail(std::string("bad arguments of '") + c + "'");
        i = before;
        break;
      }
      const double ox = relative ? current.x : 0.0;
      const double oy = relative ? current.y : 0.0;
      const bool moveto = lower == 'm' && groups == 0;
      PathPoint end = current;
      switch (lower) {
        case 'm':
        case 'l':
        case 't':
          end = {ox + v[0], oy + v[1]};
          break;
        case 'h':
          end.x = ox + v[0];
          break;
        case 'v':
          end.y = oy + v[0];
          break;
        case 's':
        case 'q':
          end = {ox + v[2], oy + v[3]};
          break;
        case 'a':
          end = {ox + v[5], oy + v[6]};
          break;
        case 'c': {
          const PathPoint p0 = current;
          const PathPoint p1{ox + v[0], oy + v[1]};
          const PathPoint p2{ox + v[2], oy + v[3]};
          end = {ox + v[4], oy + v[5]};
          for (double t : {0.25, 0.5, 0.75}) {
            const double a = (1 - t) * (1 - t) * (1 - t), b = 3 * (1 - t) * (1 - t) * t,
                         e = 3 * (1 - t) * t * t, f = t * t * t;
            result.subpaths.back().push_back({a * p0.x + b * p1.x + e * p2.x + f * end.x,
                                              a * p0.y + b * p1.y + e * p2.y + f * end.y});
          }
          break;
        }
        default:
          break;
      }
      current = end;
      if (moveto) {
        start = end;
        result.subpaths.push_back({end});
        result.closed.push_back(false);
      } else {
        result.subpaths.back().push_back(end);
      }
      ++groups;
      skip_separators(false);
      if (i >= d.size() || arguments_of(d[i]) >= 0) break;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace kvx_test
