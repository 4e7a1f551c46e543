// The walk of an output statement: the written-out descriptors of the layout
// visited in order, the items taken by the data descriptors, a new line when
// items remain at the end of the layout. A template, so that each statement
// (lines to a unit, into a text field, into a string) hands its lines on
// without an indirect call.
#pragma once

#include <cstring>
#include <span>

#include "textio/format/field_writers.h"
#include "textio/format/layout.h"
#include "textio/format/layout_plan.h"
#include "textio/format/line_builder.h"

namespace kvx {

// Walks the layout over the items, building lines in `line`; end_line() is
// called at the end of every line and returns false to end the statement.
//  - literals and skips are performed when reached; a data descriptor takes
//    the next item; once the items are used up the walk stops at the next
//    data descriptor or at the end of the layout;
//  - items left at the end of the layout end the line and start a new one
//    at the reversion point, unless this pass took no item (then no pass
//    ever would).
template <class EndLine>
inline void walk_layout(const LayoutPlan& plan, std::span<const Item> items, LineBuilder& line,
                        EndLine&& end_line) {
  const LayoutNode* const first = plan.nodes.data();
  const LayoutNode* const last = first + plan.nodes.size();
  const LayoutNode* node = first;
  const Item* item = items.data();
  const Item* const items_end = item + items.size();
  const Item* pass_start = item;  // an item was taken in this pass: item != pass_start
  if (plan.form != nullptr) {
    char text[kFormRoom];
    if (const std::size_t n = plan.form(text, plan, items); n != 0) {
      line.text(std::string_view(text, n));
      end_line();
      return;
    }
  }
  line.set_keep(plan.pass_room);
  line.reserve();
  for (;;) {
    if (node == last) {
      if (item == items_end || item == pass_start) break;
      if (!end_line()) return;
      line.restart();
      line.reserve();
      node = first + plan.reversion;
      pass_start = item;
      continue;
    }
    const LayoutNode& n = *node++;
    switch (n.op) {
      case Op::literal:
        // The literals are followed by room enough for a 16-byte copy.
        std::memcpy(line.take(n.literal_length), plan.literals.data() + n.literal_at,
                    kLiteralSlack);
        continue;
      case Op::literal_checked:
        line.text(plan.literal(n));
        continue;
      case Op::position:
        line.skip(n.width);
        continue;
      case Op::fixed_1_text_1:
        // The value, then its separator from the next node.
        if (item == items_end) goto done;
        put_item(line, n, *item++);
        if (item == items_end) goto done;
        put_item(line, *node++, *item++);
        continue;
      default:
        break;
    }
    if (item == items_end) break;
    put_item(line, n, *item++);
  }
done:
  end_line();
}

}  // namespace kvx
