// Free-form reading through the units (units/units.h): a statement read
// from a unit, its further lines read as it needs them, or from a text; the
// outcome goes through the statement's branches (io_status.h). The grammar
// is that of format/free_text.h.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "textio/format/free_text.h"

namespace kvx {

// Reads values for the items, in order, from the unit. On failure or end of
// file the items already filled keep their new values, the others are
// unchanged. The outcome goes through the statement's branches (io_status.h).
IoStatus read_free(int unit, std::span<const ReadItem> items, unsigned branches);
inline IoStatus read_free(int unit, std::initializer_list<ReadItem> items, unsigned branches) {
  return read_free(unit, std::span<const ReadItem>(items.begin(), items.size()), branches);
}

// The same from a text, which counts as a source of exactly one line.
IoStatus read_free_text(std::string_view text, std::span<const ReadItem> items, unsigned branches);
inline IoStatus read_free_text(std::string_view text, std::initializer_list<ReadItem> items,
                               unsigned branches) {
  return read_free_text(text, std::span<const ReadItem>(items.begin(), items.size()), branches);
}

}  // namespace kvx
