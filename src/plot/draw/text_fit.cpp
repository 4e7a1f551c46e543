#include "plot/draw/text_fit.h"

namespace kvx::plot {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// The width (em) of one character starting at text[k]; `length` is set to
// its length in bytes.
double char_width(std::string_view text, std::size_t k, std::size_t& length) {
  const unsigned char c = static_cast<unsigned char>(text[k]);
  if (c >= 0x80) {
    length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (k + length > text.size()) length = text.size() - k;
    // The ellipsis is an em; other non-ASCII characters (sigma, the degree,
    // quotes, dashes, the infinity and >= signs) up to 0.84 em.
    return text.substr(k, length) == kEllipsis ? 1.0 : 0.85;
  }
  length = 1;
  switch (c) {
    case ' ':
    case ',':
    case '.':
    case ':':
    case ';':
      // DejaVu Sans's are 0.32 em, Helvetica's and Arial's 0.28.
      return 0.34;
    case '!':
    case '\'':
    case '|':
    case 'i':
    case 'j':
    case 'l':
    case 'I':
    case 'J':
    case 'f':
    case 't':
    case 'r':
    case '(':
    case ')':
    case '[':
    case ']':
    case '/':
    case '\\':
    case '`':
    case '-':
      return 0.42;
    case 'm':
    case 'w':
    case 'M':
    case 'W':
    case '@':
    case '%':
    case '&':
      return 1.0;
    case '#':
    case '+':
    case '<':
    case '=':
    case '>':
    case '^':
    case '~':
      return 0.84;
    case 's':
    case 'c':
    case 'z':
      return 0.56;
    default:
      return c >= 'A' && c <= 'Z' ? 0.8 : 0.65;
  }
}

// Bold type is about a tenth wider.
double weight_factor(Weight weight) { return weight == Weight::bold ? 1.12 : 1.0; }

// The byte offsets where the characters of text start, and the end.
std::vector<std::size_t> char_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t k = 0, length = 0; k < text.size(); k += length) {
    starts.push_back(k);
    char_width(text, k, length);
  }
  starts.push_back(text.size());
  return starts;
}

}  // namespace

double text_width_em(std::string_view text, Weight weight) {
  double width = 0.0;
  for (std::size_t k = 0, length = 0; k < text.size(); k += length) {
    width += char_width(text, k, length);
  }
  return width * weight_factor(weight);
}

std::string middle_ellipsis(std::string_view text, double ems, Weight weight) {
  if (text_width_em(text, weight) <= ems) return std::string(text);
  // Characters are taken alternately from the end and the start (the end
  // first: a file's ending tells most), while they fit beside the ellipsis.
  const std::vector<std::size_t> starts = char_starts(text);
  const std::size_t count = starts.size() - 1;
  double room = ems / weight_factor(weight) - 1.0;
  std::size_t head = 0;  // characters kept from the start
  std::size_t tail = 0;  // and from the end
  for (bool from_end = true; head + tail < count; from_end = !from_end) {
    const std::size_t k = from_end ? count - 1 - tail : head;
    std::size_t length = 0;
    const double w = char_width(text, starts[k], length);
    if (w > room) break;
    room -= w;
    (from_end ? tail : head) += 1;
  }
  return std::string(text.substr(0, starts[head])) + std::string(kEllipsis) +
         std::string(text.substr(starts[count - tail]));
}

std::string fit_file_name(std::string_view name, double ems) {
  if (text_width_em(name) <= ems) return std::string(name);
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == name.size()) {
    return middle_ellipsis(name, ems);
  }
  const std::string_view rest = name.substr(slash);  // "/file.txt"
  double room = ems - text_width_em(rest) - 1.0;     // 1: the ellipsis
  if (room < 0.0) return middle_ellipsis(name.substr(slash + 1), ems);
  // As much of the folders' start as fits before the ellipsis.
  const std::vector<std::size_t> starts = char_starts(name);
  std::size_t head = 0;
  while (starts[head] < slash) {
    std::size_t length = 0;
    const double w = char_width(name, starts[head], length);
    if (w > room) break;
    room -= w;
    ++head;
  }
  return std::string(name.substr(0, starts[head])) + std::string(kEllipsis) + std::string(rest);
}

std::vector<std::string> wrap_text(std::string_view text, double ems, Weight weight) {
  std::vector<std::string> lines;
  std::string line;
  const double space = text_width_em(" ", weight);
  double line_width = 0.0;
  for (std::size_t k = 0; k < text.size();) {
    if (text[k] == ' ') {
      ++k;
      continue;
    }
    // "k = 3.8" stays on one line: a blank beside "=" does not break.
    std::size_t end = std::min(text.find(' ', k), text.size());
    while (text.substr(end, 3) == " = ") end = std::min(text.find(' ', end + 3), text.size());
    const std::string word = middle_ellipsis(text.substr(k, end - k), ems, weight);
    const double w = text_width_em(word, weight);
    k = end;
    if (!line.empty() && line_width + space + w <= ems) {
      line += ' ';
      line += word;
      line_width += space + w;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    line_width = w;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace kvx::plot
