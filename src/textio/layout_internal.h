// Parts of the layout code that the statements (layout_io.cpp) and the tests
// reach below the public interface of layout.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "textio/layout.h"

namespace kvx::layout_detail {

// Receives the finished lines of a statement, without their line feeds.
class LineSink {
 public:
  // Returns false to end the statement at once (a failed write).
  virtual bool line(std::string_view text) = 0;

 protected:
  ~LineSink() = default;
};

// Walks the layout over the items, building each line in buffer and handing
// it to the sink. The buffer is working room: its size only grows, and its
// content after the walk is not meant to be read. The last line handed to
// the sink stays valid until the buffer is used again.
void walk_layout(const Layout& layout, std::span<const Item> items, std::string& buffer,
                 LineSink& sink);

// The Fw.d text of value: by whichever path the writer takes, or always by
// the general path through the 8-digit expansion. The two must agree.
enum class FixedPath { any, general };
std::string fixed_field(float value, int w, int d, FixedPath path);

// The field of a read: the columns skipped before the first data descriptor
// go into skip; an Aw sets width (A keeps the width given). False when the
// first data descriptor is not an A, or there is none.
bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width);

}  // namespace kvx::layout_detail
