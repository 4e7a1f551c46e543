// Fuzz target: one record from its text to its result line, as the program's
// record loop does it: free-form read in one of the two formats, checks,
// conversion and the result line; frames go to a captured screen. Oracles:
// - a record read whole gives exactly one result line of seven columns;
// - the line reads back: its first four columns, read as an input record of
//   the same format and converted again, give the same line once the values
//   are those the line shows (the first write may round the input to one
//   decimal, so the second and third lines must agree, and the first agrees
//   too when its values were already at their written form). A column too
//   narrow for its value is written as asterisks and does not read back, so
//   such lines are left out. A numerical strike given with the dip to its
//   left is written turned round, with a warning as its comment; read back,
//   it needs no turn, so only the six value columns of such a line recur.
//
// - the record read by the dedicated reader (read_record, straight from the
//   unit's buffer) equals the record read by the general free-form reader:
//   the same outcome and the same values, bit for bit;
// - every result line written field by field (write_result_line) is the
//   line of the layouts (write_result_line_by_layout).
//
// Input: a format byte (odd: alphanumerical), then the record text.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "angles/angles.h"
#include "blocks/iocom.h"
#include "dialogue/standard_io.h"
#include "dips/data_records.h"
#include "dips/dip_record.h"
#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace {

constexpr int kIn = 25;
constexpr int kOut = 26;

void set_up_once() {
  static const bool done = [] {
    for (const int unit : {kvx::stderr_unit, kvx::keyboard_unit, kvx::screen_unit}) {
      kvx::connect_unit_to_capture(unit);  // the keyboard has ended: frames go on
    }
    kvx::initsio2(5);
    kvx::fill_angle_blocks();
    return true;
  }();
  (void)done;
}

// The result line of rec, read from and converted as the record loop does.
std::string result_line(kvx::DataFormat format, kvx::DipRecord& rec) {
  rec.comment = "";
  const kvx::RecordOutcome outcome = kvx::process_record(format, 1, rec);
  kvx::connect_unit_to_capture(kOut);
  kvx::write_result_line(kOut, format, outcome, rec);
  std::string line = kvx::take_captured(kOut);
  kvx::write_result_line_by_layout(kOut, format, outcome, rec);
  if (kvx::take_captured(kOut) != line) std::abort();
  kvx::close_unit(kOut);
  return line;
}

// The line read back as an input record (as_read: its values as read) and
// converted again.
std::string reread(kvx::DataFormat format, const std::string& line, kvx::DipRecord& as_read) {
  kvx::connect_unit_to_text(kIn, line);
  const kvx::IoStatus st = kvx::read_record(kIn, format, as_read);
  kvx::close_unit(kIn);
  if (!st.ok()) std::abort();  // a line the program wrote must read back
  kvx::DipRecord rec = as_read;
  return result_line(format, rec);
}

bool same_values(const kvx::DipRecord& a, const kvx::DipRecord& b) {
  const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  return bits(a.dipa1) == bits(b.dipa1) && bits(a.dipa2) == bits(b.dipa2) &&
         bits(a.ddir[0]) == bits(b.ddir[0]) && bits(a.ddir[1]) == bits(b.ddir[1]) &&
         a.dipda[0] == b.dipda[0] && a.dipda[1] == b.dipda[1];
}

// The two lines agree: in their six value columns, and in their comments too
// unless one of them is the warning of a turned strike.
bool recurs(const std::string& a, const std::string& b) {
  const std::string_view x = a, y = b;
  const std::size_t xc = x.rfind('\t') + 1, yc = y.rfind('\t') + 1;
  constexpr std::string_view turned = "output strike = input strike + 180";
  if (x.substr(xc).starts_with(turned) || y.substr(yc).starts_with(turned)) {
    return x.substr(0, xc) == y.substr(0, yc);
  }
  return x == y;
}

void check_round_trip(kvx::DataFormat format, const kvx::DipRecord& first,
                      const std::string& line1) {
  if (line1.find('*') != std::string::npos) return;  // a column overflowed
  kvx::DipRecord second;
  const std::string line2 = reread(format, line1, second);
  if (line2.find('*') != std::string::npos) return;
  kvx::DipRecord third;
  const std::string line3 = reread(format, line2, third);
  if (!recurs(line3, line2)) std::abort();
  if (same_values(first, second) && !recurs(line2, line1)) std::abort();
}

// The same text read by the general free-form reader gives what the
// dedicated reader gave.
void check_general_reader(kvx::DataFormat format, const std::string& text,
                          const kvx::DipRecord& got, kvx::IoStatus got_status) {
  kvx::connect_unit_to_text(kIn, text);
  kvx::DipRecord rec;
  const unsigned branches = kvx::err_branch | kvx::end_branch;
  kvx::IoStatus st;
  if (format == kvx::DataFormat::alphanumerical) {
    st = kvx::read_free(kIn,
                        {rec.dipa1, std::span<char>(&rec.dipda[0], 1), rec.dipa2,
                         std::span<char>(&rec.dipda[1], 1)},
                        branches);
  } else {
    st = kvx::read_free(kIn, {rec.dipa1, rec.ddir[0], rec.dipa2, rec.ddir[1]}, branches);
  }
  kvx::close_unit(kIn);
  if (!(st == got_status) || !same_values(rec, got)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  set_up_once();
  const auto format = (data[0] & 1) ? kvx::DataFormat::alphanumerical : kvx::DataFormat::numerical;
  kvx::connect_unit_to_text(kIn, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  kvx::DipRecord rec;
  const kvx::IoStatus st = kvx::read_record(kIn, format, rec);
  kvx::close_unit(kIn);
  check_general_reader(format, std::string(reinterpret_cast<const char*>(data + 1), size - 1), rec,
                       st);
  if (st.ok()) {
    kvx::DipRecord first = rec;
    const std::string line = result_line(format, rec);
    if (std::count(line.begin(), line.end(), '\n') != 1 || line.back() != '\n') std::abort();
    if (std::count(line.begin(), line.end(), '\t') < 6) std::abort();
    check_round_trip(format, first, line);
  }
  kvx::take_captured(kvx::screen_unit);
  kvx::take_captured(kvx::stderr_unit);
  return 0;
}
