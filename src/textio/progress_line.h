// The progress line at the terminal: one line, never ended, redrawn in
// place, blanked out before anything else is written to the screen or
// standard error. The unit layer erases it before every screen line; a
// progress display above the units (textio/progress.h) draws it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// The text of the progress line, cut to width - 1 characters (so the line
// never wraps). percent < 0 leaves the share out (an input of unknown size).
//   progress_text(1234567, 45, 2612345, 80)
//     -> " 1,234,567 records, 45% of the input file, 2,612,345 records/s"
std::string progress_text(std::int64_t records, int percent, std::int64_t per_second, int width);

// Columns of the terminal on standard output; 80 when it does not say.
int terminal_width();

// Draws text as the progress line on standard output, over the one shown
// before (the cursor stays at its end).
void show_progress_line(std::string_view text);

namespace detail {
extern bool progress_line_on_screen;
}

// True while a progress line stands on the terminal.
inline bool progress_line_shown() { return detail::progress_line_on_screen; }

// Blanks the progress line out, the cursor back at its start; nothing when
// none is shown.
void erase_progress_line();

}  // namespace kvx
