// Lines of a statement into a string, and the test hooks of the F writer
// and the read field.
#include "textio/format/layout_walk.h"

#include <string>

#include "textio/format/field_writers.h"
#include "textio/format/layout_internal.h"
#include "textio/format/layout_plan.h"
#include "textio/format/line_builder.h"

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

// Adds to skip but replaces width only when the first data descriptor states one, so the caller's
// width survives otherwise: (5x,a3) adds 5 and sets width to 3, (a) leaves width alone.
bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width) {
  const LayoutPlan& plan = layout.plan();
  skip += plan.read_skip;
  if (plan.read_width != 0) width = plan.read_width;
  return plan.read_is_text;
}

}  // namespace layout_detail

namespace {

void format_plan(std::string& out, const LayoutPlan& plan, std::span<const Item> items) {
  LineBuilder line(out);
  // Every line, the last included, gets its line feed here and stays in out; next_line moves the
  // line's start past it, so the walk's restart drops nothing.
  walk_layout(plan, items, line, [&] {
    line.next_line();
    return true;
  });
  line.finish();
}

}  // namespace

void format_layout(std::string& out, const Layout& layout, std::span<const Item> items) {
  format_plan(out, layout.plan(), items);
}

std::string layout_detail::format_general(const Layout& layout, std::span<const Item> items) {
  // A copy, so the layout's own plan keeps its fast ops.
  LayoutPlan plan = layout.plan();
  plan.pass_room = 0;
  // With a form left set, the walk could write the whole statement without visiting the nodes
  // changed below.
  plan.form = nullptr;
  for (LayoutNode& n : plan.nodes) {
    if (n.op == Op::literal) n.op = Op::literal_checked;
    // This splits fixed_1_text_1 too: value and separator become two separate steps.
    if (n.kind == NodeKind::data && n.op != Op::text) n.op = Op::other;
  }
  std::string out;
  format_plan(out, plan, items);
  return out;
}

}  // namespace kvx
