// The parsed form of a layout: its descriptors with every group and repeat
// count written out, for a straight walk.
//   "(1x,'@',2(f6.1,a1),a)"  ->  literal " @", f6.1, a1, f6.1, a1, a
//   "(1x,50('*'))"           ->  one literal of 51 characters
//   "(a,2(1x,i1))"           ->  a | position 1, i1, position 1, i1
// (| marks where a new line resumes when items remain.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/format/layout.h"

namespace kvx {

enum class NodeKind : std::uint8_t { position, literal, data };

struct LayoutPlan;
// A writer specialised to the shape of a plan (textio/format/line_forms.h): writes
// the one line of the items, without its line feed, at out (which has room
// for kFormRoom characters) and gives its length; gives 0 when the items do
// not suit it or the line would not fit.
inline constexpr std::size_t kFormRoom = 256;
using LineForm = std::size_t (*)(char* out, const LayoutPlan& plan, std::span<const Item> items);

// How the walk writes a node, chosen when the plan is built: the data kind,
// with the forms the program writes on every result line set apart.
// The forms marked unchecked are written without a check of the room: the
// walk makes sure of LayoutPlan::pass_room characters of room at the start
// of each line, and every checked write keeps that much room after it.
// Measured against the general form of every node (format_general, which
// tests/textio/format/layout_written_out_test.cpp and the layout fuzz target compare
// with these), 100k records: 3748 -> 2758 instructions per record
// (alphanumerical), 4011 -> 3053 (numerical); the pair fixed_1_text_1 alone
// 2838 -> 2758 and 3173 -> 3053.
enum class Op : std::uint8_t {
  literal,          // unchecked: at most 16 characters, copied as 16
  literal_checked,  // a longer literal, or one after a far skip
  position,         // counted in pass_room up to kMaxTakenSkip columns
  text,             // A, checked
  text_1,           // A1 (the tab separator), unchecked
  fixed_1,          // Fw.1 with w <= 8 (f6.1, f7.1), unchecked
  fixed_1_text_1,   // the same followed by an A1 node: the two written in one step
  other,            // every other data descriptor, checked (put_other_item)
};

// One written-out descriptor.
struct LayoutNode {
  NodeKind kind;
  Op op = Op::other;
  DataKind data = DataKind::text;
  Item::Kind want = Item::Kind::text;  // data: the kind of item it shows
  int width = 0;                       // data: w; position: the columns to skip
  int decimals = 0;                    // F and ES: d
  std::uint32_t literal_at = 0;        // literal: its characters in LayoutPlan::literals
  std::uint32_t literal_length = 0;
};

struct LayoutPlan {
  std::string text;  // the layout as given
  // The characters of the literals, '' undoubled, followed by
  // kLiteralSlack characters of room so that a short literal can be copied
  // as one 16-byte block.
  std::string literals;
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
  // The room that the unchecked writes of one pass may use: their widths,
  // the skips of up to kMaxTakenSkip columns, and kLiteralSlack.
  std::size_t pass_room = 0;
  // The writer of the plan's shape when it is one of the program's result
  // lines, else null (line_form_of).
  LineForm form = nullptr;

  std::string_view literal(const LayoutNode& n) const {
    return {literals.data() + n.literal_at, n.literal_length};  // always within literals
  }
};

inline constexpr int kMaxJoinedSkip = 256;
inline constexpr std::size_t kLiteralSlack = 16;
// A skip longer than this is a far skip: the node after it is written with a
// check, so that a huge skip at the end of a line reserves nothing.
inline constexpr int kMaxTakenSkip = 256;

}  // namespace kvx
