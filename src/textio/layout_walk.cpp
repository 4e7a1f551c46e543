// Lines of a statement into a string, and the test hooks of the F writer
// and the read field.
#include <string>

#include "textio/field_writers.h"
#include "textio/layout_internal.h"
#include "textio/layout_plan.h"
#include "textio/layout_walk.h"
#include "textio/line_builder.h"

namespace kvx {

namespace layout_detail {

std::string fixed_field(float value, int w, int d, FixedPath path) {
  std::string out;
  LineBuilder line(out);
  if (path == FixedPath::general) {
    put_fixed_general(line, value, w, d);
  } else {
    put_fixed(line, value, w, d);
  }
  line.finish();
  return out;
}

// Adds to skip but replaces width only for an Aw, so the caller must set both beforehand: with
// "(2x,a5)" skip grows by 2 and width becomes 5, with "(a)" both stay as they were.
bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width) {
  const LayoutPlan& plan = layout.plan();
  skip += plan.read_skip;
  if (plan.read_width != 0) width = plan.read_width;
  return plan.read_is_text;
}

}  // namespace layout_detail

void format_layout(std::string& out, const Layout& layout, std::span<const Item> items) {
  LineBuilder line(out);
  walk_layout(layout, items, line, [&] {
    line.next_line();
    return true;
  });
  line.finish();
}

}  // namespace kvx
