// Fuzz target: one record from its text to its result line, as the program's
// record loop does it: free-form read in one of the two formats, checks,
// conversion and the result line; frames go to a captured screen. Oracle: a
// record read whole gives exactly one result line of seven columns.
//
// Input: a format byte (odd: alphanumerical), then the record text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "angles/angles.h"
#include "dialogue/iocom.h"
#include "dialogue/standard_io.h"
#include "dips/data_records.h"
#include "dips/dip_record.h"
#include "textio/units.h"

namespace {

constexpr int kIn = 25;
constexpr int kOut = 26;

void set_up_once() {
  static const bool done = [] {
    for (const int unit : {kvx::stderr_unit, kvx::keyboard_unit, kvx::screen_unit}) {
      kvx::connect_unit_to_capture(unit);  // the keyboard has ended: frames go on
    }
    kvx::initsio2(5);
    kvx::trigoset();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  set_up_once();
  const auto format = (data[0] & 1) ? kvx::DataFormat::alphanumerical : kvx::DataFormat::numerical;
  kvx::connect_unit_to_text(kIn, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  kvx::connect_unit_to_capture(kOut);
  kvx::DipRecord rec;
  const kvx::IoStatus st = kvx::read_record(kIn, format, rec);
  if (st.ok()) {
    rec.comment = "";
    const kvx::RecordOutcome outcome = kvx::process_record(format, 1, rec);
    kvx::write_result_line(kOut, format, outcome, rec);
    const std::string line = kvx::take_captured(kOut);
    if (std::count(line.begin(), line.end(), '\n') != 1 || line.back() != '\n') std::abort();
    if (std::count(line.begin(), line.end(), '\t') < 6) std::abort();
  }
  kvx::take_captured(kvx::screen_unit);
  kvx::take_captured(kvx::stderr_unit);
  kvx::close_unit(kIn);
  kvx::close_unit(kOut);
  return 0;
}
