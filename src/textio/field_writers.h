// The output of each data descriptor, written at the current column of the
// line under construction. A field too narrow for its value gives asterisks.
#pragma once

#include <cstdint>

#include "textio/layout_plan.h"
#include "textio/line_builder.h"

namespace kvx {

// One data descriptor with its item. An item whose kind does not suit the
// descriptor is shown as asterisks (as many as the width, one for A).
void put_item(LineBuilder& line, const LayoutNode& node, const Item& item);

// Fw.d, by the short exact path when it applies, else by the general path.
void put_fixed(LineBuilder& line, float v, int w, int d);
// Fw.d by the 8-digit expansion, for every value.
void put_fixed_general(LineBuilder& line, float v, int w, int d);

}  // namespace kvx
