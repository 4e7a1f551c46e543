// Line reading and writing through file units: a generated 100 MB data file
// read line by line (the record loop's hot path), and result lines written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>

#include "textio/units/units.h"

namespace {

constexpr int kUnit = 25;

// A folder for the run's files, removed at the end of the program.
struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/kvx_units_bench_XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
TempFolder g_folder;

// About 100 MB of records like "  30 E  45 N  \r\n" lines of the numerical
// format, some with tabs and carriage returns.
const std::string& data_file() {
  static const std::string path = [] {
    const std::string p = g_folder.path + "/records.txt";
    std::ofstream out(p, std::ios::binary);
    out << "title\ndipa1 dipdir1 dipa2 dipdir2\n";
    std::string line;
    char buf[64];
    for (long i = 0; out.tellp() < 100L * 1000 * 1000; ++i) {
      std::snprintf(buf, sizeof buf, "%ld.5 %ld %ld.25 %ld", i % 90, i % 360, (i * 7) % 90,
                    (i * 13) % 360);
      line = buf;
      if (i % 5 == 0) line += "\tremark";
      if (i % 3 == 0) line += '\r';
      out << line << '\n';
    }
    return p;
  }();
  return path;
}

void BM_ReadLines100MB(benchmark::State& state) {
  const std::string& path = data_file();
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::string line;
  for (auto _ : state) {
    if (!kvx::open_unit(kUnit, path, "old").ok()) {
      state.SkipWithError("cannot open the data file");
      return;
    }
    std::int64_t lines = 0;
    while (kvx::read_line(kUnit, line).ok()) ++lines;
    benchmark::DoNotOptimize(lines);
    kvx::close_unit(kUnit);
    state.counters["lines"] = static_cast<double>(lines);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadLines100MB)->Unit(benchmark::kMillisecond);

void BM_WriteLines(benchmark::State& state) {
  const std::string path = g_folder.path + "/out.txt";
  const std::string line =
      "   30.0000\t  90.0000\t   45.0000\t 180.0000\t  12.3456\t  45.6789\t ok";
  const std::int64_t per_round = 1'000'000;
  for (auto _ : state) {
    std::filesystem::remove(path);
    if (!kvx::open_unit(kUnit, path, "new").ok()) {
      state.SkipWithError("cannot create the output file");
      return;
    }
    for (std::int64_t i = 0; i < per_round; ++i) kvx::write_line(kUnit, line);
    kvx::close_unit(kUnit);
  }
  state.SetBytesProcessed(state.iterations() * per_round *
                          static_cast<std::int64_t>(line.size() + 1));
}
BENCHMARK(BM_WriteLines)->Unit(benchmark::kMillisecond);

}  // namespace
