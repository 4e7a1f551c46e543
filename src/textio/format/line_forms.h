// Writers specialised to the shapes of the program's result lines, chosen
// when a layout is parsed. A result line is thirteen items of known kinds
// in fixed fields ("(6(f6.1,a1),a)" and its kin): such a line is written by
// straight code for its shape, each field in its place, with one check of
// the room and of the items' kinds, instead of by the walk of the nodes.
// The walk (and layout_detail::format_general, every node in its general
// form) remains the reference: tests/textio/format/line_forms_test.cpp and the
// layout fuzz target compare both on these layouts.
#pragma once

#include "textio/format/layout_plan.h"

namespace kvx {

// The writer of the plan's shape, or null when the plan has none of the
// shapes below. A shape is the sequence of the written-out nodes:
//   "(6(f6.1,a1),a)"                                   values and tabs
//   "(4(f6.1,a1),2(a6,a1),a)"                          the same, rejected
//   "(2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)"   letters in quotes
//   "(2(f6.1,a1,'''',a1,'''',a1),a6,a1,a6,a1,a)"       the same, rejected
// (the reals in F6.1, any widths of the Aw fields from 2 to 8, any short
// literals in the quotes' places). The writer writes the line and gives
// its length when the items are as many as the shape's data nodes, each of
// the kind its node shows, and the line fits kFormRoom; otherwise it gives
// 0, and the walk writes the statement.
LineForm line_form_of(const LayoutPlan& plan);

}  // namespace kvx
