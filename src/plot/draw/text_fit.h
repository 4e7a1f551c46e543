// Fitting text into a width without a font at hand: the width of a text is
// estimated from its characters' classes, in ems, on the wide side of the
// sans-serif fonts the pictures name (DejaVu Sans is the widest of them:
// its digits and most lower-case letters are 0.64 em, c, s and z 0.55,
// capitals up to 0.79 em, m and w up to 0.97 em, i, l and the space 0.28
// to 0.32 em; bold a tenth more), so text fitted by the estimate fits when
// drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx::plot {

enum class Weight { regular, bold };

// The estimated width of UTF-8 text, in ems of its font size.
double text_width_em(std::string_view text, Weight weight = Weight::regular);

// The text shortened in its middle with an ellipsis ("north_wa…ults.txt")
// so that it is at most `ems` wide; unchanged when it fits. Whole UTF-8
// characters are kept.
std::string middle_ellipsis(std::string_view text, double ems, Weight weight = Weight::regular);

// A file's name at most `ems` wide: whole when it fits, else its last part
// whole after the start of its folders and an ellipsis
// ("/data/ca…/wall_results.txt"), else its last part shortened in its middle.
std::string fit_file_name(std::string_view name, double ems);

// The text broken into lines at most `ems` wide, at its blanks but those
// beside " = " (a figure stays with its name); a word
// wider than a line by itself is shortened by middle_ellipsis. Runs of
// blanks between words become one; no line is empty, and an empty or blank
// text gives no lines.
std::vector<std::string> wrap_text(std::string_view text, double ems,
                                   Weight weight = Weight::regular);

}  // namespace kvx::plot
