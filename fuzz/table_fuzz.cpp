// Fuzz target: korvanplot's reading of an input, a table or a results file,
// from its bytes to its records. Oracles:
// - a file is read to its end or refused with an InputError, nothing else;
// - a record with a fault has neither a plane nor a line, and a reason;
// - records are numbered 1, 2, 3...; a plane has a strike in [0, 360] and a
//   dip in [0, 90], a line a trend in [0, 360] and a plunge in [0, 90];
// - a table read whole reads back: its records written as a plain table
//   (strike, dip, trend, plunge; a skipped record as a row that is skipped)
//   give the same records, bit for bit, when none of them is a row that
//   cannot be read.
//
// Input: a byte choosing the --columns of the run, then the file's bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "plot/input/data_file.h"

namespace {

using kvx::plot::ColumnPicks;
using kvx::plot::DataFile;
using kvx::plot::DataRecord;

// The records of a file of these bytes; false when it was refused.
bool read_all(std::string_view bytes, const ColumnPicks& picks, std::vector<DataRecord>& records,
              bool& table) {
  const int fd = ::memfd_create("table", 0);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  bool ok = true;
  try {
    DataFile file("/proc/self/fd/" + std::to_string(fd), picks);
    table = file.is_table();
    DataRecord r;
    while (file.next(r)) {
      if (r.fault != kvx::plot::RecordFault::none && (!r.skipped() || r.reason.empty())) {
        std::abort();
      }
      if (r.fault == kvx::plot::RecordFault::unreadable) ok = false;
      records.push_back(r);
    }
  } catch (const kvx::plot::InputError&) {
    ok = false;
  }
  ::close(fd);
  return ok;
}

bool within(float value, float top) { return std::isfinite(value) && value >= 0 && value <= top; }

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

bool same(const DataRecord& a, const DataRecord& b) {
  auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  if (a.number != b.number || a.has_plane != b.has_plane || a.has_line != b.has_line) return false;
  if (a.has_plane && (bits(a.strike) != bits(b.strike) || bits(a.dip) != bits(b.dip))) {
    return false;
  }
  return !a.has_line || (bits(a.trend) == bits(b.trend) && bits(a.plunge) == bits(b.plunge));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // No --columns, or one of these (each a good one).
  static const char* const kColumns[] = {
      "dipdir=3,dip=4",           "strike=DDR,dip=2,type=",      "trend=1,plunge=2",
      "azimuth=x,dip=y,plunge=z", "dip/dipdir=1,trend/plunge=2", "pole_trend=1,pole_plunge=2,set=3",
      "strike=1,dip=2,rake=3"};
  ColumnPicks picks;
  const std::size_t choice = data[0] % (std::size(kColumns) + 1);
  if (choice > 0 && !parse_column_picks(kColumns[choice - 1], picks).empty()) std::abort();
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<DataRecord> records;
  bool table = false;
  const bool whole = read_all(bytes, picks, records, table);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const DataRecord& r = records[k];
    if (r.number != static_cast<std::int64_t>(k + 1)) std::abort();
    if (r.has_plane && (!within(r.strike, 360) || !within(r.dip, 90))) std::abort();
    if (r.has_line && (!within(r.trend, 360) || !within(r.plunge, 90))) std::abort();
  }
  if (!whole || !table) return 0;

  std::string plain = "strike,dip,trend,plunge\n";
  for (const DataRecord& r : records) {
    if (r.skipped()) {
      plain += ",,,nan\n";
      continue;
    }
    plain += r.has_plane ? number(r.strike) + "," + number(r.dip) : std::string(",");
    plain += ",";
    plain += r.has_line ? number(r.trend) + "," + number(r.plunge) : std::string(",");
    plain += "\n";
  }
  std::vector<DataRecord> again;
  if (!read_all(plain, {}, again, table) || !table || again.size() != records.size()) std::abort();
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (!same(records[k], again[k])) std::abort();  // not read back as written
  }
  return 0;
}
