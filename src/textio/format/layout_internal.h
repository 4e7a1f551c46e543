// Parts of the layout code that the statements (layout_io.cpp) and the tests
// reach below the public interface of layout.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "textio/format/layout.h"

namespace kvx::layout_detail {

// The Fw.d text of value: by whichever path the writer takes, or always by
// the general path through the 8-digit expansion. The two must agree.
enum class FixedPath { any, general };
std::string fixed_field(float value, int w, int d, FixedPath path);

// The lines of format_layout with every node written in its general form,
// with a check of the room: no literal copied as a 16-byte block, no field
// written at once, no room made sure of per line. Must equal format_layout.
std::string format_general(const Layout& layout, std::span<const Item> items);

// The field of a read: the columns skipped before the first data descriptor
// go into skip; an Aw sets width (A keeps the width given). False when the
// first data descriptor is not an A, or there is none.
bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width);

}  // namespace kvx::layout_detail
