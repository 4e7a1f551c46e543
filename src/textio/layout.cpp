// Parsing layouts into descriptor lists, and building the lines of an output
// statement from a layout and its items.
#include "textio/layout.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <cmath>
#include <array>
#include <vector>

namespace kvx {

// ---------------------------------------------------------------------------
// The parsed layout.

enum class NodeKind : std::uint8_t { group_open, group_close, position, literal, data };

// One descriptor of a parsed layout. The outer parentheses are not stored:
// the list is what stands between them.
struct LayoutNode {
  NodeKind kind;
  DataKind data = DataKind::text;
  Item::Kind want = Item::Kind::text;  // data: the kind of item it shows
  int repeat = 1;    // group_open and data: how many times
  int width = 0;     // data: w; position: the columns to skip
  int decimals = 0;  // F and ES: d
  int partner = -1;  // group_open: index of its close; group_close: of its open
  std::uint32_t literal_at = 0;  // literal: its characters in LayoutPlan::literals
  std::uint32_t literal_length = 0;
};

struct LayoutPlan {
  std::string text;      // the layout as given
  std::string literals;  // the literals' characters, '' undoubled
  std::vector<LayoutNode> nodes;
  int reversion = 0;     // where the walk resumes when items remain
  bool has_data = false;
  // The same descriptors with every group and repeat count written out, for
  // a straight walk: position, literal and data nodes only (each data node
  // once), neighbouring literals and skips joined into one literal. Empty
  // with `flat` false when written out it would be too long; the walk then
  // follows the groups of `nodes`. A new line resumes at flat_reversion.
  std::vector<LayoutNode> flat_nodes;
  std::size_t flat_reversion = 0;
  bool flat = false;

  std::string_view literal(const LayoutNode& n) const {
    return {literals.data() + n.literal_at, n.literal_length};  // always within literals
  }
};

namespace {

// The kind of item a data descriptor shows.
constexpr Item::Kind wanted_kind(DataKind kind) {
  switch (kind) {
    case DataKind::text:
    case DataKind::text_width: return Item::Kind::text;
    case DataKind::integer:
    case DataKind::hex: return Item::Kind::integer;
    case DataKind::fixed:
    case DataKind::scientific: return Item::Kind::real;
    case DataKind::logical: break;
  }
  return Item::Kind::logical;
}

// Fills a plan while the parser walks the text.
class PlanBuilder {
 public:
  explicit PlanBuilder(LayoutPlan& plan) : plan_(plan) {}

  void group_open(int repeat) {
    if (depth_ == 0) plan_.reversion = static_cast<int>(plan_.nodes.size());
    open_[depth_++] = static_cast<int>(plan_.nodes.size());
    plan_.nodes.push_back({.kind = NodeKind::group_open, .repeat = repeat});
  }
  void group_close() {
    const int open = open_[--depth_];
    if (fold_literal_group(open)) return;
    const int here = static_cast<int>(plan_.nodes.size());
    plan_.nodes[static_cast<std::size_t>(open)].partner = here;
    plan_.nodes.push_back({.kind = NodeKind::group_close, .partner = open});
  }
  void position(int columns) {
    plan_.nodes.push_back({.kind = NodeKind::position, .width = columns});
  }
  void literal(std::string_view raw) {
    const auto at = static_cast<std::uint32_t>(plan_.literals.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      plan_.literals.push_back(raw[i]);
      if (raw[i] == '\'') ++i;  // the second quote of a doubled pair
    }
    plan_.nodes.push_back({.kind = NodeKind::literal,
                           .literal_at = at,
                           .literal_length = static_cast<std::uint32_t>(plan_.literals.size() - at)});
  }
  void data(DataKind kind, int repeat, int width, int decimals) {
    plan_.has_data = true;
    plan_.nodes.push_back({.kind = NodeKind::data,
                           .data = kind,
                           .want = wanted_kind(kind),
                           .repeat = repeat,
                           .width = width,
                           .decimals = decimals});
  }

