// Statements with a layout: writing lines to a unit or into a text field, and
// reading a line into a text field.
#include <string>

#include "textio/format/layout.h"
#include "textio/format/layout_internal.h"
#include "textio/format/layout_plan.h"
#include "textio/format/layout_walk.h"
#include "textio/format/line_builder.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

// A line buffer kept from statement to statement, so that steady output
// allocates nothing. A statement that runs while another holds the buffer
// (not done by the program today) gets a buffer of its own.
class BufferLease {
 public:
  BufferLease() : own_(!busy_) {
    if (own_) busy_ = true;
  }
  ~BufferLease() {
    if (own_) busy_ = false;
  }
  BufferLease(const BufferLease&) = delete;
  BufferLease& operator=(const BufferLease&) = delete;
  std::string& get() { return own_ ? shared() : spare_; }

 private:
  static std::string& shared() {
    static std::string buffer;
    return buffer;
  }
  static inline bool busy_ = false;
  bool own_;
  std::string spare_;
};

}  // namespace

IoStatus fail_layout_statement(int error, unsigned branches, Stmt stmt, int unit) {
  return take_branch(IoStatus::failed(error), branches, stmt, unit);
}

IoStatus write_layout(int unit, const Layout& layout, std::span<const Item> items,
                      unsigned branches) {
  const LayoutPlan& plan = layout.plan();
  if (plan.form != nullptr) {
    // A result line, with its line feed, to the unit in one step.
    char text[kFormRoom + 1];
    if (const std::size_t n = plan.form(text, plan, items); n != 0) {
      text[n] = '\n';
      const IoStatus status = write_lines(unit, std::string_view(text, n + 1));
      return status.ok() ? status : take_branch(status, branches, Stmt::write, unit);
    }
  }
  BufferLease buffer;
  LineBuilder line(buffer.get());
  IoStatus status;
  // Each line to the unit; the statement stops at the first failed write.
  walk_layout(layout.plan(), items, line, [&] {
    status = write_line(unit, line.line());
    return status.ok();
  });
  if (status.ok()) return status;
  return take_branch(status, branches, Stmt::write, unit);
}

IoStatus write_layout(int unit, const ParsedLayout& layout, std::span<const Item> items,
                      unsigned branches) {
  if (layout.error != 0) return fail_layout_statement(layout.error, branches, Stmt::write, unit);
  return write_layout(unit, *layout.layout, items, branches);
}

IoStatus write_layout_to_text(FixedText& field, const Layout& layout, std::span<const Item> items,
                              unsigned branches) {
  BufferLease buffer;
  LineBuilder line(buffer.get());
  // The single line of the statement, kept; a second line or one longer
  // than the field fails.
  std::string_view kept;
  int lines = 0;
  bool failed = false;
  walk_layout(layout.plan(), items, line, [&] {
    if (lines++ > 0 || line.line().size() > field.length()) {
      failed = true;
      return false;
    }
    kept = line.line();
    return true;
  });
  if (failed)
    return take_branch(IoStatus::failed(ioerr::record_too_long), branches, Stmt::write,
                       internal_unit);
  field.assign(kept);
  return IoStatus::success();
}

IoStatus write_layout_to_text(FixedText& field, const ParsedLayout& layout,
                              std::span<const Item> items, unsigned branches) {
  if (layout.error != 0)
    return fail_layout_statement(layout.error, branches, Stmt::write, internal_unit);
  return write_layout_to_text(field, *layout.layout, items, branches);
}

IoStatus read_layout(int unit, const Layout& layout, FixedText& item, unsigned branches) {
  BufferLease buffer;
  std::string& line = buffer.get();
  const IoStatus status = read_line(unit, line);
  if (!status.ok()) return take_branch(status, branches, Stmt::read, unit);
  std::size_t from = 0;
  std::size_t width = item.length();
  if (!layout_detail::read_field(layout, from, width))
    return take_branch(IoStatus::failed(ioerr::format_error), branches, Stmt::read, unit);
  const std::string_view rest =
      from < line.size() ? std::string_view(line).substr(from) : std::string_view();
  item.assign(rest.substr(0, width));
  return IoStatus::success();
}

}  // namespace kvx
