// The walk of an output statement: the written-out descriptors of the layout
// visited in order, the items taken by the data descriptors, a new line when
// items remain at the end of the layout.
#include <cstring>
#include <string>

#include "textio/field_writers.h"
#include "textio/layout_internal.h"
#include "textio/layout_plan.h"
#include "textio/line_builder.h"

namespace kvx {

namespace {

// Walks the layout over the items, building lines in `line`; end_line() is
// called at the end of every line and returns false to end the statement.
//  - literals and skips are performed when reached; a data descriptor takes
//    the next item; once the items are used up the walk stops at the next
//    data descriptor or at the end of the layout;
//  - items left at the end of the layout end the line and start a new one
//    at the reversion point, unless this pass took no item (then no pass
//    ever would).
template <class EndLine>
void walk(const Layout& layout, std::span<const Item> items, LineBuilder& line,
          EndLine&& end_line) {
  const LayoutPlan& plan = layout.plan();
  const LayoutNode* const nodes = plan.nodes.data();
  const std::size_t count = plan.nodes.size();
  std::size_t next = 0;    // the next item
  bool took_item = false;  // an item was taken in this pass over the layout
  std::size_t at = 0;
  line.set_keep(plan.pass_room);
  line.reserve();
  for (;;) {
    if (at == count) {
      if (next == items.size() || !took_item) break;
      if (!end_line()) return;
      line.restart();
      line.reserve();
      at = plan.reversion;
      took_item = false;
      continue;
    }
    const LayoutNode& node = nodes[at++];
    if (node.op == Op::literal) {
      // The literals are followed by room enough for a 16-byte copy.
      std::memcpy(line.take(node.literal_length), plan.literals.data() + node.literal_at,
                  kLiteralSlack);
    } else if (node.op == Op::literal_checked) {
      line.text(plan.literal(node));
    } else if (node.op == Op::position) {
      line.skip(node.width);
    } else {
      if (next == items.size()) break;
      put_item(line, node, items[next++]);
      took_item = true;
    }
  }
  end_line();
}

}  // namespace

namespace layout_detail {

void walk_layout(const Layout& layout, std::span<const Item> items, std::string& buffer,
                 LineSink& sink) {
  LineBuilder line(buffer);
  walk(layout, items, line, [&] { return sink.line(line.line()); });
}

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

bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width) {
  const LayoutPlan& plan = layout.plan();
  skip += plan.read_skip;
  if (plan.read_width != 0) width = plan.read_width;
  return plan.read_is_text;
}

}  // namespace layout_detail

void format_layout(std::string& out, const Layout& layout, std::span<const Item> items) {
  LineBuilder line(out);
  walk(layout, items, line, [&] {
    line.next_line();
    return true;
  });
  line.finish();
}

}  // namespace kvx