 private:
  // A group of literals only, such as 50('@') or 2('ab','c'), becomes one
  // literal of its repeated text, in the place of the group's opening (so a
  // new line still resumes there). The walk then copies a frame line at once
  // instead of stepping through 50 passes. A group with anything else in it,
  // or with nothing in it, stays as it is.
  static constexpr std::size_t kMaxFoldedLiteral = 1024;
  bool fold_literal_group(int open) {
    const auto first = static_cast<std::size_t>(open) + 1;
    if (first == plan_.nodes.size()) return false;
    std::string text;
    for (std::size_t i = first; i < plan_.nodes.size(); ++i) {
      const LayoutNode& n = plan_.nodes[i];
      if (n.kind != NodeKind::literal) return false;
      text.append(plan_.literal(n));
    }
    const int repeat = plan_.nodes[static_cast<std::size_t>(open)].repeat;
    // A huge repeat count stays a group: its text is only built when written.
    if (text.size() * static_cast<std::size_t>(repeat) > kMaxFoldedLiteral) return false;
    // The group's literals are the last ones kept: drop them, keep the whole.
    plan_.literals.resize(plan_.nodes[first].literal_at);
    const auto at = static_cast<std::uint32_t>(plan_.literals.size());
    for (int r = 0; r < repeat; ++r) plan_.literals.append(text);
    plan_.nodes.resize(static_cast<std::size_t>(open));
    plan_.nodes.push_back({.kind = NodeKind::literal,
                           .literal_at = at,
                           .literal_length = static_cast<std::uint32_t>(plan_.literals.size() - at)});
    return true;
  }

  LayoutPlan& plan_;
  int open_[kMaxOpenParens] = {};
  int depth_ = 0;
};

// Writes out the groups and repeat counts of a parsed plan into its flat
// node list. "(1x,'@',2(f6.1,a1),a)" becomes
//   literal " @", data f6.1, data a1, data f6.1, data a1, data a
// and "(1x,50('*'))" one literal of 51 characters. Skips and literals are
// joined only within the part before the reversion point and within the part
// after it, so that a new line starts at a node boundary. Gives up (flat
// stays false) beyond kMaxFlatNodes nodes or kMaxFlatText literal characters.
class Flattener {
 public:
  explicit Flattener(LayoutPlan& plan) : plan_(plan) {}

  void run() {
    const int end = static_cast<int>(plan_.nodes.size());
    if (!unroll(0, plan_.reversion)) return;
    close_segment();
    flat_reversion_ = out_.size();
    if (!unroll(plan_.reversion, end)) return;
    close_segment();
    // Joined literals go after the parsed ones, which keep their places.
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (out_[i].kind != NodeKind::literal) continue;
      out_[i].literal_at = static_cast<std::uint32_t>(plan_.literals.size());
      out_[i].literal_length = static_cast<std::uint32_t>(texts_[i].size());
      plan_.literals.append(texts_[i]);
    }
    plan_.flat_nodes = std::move(out_);
    plan_.flat_reversion = flat_reversion_;
    plan_.flat = true;
  }

 private:
  static constexpr std::size_t kMaxFlatNodes = 256;
  static constexpr std::size_t kMaxFlatText = 4096;

  // Writes out nodes [from, to), a list without unmatched parentheses.
  bool unroll(int from, int to) {
    for (int i = from; i < to; ++i) {
      const LayoutNode& n = plan_.nodes[static_cast<std::size_t>(i)];
      switch (n.kind) {
        case NodeKind::group_open:
          for (int r = 0; r < n.repeat; ++r)
            if (!unroll(i + 1, n.partner)) return false;
          i = n.partner;
          break;
        case NodeKind::group_close: break;  // not reached: groups are skipped whole
        case NodeKind::position:
          if (joinable() && out_.back().kind == NodeKind::position) {
            if (out_.back().width > std::numeric_limits<int>::max() - n.width) return false;
            out_.back().width += n.width;
          } else if (!push({.kind = NodeKind::position, .width = n.width})) {
            return false;
          }
          break;
        case NodeKind::literal:
          if (!add_literal(plan_.literal(n))) return false;
          break;
        case NodeKind::data:
          for (int r = 0; r < n.repeat; ++r) {
            LayoutNode one = n;
            one.repeat = 1;
            if (!push(one)) return false;
          }
          break;
      }
    }
    return true;
  }

