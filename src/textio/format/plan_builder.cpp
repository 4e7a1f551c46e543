// Building the plan of a layout while the parser walks its text.
#include <cassert>
#include <memory>

#include "textio/format/layout_plan.h"
#include "textio/format/line_forms.h"

namespace kvx {

namespace {

// The kind of item a data descriptor shows.
constexpr Item::Kind wanted_kind(DataKind kind) {
  switch (kind) {
    case DataKind::text:
    case DataKind::text_width:
      return Item::Kind::text;
    case DataKind::integer:
    case DataKind::hex:
      return Item::Kind::integer;
    case DataKind::fixed:
    case DataKind::scientific:
      return Item::Kind::real;
    case DataKind::logical:
      break;
  }
  return Item::Kind::logical;
}

// The parser's handler: writes every descriptor out as it comes, and a group
// again for each further pass when it closes. The parser has already refused
// a layout whose written-out form would be too large, so this never grows
// beyond kMaxWrittenOut nodes.
class PlanBuilder {
 public:
  explicit PlanBuilder(LayoutPlan& plan) : plan_(plan) {}

  void group_open(int repeat) {
    if (depth_ == 0) plan_.reversion = plan_.nodes.size();
    open_[depth_] = plan_.nodes.size();
    repeat_[depth_] = repeat;
    ++depth_;
  }
  void group_close() {
    --depth_;
    const std::size_t from = open_[depth_];
    const std::size_t to = plan_.nodes.size();
    for (int r = 1; r < repeat_[depth_]; ++r)
      for (std::size_t i = from; i < to; ++i) plan_.nodes.push_back(plan_.nodes[i]);
  }
  void position(int columns) {
    if (!seen_data_) plan_.read_skip += static_cast<std::size_t>(columns);
    plan_.nodes.push_back({.kind = NodeKind::position, .width = columns});
  }
  void literal(std::string_view raw) {
    const auto at = static_cast<std::uint32_t>(plan_.literals.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      plan_.literals.push_back(raw[i]);
      if (raw[i] == '\'') ++i;  // the second quote of a doubled pair
    }
    plan_.nodes.push_back(
        {.kind = NodeKind::literal,
         .literal_at = at,
         .literal_length = static_cast<std::uint32_t>(plan_.literals.size() - at)});
  }
  void data(DataKind kind, int repeat, int width, int decimals) {
    if (!seen_data_) {
      seen_data_ = true;
      plan_.read_is_text = kind == DataKind::text || kind == DataKind::text_width;
      plan_.read_width = kind == DataKind::text_width ? static_cast<std::size_t>(width) : 0;
    }
    for (int r = 0; r < repeat; ++r) {
      plan_.nodes.push_back({.kind = NodeKind::data,
                             .data = kind,
                             .want = wanted_kind(kind),
                             .width = width,
                             .decimals = decimals});
    }
  }

