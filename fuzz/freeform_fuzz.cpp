// Fuzz target: free-form reading. Any bytes are read as statements from a
// unit (several lines, values of every kind) and from a text, and must give
// an outcome without a crash. Oracle: the first four bytes as a binary32
// value, written with "%.9g" and read back, give the same bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace {

constexpr int kUnit = 41;

void read_statements(const std::string& bytes, std::uint8_t shape) {
  kvx::connect_unit_to_text(kUnit, bytes);
  float a = 0, b = 0;
  std::int32_t n = 0;
  char letter[1] = {' '};
  kvx::FixedText title(12);
  for (int i = 0; i < 64; ++i) {
    kvx::IoStatus st;
    switch ((shape + i) % 3) {
      case 0:
        st = kvx::read_free(kUnit, {a, std::span<char>(letter), b, n},
                            kvx::err_branch | kvx::end_branch);
        break;
      case 1:
        st = kvx::read_free(kUnit, {title}, kvx::err_branch | kvx::end_branch);
        break;
      default:
        st = kvx::read_free(kUnit, {n, a, a, b}, kvx::err_branch | kvx::end_branch);
        break;
    }
    if (st.is_end()) break;
  }
  kvx::close_unit(kUnit);
  // The same bytes as one line of text.
  kvx::read_free_text(bytes, {a, b, n, title}, kvx::err_branch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  read_statements(std::string(reinterpret_cast<const char*>(data + 1), size - 1), data[0]);

  if (size >= 4) {
    float v;
    std::memcpy(&v, data, sizeof v);
    if (!std::isnan(v)) {
      char text[64];
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
      float back = 1.0f;
      if (!kvx::read_free_text(text, {back}, kvx::err_branch).ok()) std::abort();
      std::uint32_t want, got;
      std::memcpy(&want, &v, 4);
      std::memcpy(&got, &back, 4);
      if (want != got) std::abort();  // not read back bit for bit
    }
  }
  return 0;
}
