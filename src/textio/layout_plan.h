// The parsed form of a layout: its descriptors with every group and repeat
// count written out, for a straight walk.
//   "(1x,'@',2(f6.1,a1),a)"  ->  literal " @", f6.1, a1, f6.1, a1, a
//   "(1x,50('*'))"           ->  one literal of 51 characters
//   "(a,2(1x,i1))"           ->  a | position 1, i1, position 1, i1
// (| marks where a new line resumes when items remain.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/layout.h"

namespace kvx {

enum class NodeKind : std::uint8_t { position, literal, data };

// One written-out descriptor.
struct LayoutNode {
  NodeKind kind;
  DataKind data = DataKind::text;
  Item::Kind want = Item::Kind::text;  // data: the kind of item it shows
  int width = 0;                       // data: w; position: the columns to skip
  int decimals = 0;                    // F and ES: d
  std::uint32_t literal_at = 0;        // literal: its characters in LayoutPlan::literals
  std::uint32_t literal_length = 0;
};

struct LayoutPlan {
  std::string text;      // the layout as given
  std::string literals;  // the characters of the literals, '' undoubled
  // Neighbouring literals and skips are joined into one literal (a skip of
  // at most kMaxJoinedSkip columns), except across the reversion point.
  std::vector<LayoutNode> nodes;
  // Where a new line resumes when items remain: the start of the last group
  // directly inside the outer parentheses, else 0.
  std::size_t reversion = 0;
  // The field of a read (read_layout): the columns skipped before the first
  // data descriptor, and whether it is an A (read_width 0) or Aw.
  std::size_t read_skip = 0;
  std::size_t read_width = 0;
  bool read_is_text = false;

  std::string_view literal(const LayoutNode& n) const {
    return {literals.data() + n.literal_at, n.literal_length};  // always within literals
  }
};

inline constexpr int kMaxJoinedSkip = 256;

}  // namespace kvx