  // A literal after a skip takes the skipped columns as leading blanks; two
  // literals in a row become one.
  bool add_literal(std::string_view text) {
    if (joinable() && out_.back().kind == NodeKind::position) {
      const auto blanks = static_cast<std::size_t>(out_.back().width);
      if (blanks > kMaxFlatText - text_size_) return false;
      out_.back() = {.kind = NodeKind::literal};
      texts_.back().assign(blanks, ' ');
      text_size_ += blanks;
    } else if (!joinable() || out_.back().kind != NodeKind::literal) {
      if (!push({.kind = NodeKind::literal})) return false;
    }
    if (text.size() > kMaxFlatText - text_size_) return false;
    text_size_ += text.size();
    texts_.back().append(text);
    return true;
  }

  bool joinable() const { return out_.size() > segment_start_; }
  void close_segment() { segment_start_ = out_.size(); }
  bool push(const LayoutNode& n) {
    if (out_.size() == kMaxFlatNodes) return false;
    out_.push_back(n);
    texts_.emplace_back();
    return true;
  }

  LayoutPlan& plan_;
  std::vector<LayoutNode> out_;
  std::vector<std::string> texts_;  // the text of each literal in out_
  std::size_t segment_start_ = 0;
  std::size_t flat_reversion_ = 0;
  std::size_t text_size_ = 0;
};

// Parses text into a new plan; the error number, or 0.
int build_plan(std::string_view text, std::unique_ptr<LayoutPlan>& out) {
  auto plan = std::make_unique<LayoutPlan>();
  plan->text = std::string(text);
  PlanBuilder builder(*plan);
  const int error = parse_layout_text(std::string_view(plan->text), builder);
  if (error != 0) return error;
  Flattener(*plan).run();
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

// ---------------------------------------------------------------------------
// Decimal digits of binary32 values.

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kMaxPow10 = 38;  // 10^38 < 2^128
constexpr auto kPow10 = [] {
  std::array<u128, kMaxPow10 + 1> t{};
  t[0] = 1;
  for (int i = 1; i <= kMaxPow10; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] * 10;
  return t;
}();
constexpr int kMaxPow5 = 44;  // 5^44 * 2^24 < 2^128
constexpr auto kPow5 = [] {
  std::array<u128, kMaxPow5 + 1> t{};
  t[0] = 1;
  for (int i = 1; i <= kMaxPow5; ++i) t[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i - 1)] * 5;
  return t;
}();

// The first 8 significant digits of a positive value, truncated, and the
// position of the decimal point: value = 0.d1d2...d8... * 10^pos.
struct Digits8 {
  char d[8];
  int pos;
};

constexpr auto kPow10u64 = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// Number of decimal digits of n > 0.
int digit_count(std::uint64_t n) {
  const int guess = (std::bit_width(n) * 1233) >> 12;  // floor(log10(2^bits))
  return guess + 1 - (n < kPow10u64[static_cast<std::size_t>(guess)] ? 1 : 0);
}
int digit_count(u128 n) {
  if (n <= UINT64_MAX) return digit_count(static_cast<std::uint64_t>(n));
  int count = 20;
  while (count <= kMaxPow10 && n >= kPow10[static_cast<std::size_t>(count)]) ++count;
  return count;
}

void put_8_digits(std::uint32_t q, char* d) {
  for (int i = 7; i >= 0; --i) {
    d[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
}

// The first 8 digits of n * 10^-scale, n > 0.
Digits8 leading_digits(std::uint64_t n, int scale) {
  Digits8 out{};
  const int count = digit_count(n);
  out.pos = count - scale;
  const std::uint64_t q = count >= 8 ? n / kPow10u64[static_cast<std::size_t>(count - 8)]
                                     : n * kPow10u64[static_cast<std::size_t>(8 - count)];
  put_8_digits(static_cast<std::uint32_t>(q), out.d);
  return out;
}
Digits8 leading_digits(u128 n, int scale) {
  if (n <= UINT64_MAX) return leading_digits(static_cast<std::uint64_t>(n), scale);
  Digits8 out{};
  const int count = digit_count(n);  // 20 or more
  out.pos = count - scale;
  put_8_digits(static_cast<std::uint32_t>(n / kPow10[static_cast<std::size_t>(count - 8)]), out.d);
  return out;
}

// The first 8 digits of m * 5^k * 10^-k for k too large for 128 bits, with a
// number in base 10^9 (k <= 149 and m < 2^24 give at most 13 limbs).
Digits8 leading_digits_big(std::uint32_t m, int k) {
  constexpr std::uint32_t kBase = 1000000000;
  std::uint32_t limb[16] = {m % kBase, m / kBase};
  int used = limb[1] ? 2 : 1;
  const int scale = k;
  while (k > 0) {
    const int step = k < 13 ? k : 13;  // 5^13 < 2^32
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= 5;
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const std::uint64_t v = limb[i] * factor + carry;
      limb[i] = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry) {
      limb[used++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
    k -= step;
  }
  // used >= 2 here: m * 5^45 > 10^31.
  const std::uint64_t top = static_cast<std::uint64_t>(limb[used - 1]) * kBase + limb[used - 2];
  const int top_digits = digit_count(top);  // 10..18
  Digits8 out{};
  out.pos = top_digits + 9 * (used - 2) - scale;
  put_8_digits(static_cast<std::uint32_t>(top / static_cast<std::uint64_t>(kPow10[static_cast<std::size_t>(top_digits - 8)])),
               out.d);
  return out;
}

// The truncated 8-digit expansion of a finite value other than zero; the sign
// is ignored.
Digits8 expand(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xffu;
  std::uint32_t m = bits & 0x7fffffu;
  int e = -149;
  if (biased != 0) {
    m |= 0x800000u;
    e = static_cast<int>(biased) - 150;
  }
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  if (e >= 0) {
    if (e <= 40) return leading_digits(static_cast<std::uint64_t>(m) << e, 0);
    return leading_digits(static_cast<u128>(m) << e, 0);
  }
  const int k = -e;  // m * 2^-k = m * 5^k * 10^-k
  if (k <= 17) return leading_digits(m * static_cast<std::uint64_t>(kPow5[static_cast<std::size_t>(k)]), k);
  if (k <= kMaxPow5) return leading_digits(m * kPow5[static_cast<std::size_t>(k)], k);
  return leading_digits_big(m, k);
}

// The digits shown after rounding: value = 0.d1...dlen * 10^pos, every
// position beyond len being 0. len is 0 when the value rounds to zero.
struct Shown {
  char d[9];
  int len;
  int pos;

  char at(int i) const { return (i >= 0 && i < len) ? d[i] : '0'; }
  bool all_zero() const {
    for (int i = 0; i < len; ++i)
      if (d[i] != '0') return false;
    return true;
  }
};

// Rounds the 8-digit expansion to n shown significant digits, half up on the
// digit string. With 8 or more digits shown the 8th digit decides for the
// 7th and is then shown as 0 (if it raised the 7th) or as it is.
Shown round_shown(const Digits8& x, int n) {
  Shown s{};
  s.pos = x.pos;
  if (n < 0) return s;  // every shown digit lies beyond the first: zero
  bool raise;
  if (n >= 8) {
    std::memcpy(s.d, x.d, 7);
    raise = x.d[7] >= '5';
    s.d[7] = raise ? '0' : x.d[7];
    s.len = 8;
    n = 7;  // the carry enters at the 7th digit
  } else {
    std::memcpy(s.d, x.d, static_cast<std::size_t>(n));
    raise = x.d[n] >= '5';
    s.len = n;
  }
  if (!raise) return s;
  int i = n - 1;
  while (i >= 0 && s.d[i] == '9') s.d[i--] = '0';
  if (i >= 0) {
    ++s.d[i];
  } else {  // a carry out of the first digit: a leading 1
    std::memmove(s.d + 1, s.d, static_cast<std::size_t>(s.len));
    s.d[0] = '1';
    ++s.len;
    ++s.pos;
  }
  return s;
}

// ---------------------------------------------------------------------------
// The line under construction.

// Copies n characters; short texts (tab separators, letters, numbers) without
// a call. Every load and store stays within the n characters.
inline void copy_text(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0 && n < 4) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  } else if (n > 16) {
    std::memcpy(to, from, n);
  }
}

// The lines are built in a caller's string used as raw room: its size is the
// room, len_ the length of what is built. finish() cuts the string to the
// built text. A buffer kept from statement to statement keeps its room, so a
// steady stream of statements neither allocates nor clears it.
class LineBuilder {
 public:
  explicit LineBuilder(std::string& buffer) : buf_(buffer) {
    if (buf_.size() < kFirstRoom) buf_.resize(kFirstRoom);
    data_ = buf_.data();
    room_ = buf_.size();
  }

  void skip(int columns) { gap_ += static_cast<std::size_t>(columns); }
  // Makes the length reach the column, and returns the place of n more
  // characters there, for the caller to fill.
  char* room_for(std::size_t n) {
    if (n > room_ - len_ || gap_ > room_ - len_ - n) grow(n);
    char* p = data_ + len_;
    if (gap_ != 0) {
      std::memset(p, ' ', gap_);
      p += gap_;
      len_ += gap_;
      gap_ = 0;
    }
    len_ += n;
    return p;
  }
  // The same, blank-filled.
  char* field(std::size_t n) {
    char* p = room_for(n);
    std::memset(p, ' ', n);
    return p;
  }
  void text(std::string_view s) { copy_text(room_for(s.size()), s.data(), s.size()); }
  // As room_for, with `over` more characters of room after the n that the
  // caller may scribble on (they are not part of the line).
  char* room_for_over(std::size_t n, std::size_t over) {
    if (n + over > room_ - len_ || gap_ > room_ - len_ - n - over) grow(n + over);
    return room_for(n);
  }
  void stars(std::size_t n) { std::memset(room_for(n), '*', n); }
  // The line built so far.
  std::string_view line() const { return {data_ + start_, len_ - start_}; }
  // Drops the line for a new one (after next_line: nothing to drop).
  void restart() {
    len_ = start_;
    gap_ = 0;
  }
  // Ends the line with a line feed and starts the next after it.
  void next_line() {
    gap_ = 0;
    *room_for(1) = '\n';
    start_ = len_;
  }
  // Leaves exactly the built text in the buffer.
  void finish() { buf_.resize(len_); }

 private:
  static constexpr std::size_t kFirstRoom = 256;

  void grow(std::size_t n) {
    const std::size_t need = len_ + gap_ + n;
    buf_.resize(need > 2 * room_ ? need : 2 * room_);
    data_ = buf_.data();
    room_ = buf_.size();
  }

  std::string& buf_;
  char* data_;
  std::size_t room_;
  std::size_t len_ = 0;    // one past the last character built
  std::size_t start_ = 0;  // where the current line begins
  std::size_t gap_ = 0;    // columns skipped and not yet filled
};

// Writes text right-aligned in a field of width w, or w asterisks when it is
// longer than w.
void put_right(LineBuilder& line, std::string_view text, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) return line.stars(width);
  char* p = line.field(width);
  std::memcpy(p + (width - text.size()), text.data(), text.size());
}

bool sign_bit(float v) { return std::signbit(v); }

// INF or NaN, with a minus sign when the sign bit is set.
void put_not_finite(LineBuilder& line, float v, int w) {
  const bool nan = std::isnan(v);
  const char* text = sign_bit(v) ? (nan ? "-NaN" : "-INF") : (nan ? "NaN" : "INF");
  put_right(line, text, w);
}

// "000102...9899": the two digits of 0 to 99.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

constexpr auto kPow10d = [] {
  std::array<double, 13> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// Fw.d for the common short case, at once: false (nothing written) for every
// other value, which then takes the digit-string path below.
//
// With |v| = m * 2^e (m < 2^24) and d <= 11, y = |v| * 10^(d+1) =
// m * 5^(d+1) * 2^(e+d+1) has fewer than 53 significant bits, so the double
// product is exact and t = floor(y) holds the exact decimal digits of |v| up
// to the (d+1)th decimal. Below 10^8, t has at most 8 digits and the shown
// digits, d decimals, at most 7: the 8-digit truncated expansion holds them
// all and the deciding digit, the last digit of t, unchanged. Rounding half
// up on the string is then r = t / 10 + (last digit >= 5) = (t + 5) / 10,
// the shown digits as one number. Not-a-number and infinity fail the test y < 10^8.
//   f6.1 36.9f: t = 3690 (36.900001525...), r = 369 -> "  36.9"
//   f6.1 9.96f: t = 996, r = 100 -> "  10.0"
bool put_fixed_short(LineBuilder& line, float v, int w, int d) {
  if (d < 0 || d + 1 >= static_cast<int>(kPow10d.size())) return false;
  const double y = std::fabs(static_cast<double>(v)) * kPow10d[static_cast<std::size_t>(d + 1)];
  if (!(y < 1e8)) return false;
  const auto t = static_cast<std::uint32_t>(y);
  const std::uint32_t r = (t + 5) / 10;  // t / 10, plus one when its last digit is 5 or more
  const int s = std::signbit(v) ? 1 : 0;
  const int f = w - s - d - 1;  // columns for the integer digits
  const std::uint64_t whole = d == 1 ? r / 10 : r / kPow10u64[static_cast<std::size_t>(d)];
  const int int_digits = whole == 0 ? 0 : digit_count(whole);
  bool minus = false;
  if (r != 0 || v == 0.0f) {  // else it rounds to zero: no sign
    if (int_digits > f) {
      line.stars(static_cast<std::size_t>(w));
      return true;
    }
    minus = s == 1;
  }
  const bool lead_zero = int_digits == 0 && f >= 1;
  const int length = (minus ? 1 : 0) + int_digits + (lead_zero ? 1 : 0) + 1 + d;
  if (length > w) {
    line.stars(static_cast<std::size_t>(w));
    return true;
  }
  // Blanks, then from the right end of the field: decimals, point, integer
  // digits two at a time.
  constexpr std::size_t kBlankRun = 16;
  char* const begin = line.room_for_over(static_cast<std::size_t>(w), kBlankRun);
  if (static_cast<std::size_t>(w) <= kBlankRun) {
    std::memcpy(begin, "                ", kBlankRun);
  } else {
    std::memset(begin, ' ', static_cast<std::size_t>(w));
  }
  char* p = begin + w;
  std::uint32_t q = r;
  for (int i = 0; i < d; ++i) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  *--p = '.';
  while (q >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[(q % 100) * 2], 2);
    q /= 100;
  }
  if (q != 0) *--p = static_cast<char>('0' + q);
  if (lead_zero) *--p = '0';
  if (minus) *--p = '-';
  return true;
}

void put_fixed_general(LineBuilder& line, float v, int w, int d);

// Fw.d.
void put_fixed(LineBuilder& line, float v, int w, int d) {
  if (put_fixed_short(line, v, w, d)) return;
  put_fixed_general(line, v, w, d);
}

// Fw.d by the 8-digit expansion, for every value.
void put_fixed_general(LineBuilder& line, float v, int w, int d) {
  if (!std::isfinite(v)) return put_not_finite(line, v, w);
  const int s = sign_bit(v) ? 1 : 0;
  const int f = w - s - d - 1;  // columns for the integer digits
  Shown shown{};                // exact zero: no digit, point at 0
  bool to_zero = false;         // a value other than zero that rounds to zero
  if (v != 0.0f) {
    const Digits8 x = expand(v);
    // Beyond 8 digits the count no longer matters; the cap keeps it small.
    shown = round_shown(x, x.pos + (d < 64 ? d : 64));
    to_zero = shown.all_zero();
  }
  std::int64_t length;  // wide: d may be very large
  int int_digits = 0;
  bool lead_zero;
  bool minus = false;
  if (to_zero) {
    lead_zero = f >= 1;
    shown = Shown{};
    length = (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  } else {
    int_digits = shown.pos > 0 ? shown.pos : 0;
    if (int_digits > f) return line.stars(static_cast<std::size_t>(w));
    lead_zero = int_digits == 0 && f >= 1;
    minus = s == 1;
    length = s + int_digits + (lead_zero ? 1 : 0) + 1 + std::int64_t{d};
  }
  if (length > w) return line.stars(static_cast<std::size_t>(w));
  char* p = line.field(static_cast<std::size_t>(w)) + (w - length);
  if (minus) *p++ = '-';
  if (lead_zero) *p++ = '0';
  for (int i = 0; i < int_digits; ++i) *p++ = shown.at(i);
  *p++ = '.';
  // The first decimal is digit number pos of the shown string.
  for (int i = 0; i < d; ++i) *p++ = shown.at(shown.pos + i);
}

// ESw.d.
void put_scientific(LineBuilder& line, float v, int w, int d) {
  if (!std::isfinite(v)) return put_not_finite(line, v, w);
  const int s = sign_bit(v) ? 1 : 0;
  Shown shown{};
  int e = 0;
  if (v != 0.0f) {
    shown = round_shown(expand(v), d < 64 ? d + 1 : 64);
    e = shown.pos - 1;
  }
  const int magnitude = e < 0 ? -e : e;
  const int exp_digits = magnitude >= 100 ? 3 : 2;  // binary32: |e| <= 45
  const std::int64_t length = s + 2 + std::int64_t{d} + 2 + exp_digits;
  if (length > w) return line.stars(static_cast<std::size_t>(w));
  char* p = line.field(static_cast<std::size_t>(w)) + (w - length);
  if (s) *p++ = '-';
  *p++ = shown.at(0);
  *p++ = '.';
  for (int i = 1; i <= d; ++i) *p++ = shown.at(i);
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  for (int i = exp_digits - 1, m = magnitude; i >= 0; --i, m /= 10) p[i] = static_cast<char>('0' + m % 10);
}

// Iw.
void put_integer(LineBuilder& line, std::int32_t value, int w) {
  char text[12];
  char* end = text + sizeof text;
  char* p = end;
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  put_right(line, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

// Zw.
void put_hex(LineBuilder& line, std::int32_t value, int w) {
  char text[8];
  char* end = text + sizeof text;
  char* p = end;
  auto v = static_cast<std::uint32_t>(value);
  do {
    *--p = "0123456789abcdef"[v & 0xfu];
    v >>= 4;
  } while (v != 0);
  put_right(line, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

// One data descriptor with its item.
void put_item(LineBuilder& line, const LayoutNode& node, const Item& item) {
  const int w = node.width;
  if (item.kind() != node.want) return line.stars(node.data == DataKind::text ? 1 : static_cast<std::size_t>(w));
  switch (node.data) {
    case DataKind::text:
      return line.text(item.text());
    case DataKind::text_width: {
      const std::string_view t = item.text();
      const auto width = static_cast<std::size_t>(w);
      if (t.size() >= width) return line.text(t.substr(0, width));
      return put_right(line, t, w);
    }
    case DataKind::integer: return put_integer(line, item.integer(), w);
    case DataKind::hex: return put_hex(line, item.integer(), w);
    case DataKind::fixed: return put_fixed(line, item.real(), w, node.decimals);
    case DataKind::scientific: return put_scientific(line, item.real(), w, node.decimals);
    case DataKind::logical: {
      char* p = line.field(static_cast<std::size_t>(w));
      p[w - 1] = item.logical() ? 'T' : 'F';
      return;
    }
  }
}

// The repeat counter of an open group during a walk.
struct OpenGroup {
  int open;  // index of the group_open node
  int left;  // passes still to make, this one included
};


// Walks the layout over the items, building lines in `line`; end_line() is
// called at the end of every line and returns false to end the statement.
template <class EndLine>
void walk_groups(const LayoutPlan& plan, std::span<const Item> items, LineBuilder& line,
                 EndLine&& end_line) {
  const auto& nodes = plan.nodes;
  const int count = static_cast<int>(nodes.size());
  OpenGroup groups[kMaxOpenParens];
  int depth = 0;
  std::size_t next = 0;      // the next item
  bool took_item = false;    // an item was taken in this pass over the layout
  int at = 0;
  for (;;) {
    if (at == count) {
      // The end of the layout: a new line while items remain, unless this
      // pass took none (then no pass ever would).
      if (next == items.size() || !took_item) break;
      if (!end_line()) return;
      line.restart();
      at = plan.reversion;
      depth = 0;
      took_item = false;
      continue;
    }
    const LayoutNode& node = nodes[static_cast<std::size_t>(at)];
    switch (node.kind) {
      case NodeKind::group_open:
        groups[depth++] = {at, node.repeat};
        ++at;
        break;
      case NodeKind::group_close: {
        OpenGroup& g = groups[depth - 1];
        if (--g.left > 0) {
          at = g.open + 1;
        } else {
          --depth;
          ++at;
        }
        break;
      }
      case NodeKind::position:
        line.skip(node.width);
        ++at;
        break;
      case NodeKind::literal:
        line.text(plan.literal(node));
        ++at;
        break;
      case NodeKind::data:
        for (int r = 0; r < node.repeat; ++r) {
          if (next == items.size()) {
            end_line();
            return;
          }
          put_item(line, node, items[next++]);
          took_item = true;
        }
        ++at;
        break;
    }
  }
  end_line();
}

// The same walk over the flat node list: no groups, every data node once.
template <class EndLine>
void walk_flat(const LayoutPlan& plan, std::span<const Item> items, LineBuilder& line,
               EndLine&& end_line) {
  const LayoutNode* const nodes = plan.flat_nodes.data();
  const std::size_t count = plan.flat_nodes.size();
  std::size_t next = 0;    // the next item
  bool took_item = false;  // an item was taken in this pass over the layout
  std::size_t at = 0;
  for (;;) {
    if (at == count) {
      if (next == items.size() || !took_item) break;
      if (!end_line()) return;
      line.restart();
      at = plan.flat_reversion;
      took_item = false;
      continue;
    }
    const LayoutNode& node = nodes[at++];
    if (node.kind == NodeKind::literal) {
      line.text(plan.literal(node));
    } else if (node.kind == NodeKind::position) {
      line.skip(node.width);
    } else {
      if (next == items.size()) break;
      put_item(line, node, items[next++]);
      took_item = true;
    }
  }
  end_line();
}

template <class EndLine>
void walk(const Layout& layout, std::span<const Item> items, LineBuilder& line,
          EndLine&& end_line) {
  const LayoutPlan& plan = layout.plan();
  if (plan.flat) return walk_flat(plan, items, line, end_line);
  walk_groups(plan, items, line, end_line);
}

}  // namespace

namespace layout_detail {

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

void walk_layout(const Layout& layout, std::span<const Item> items, std::string& buffer,
                 LineSink& sink) {
  LineBuilder line(buffer);
  walk(layout, items, line, [&] { return sink.line(line.line()); });
}


bool read_field(const Layout& layout, std::size_t& skip, std::size_t& width) {
  for (const LayoutNode& node : layout.plan().nodes) {
    if (node.kind == NodeKind::position) skip += static_cast<std::size_t>(node.width);
    if (node.kind != NodeKind::data) continue;
    if (node.data == DataKind::text_width) width = static_cast<std::size_t>(node.width);
    return node.data == DataKind::text || node.data == DataKind::text_width;
  }
  return false;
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
