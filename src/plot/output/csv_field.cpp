#include "plot/output/csv_field.h"

namespace kvx::plot {

std::string csv_field(std::string_view text) {
  bool formula = false;
  if (!text.empty()) {
    switch (text.front()) {
      case '=':
      case '+':
      case '-':
      case '@':
      case '\t':
      case '\r':
        formula = true;
        break;
      default:
        break;
    }
  }
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!formula && !quoted) return std::string(text);
  std::string field;
  field.reserve(text.size() + 4);
  if (quoted) field += '"';
  if (formula) field += '\'';
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  if (quoted) field += '"';
  return field;
}

}  // namespace kvx::plot