 private:
  LayoutPlan& plan_;
  std::size_t open_[kMaxOpenParens] = {};
  int repeat_[kMaxOpenParens] = {};
  int depth_ = 0;
  bool seen_data_ = false;
};

// The form of node n; after_far: it follows a skip of more than
// kMaxTakenSkip columns.
Op op_of(const LayoutNode& n, bool after_far) {
  switch (n.kind) {
    case NodeKind::literal:
      return n.literal_length <= kLiteralSlack && !after_far ? Op::literal : Op::literal_checked;
    case NodeKind::position:
      return Op::position;
    case NodeKind::data:
      break;
  }
  if (n.data == DataKind::text) return Op::text;
  if (after_far) return Op::other;
  if (n.data == DataKind::text_width && n.width == 1) return Op::text_1;
  if (n.data == DataKind::fixed && n.decimals == 1 && n.width <= 8) return Op::fixed_1;
  return Op::other;
}

// The room an unchecked node may take (fixed_1 stores 8 bytes for a field of
// w: the slack covers the rest).
std::size_t taken_room(const LayoutNode& n) {
  switch (n.op) {
    case Op::literal:
      return n.literal_length;
    case Op::position:
      return n.width <= kMaxTakenSkip ? static_cast<std::size_t>(n.width) : 0;
    case Op::text_1:
      return 1;
    case Op::fixed_1:
      return static_cast<std::size_t>(n.width);
    default:
      return 0;
  }
}

// Joins neighbouring skips and literals: skips add up, a literal after a
// skip of at most kMaxJoinedSkip columns takes them as leading blanks, and
// two literals in a row become one. Nothing is joined across the reversion
// point, so that a new line starts at a node. A skip at the end stays a skip
// (it writes nothing unless something follows on the line).
void join_neighbours(LayoutPlan& plan) {
  std::vector<LayoutNode> out;
  std::vector<std::string> texts;  // the text of each literal of out
  std::size_t reversion = 0;
  for (std::size_t i = 0; i <= plan.nodes.size(); ++i) {
    if (i == plan.reversion) reversion = out.size();
    if (i == plan.nodes.size()) break;
    const LayoutNode& n = plan.nodes[i];
    const bool joinable = out.size() > reversion || (i < plan.reversion && !out.empty());
    LayoutNode* last = joinable ? &out.back() : nullptr;
    if (n.kind == NodeKind::position && last && last->kind == NodeKind::position &&
        last->width <= kMaxLayoutNumber - n.width) {
      last->width += n.width;
    } else if (n.kind == NodeKind::literal && last && last->kind == NodeKind::position &&
               last->width <= kMaxJoinedSkip) {
      texts.back().assign(static_cast<std::size_t>(last->width), ' ');
      *last = {.kind = NodeKind::literal};
      texts.back().append(plan.literal(n));
    } else if (n.kind == NodeKind::literal && last && last->kind == NodeKind::literal) {
      texts.back().append(plan.literal(n));
    } else {
      out.push_back(n);
      texts.emplace_back(n.kind == NodeKind::literal ? plan.literal(n) : std::string_view());
    }
  }
  std::string literals;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i].kind != NodeKind::literal) continue;
    out[i].literal_at = static_cast<std::uint32_t>(literals.size());
    out[i].literal_length = static_cast<std::uint32_t>(texts[i].size());
    literals += texts[i];
  }
  literals.append(kLiteralSlack, '\0');
  bool after_far = false;
  plan.pass_room = kLiteralSlack;
  for (LayoutNode& n : out) {
    n.op = op_of(n, after_far);
    after_far = n.kind == NodeKind::position && (after_far || n.width > kMaxTakenSkip);
    plan.pass_room += taken_room(n);
  }
  // A value and its separator, "f6.1,a1", in one step of the walk (not
  // across the reversion point, where a new line may start between them).
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i].op == Op::fixed_1 && out[i + 1].op == Op::text_1 && i + 1 != reversion)
      out[i].op = Op::fixed_1_text_1;
  }
  plan.nodes = std::move(out);
  plan.literals = std::move(literals);
  plan.reversion = reversion;
}

// Parses text into a new plan; the error number, or 0.
int build_plan(std::string_view text, std::unique_ptr<LayoutPlan>& out) {
  auto plan = std::make_unique<LayoutPlan>();
  plan->text = std::string(text);
  PlanBuilder builder(*plan);
  const int error = parse_layout_text(std::string_view(plan->text), builder);
  if (error != 0) return error;
  join_neighbours(*plan);
  plan->form = line_form_of(*plan);
  out = std::move(plan);
  return 0;
}

}  // namespace

void layout_text_cannot_be_parsed(int) {}

Layout::Layout(LayoutText text) {
  [[maybe_unused]] const int error = build_plan(text.text(), plan_);
  assert(error == 0);  // checked when the program was compiled
}
Layout::Layout(std::unique_ptr<LayoutPlan> plan) : plan_(std::move(plan)) {}
Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;
std::string_view Layout::text() const { return plan_->text; }

ParsedLayout parse_layout(std::string_view text) {
  std::unique_ptr<LayoutPlan> plan;
  const int error = build_plan(text, plan);
  ParsedLayout parsed;
  parsed.error = error;
  if (error == 0) parsed.layout.emplace(Layout(std::move(plan)));
  return parsed;
}

}  // namespace kvx
