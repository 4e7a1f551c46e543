// Fuzz target: the fast reader of korvandelix's result lines against the
// general one (plot/input/result_line.h). Every line of the input is read
// both ways; where the fast reader takes a line, the general reader must
// give the same split bit for bit (the columns, the measured values and
// letters, the strike and dip and their kinds, the comment's place), and
// where it does not, it must leave its result untouched.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plot/input/result_line.h"

namespace {

using kvx::plot::ResultLine;

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

bool same(const ResultLine& a, const ResultLine& b) {
  const kvx::plot::MeasuredValues& m = a.measured;
  const kvx::plot::MeasuredValues& n = b.measured;
  return a.columns == b.columns && m.readable == n.readable && m.format == n.format &&
         bits(m.dipa1) == bits(n.dipa1) && bits(m.azimuth1) == bits(n.azimuth1) &&
         bits(m.dipa2) == bits(n.dipa2) && bits(m.azimuth2) == bits(n.azimuth2) &&
         m.letter1 == n.letter1 && m.letter2 == n.letter2 && a.strike_column == b.strike_column &&
         a.dip_column == b.dip_column && bits(a.strike) == bits(b.strike) &&
         bits(a.dip) == bits(b.dip) && a.comment.data() == b.comment.data() &&
         a.comment.size() == b.comment.size();
}

void check_line(std::string_view line) {
  ResultLine general;
  read_result_line(line, general);
  ResultLine fast;
  fast.columns = 99;
  if (!read_fixed_result_line(line, fast)) {
    if (fast.columns != 99) std::abort();  // refused, but changed its result
    return;
  }
  if (!same(fast, general)) std::abort();  // the fast reader read it otherwise
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t lf = rest.find('\n');
    check_line(rest.substr(0, lf));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return 0;
}
