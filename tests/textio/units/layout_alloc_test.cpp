// Output statements allocate no memory once their buffers have grown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "allocation_counter.h"
#include "textio/format/layout.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

TEST(LayoutAllocation, NoneInSteadyState) {
  static const Layout kResult{"(6(f6.1,a1),a)"};
  static const Layout kVersion{"(f4.1)"};
  static const Layout kSmall{"(1x,es10.3,1x,f12.9)"};
  const Item result[] = {16.0f,
                         "\t",
                         180.0f,
                         "\t",
                         0.0f,
                         "\t",
                         20.0f,
                         "\t",
                         20.0f,
                         "\t",
                         40.0f,
                         "\t",
                         "output strike = input strike + 180"};
  const Item small[] = {1e-40f, 0x1.555556p-2f};
  std::string out;
  FixedText four(4);
  reset_unit_table();
  // A file of its own (a file opened "old" is read only).
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kvx-alloc-" + std::to_string(::getpid())))
          .string();
  std::filesystem::remove(file);
  ASSERT_TRUE(open_unit(30, file, "new").ok());
  auto statements = [&] {
    format_layout(out, kResult, result);
    format_layout(out, kSmall, small);
    write_layout_to_text(four, kVersion, {Item(5.1f)});
    write_layout(30, kResult, result);
  };
  statements();  // the buffers grow here
  const long before = kvx_test::allocations;
  ASSERT_GT(before, 0);  // the counter sees the allocations
  for (int i = 0; i < 100; ++i) statements();
  EXPECT_EQ(kvx_test::allocations, before);
  reset_unit_table();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kvx
