// Formatting the result lines of the dip conversion into a memory buffer.
#include <benchmark/benchmark.h>

#include <string>

#include "textio/format/layout.h"

namespace {

using kvx::Item;
using kvx::Layout;

void BM_ResultLineNumerical(benchmark::State& state) {
  // Static and built before the loop, so the timed rounds format without constructing the layout.
  // The group takes a real and a tab six times, 12 items, and the last a takes the 13th, the
  // message.
  static const Layout kLine{"(6(f6.1,a1),a)"};
  const Item items[] = {16.0f,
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
  std::string out;
  for (auto _ : state) {
    kvx::format_layout(out, kLine, items);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ResultLineNumerical);

void BM_ResultLineAlphanumerical(benchmark::State& state) {
  // Each '''' is a literal for one apostrophe and takes no item. One pass of the group thus takes
  // four items (16.0, tab, E, tab); two passes take 8 and the rest 5, 13 in all.
  static const Layout kLine{"(2(f6.1,a1,'''',a1,'''',a1),f6.1,a1,f6.1,a1,a)"};
  const Item items[] = {16.0f,
                        "\t",
                        "E",
                        "\t",
                        20.0f,
                        "\t",
                        "N",
                        "\t",
                        123.4f,
                        "\t",
                        56.7f,
                        "\t",
                        "output strike = input strike + 180"};
  std::string out;
  for (auto _ : state) {
    kvx::format_layout(out, kLine, items);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ResultLineAlphanumerical);

// Reals with fractions and tiny values take the longer expansion paths.
void BM_Reals(benchmark::State& state) {
  static const Layout kLine{"(3(f10.3,1x,es12.4,1x))"};
  // The items alternate between the descriptors: 359.96, -45.04 and 2.45 go to f10.3, while 0.1,
  // 1e-30 and 3.4e38, near the top of float, go to es12.4.
  const Item items[] = {359.96f, 0.1f, -45.04f, 1e-30f, 2.45f, 3.4e38f};
  std::string out;
  for (auto _ : state) {
    kvx::format_layout(out, kLine, items);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Reals);

void BM_ParseRunTimeLayout(benchmark::State& state) {
  for (auto _ : state) {
    // Parsed anew each round, unlike the static layouts above; the text has blanks inside i 1 and
    // no comma before its last a1.
    kvx::ParsedLayout parsed = kvx::parse_layout("(1x,a9,i 1,a1,i 1a1)");
    benchmark::DoNotOptimize(parsed.error);
  }
}
BENCHMARK(BM_ParseRunTimeLayout);

}  // namespace
