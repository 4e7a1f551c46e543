#include "textio/progress.h"

#include <cstdint>
#include <limits>
#include <unistd.h>

#include "textio/progress_line.h"
#include "textio/units.h"

namespace kvx {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstAfter = 1s;      // a run shorter than this shows nothing
constexpr auto kRedrawEvery = 250ms;  // a few times a second

}  // namespace

RunProgress::RunProgress(int input_unit, bool wanted)
    : shown_at_all_(wanted && ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1),
      input_unit_(input_unit),
      start_(Clock::now()) {
  // Not at a terminal: the countdown runs out only after four billion records.
  if (!shown_at_all_) countdown_ = std::numeric_limits<std::uint32_t>::max();
}

RunProgress::~RunProgress() { erase_progress_line(); }

void RunProgress::check(std::int32_t done) {
  countdown_ = shown_at_all_ ? kCheckEvery : std::numeric_limits<std::uint32_t>::max();
  if (!shown_at_all_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kFirstAfter || now - last_drawn_ < kRedrawEvery) return;
  last_drawn_ = now;

  int percent = -1;
  if (!unit_read_percent(input_unit_, percent)) percent = -1;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const auto per_second = static_cast<std::int64_t>(static_cast<double>(done) / seconds);
  const std::string text = progress_text(done, percent, per_second, terminal_width());

  show_progress_line(text);
}

}  // namespace kvx
