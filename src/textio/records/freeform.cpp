#include "textio/records/freeform.h"

#include <string>

#include "textio/units/units.h"

namespace kvx {

namespace {

// The current line of a unit, kept from one statement to the next so that a
// steady stream of records is read without allocating.
std::string& unit_line_buffer() {
  static std::string buffer;
  return buffer;
}

// The further lines of a statement: the unit's next lines.
class UnitLines final : public FreeLineSource {
 public:
  explicit UnitLines(int unit) : unit_(unit) {}
  IoStatus next_line(std::string_view& line) override {
    std::string& buffer = unit_line_buffer();
    const IoStatus status = read_line(unit_, buffer);
    if (status.ok()) line = buffer;
    return status;
  }

 private:
  int unit_;
};

}  // namespace

IoStatus read_free(int unit, std::span<const ReadItem> items, unsigned branches) {
  std::string& line = unit_line_buffer();
  IoStatus status = read_line(unit, line);
  if (status.ok() && !read_plain_line(line, items)) {
    UnitLines more(unit);
    status = read_free_statement(line, items, &more);
  }
  return take_branch(status, branches, Stmt::read, unit);
}

IoStatus read_free_text(std::string_view text, std::span<const ReadItem> items, unsigned branches) {
  return take_branch(parse_free_text(text, items), branches, Stmt::read, internal_unit);
}

}  // namespace kvx
