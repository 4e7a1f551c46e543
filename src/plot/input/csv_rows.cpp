#include "plot/input/csv_rows.h"

#include <algorithm>

#include "textio/base/fixed_text.h"

namespace kvx::plot {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

char separator_of(std::string_view line) {
  std::size_t tabs = 0, semicolons = 0, commas = 0;
  bool inside = false;
  for (const char c : line) {
    if (c == '"') inside = !inside;
    if (inside) continue;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs == 0 && semicolons == 0 && commas == 0) return kBlanks;
  if (tabs >= semicolons && tabs >= commas) return '\t';
  return semicolons >= commas ? ';' : ',';
}

namespace {

bool separates(char c, char separator) {
  return separator == kBlanks ? is_blank(c) : c == separator;
}

// True when a cell starts at `at`: only blanks dropped before a cell stand
// between it and a separator, or the start of the row.
bool cell_starts(std::string_view row, std::size_t at, char separator) {
  for (; at > 0; --at) {
    const char c = row[at - 1];
    if (separates(c, separator)) return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// The end of the cell's text that starts at k: the next separator, or the
// end of the row.
std::size_t cell_end(std::string_view row, std::size_t k, char separator) {
  const std::size_t end =
      separator == kBlanks ? row.find_first_of(" \t", k) : row.find(separator, k);
  return end == std::string_view::npos ? row.size() : end;
}

}  // namespace

void QuoteScan::scan(std::string_view text, char separator) {
  for (std::size_t k = done; k < text.size();) {
    const std::size_t q = text.find('"', k);
    if (q == std::string_view::npos) break;
    if (!inside) {
      inside = cell_starts(text, q, separator);
      k = q + 1;
    } else if (q + 1 < text.size() && text[q + 1] == '"') {
      k = q + 2;
    } else {
      inside = false;
      k = q + 1;
    }
  }
  done = text.size();
}

std::size_t split_row(std::string_view row, char separator, std::size_t limit,
                      std::vector<std::string_view>& cells, std::string& unquoted, bool& more) {
  more = false;
  cells.clear();
  unquoted.clear();
  unquoted.reserve(row.size());
  std::size_t k = 0;
  const std::size_t n = row.size();
  // Blanks before a cell are dropped, but for the tabs of a tab-separated row.
  auto dropped = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
  while (cells.size() < limit) {
    while (k < n && dropped(row[k])) ++k;
    if (separator == kBlanks && k == n) return n;
    if (k < n && row[k] == '"') {
      const std::size_t start = unquoted.size();
      ++k;
      for (;;) {
        const std::size_t q = row.find('"', k);
        unquoted += row.substr(k, q == std::string_view::npos ? q : q - k);
        if (q == std::string_view::npos) {
          k = n;
          break;
        }
        k = q + 1;
        if (k < n && row[k] == '"') {
          unquoted += '"';
          ++k;
        } else {
          break;
        }
      }
      // Text after the closing quote (not RFC 4180) is kept, stripped.
      const std::size_t end = cell_end(row, k, separator);
      unquoted += stripped(row.substr(k, end - k));
      cells.emplace_back(unquoted.data() + start, unquoted.size() - start);
      k = end;
    } else {
      const std::size_t end = cell_end(row, k, separator);
      cells.push_back(stripped(row.substr(k, end - k)));
      k = end;
    }
    if (k >= n) return n;
    ++k;  // the separator
  }
  more = true;
  return k;
}

std::size_t count_cells(std::string_view row, char separator, bool quotes) {
  if (!quotes && separator != kBlanks) {
    return 1 + static_cast<std::size_t>(std::count(row.begin(), row.end(), separator));
  }
  // As split_row walks the row, without keeping the cells.
  auto dropped = [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
  std::size_t cells = 0;
  std::size_t k = 0;
  const std::size_t n = row.size();
  for (;;) {
    while (k < n && dropped(row[k])) ++k;
    if (separator == kBlanks && k == n) return cells;
    ++cells;
    if (k < n && row[k] == '"') {
      for (++k;;) {
        const std::size_t q = row.find('"', k);
        if (q == std::string_view::npos) return cells;
        k = q + 1;
        if (k < n && row[k] == '"') {
          ++k;
        } else {
          break;
        }
      }
    }
    k = cell_end(row, k, separator);
    if (k >= n) return cells;
    ++k;  // the separator
  }
}

}  // namespace kvx::plot
