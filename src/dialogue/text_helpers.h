// Small routines on fixed-length, blank-padded texts.
#pragma once

#include <string_view>

#include "textio/base/fixed_text.h"

namespace kvx {

// Positions (from 1) of the first and last non-blank character of text; an
// all-blank text of length n gives n and n, an empty text 1 and 1.
void textlen(int& ifirst, int& ilast, std::string_view text);

// Number of characters the integer needs when written. Computed with the
// binary32 natural logarithm times 0.4342945, so values just below a power
// of ten from 999999 upward count one more: integlen(999999) is 7.
int integlen(int ival);

// base receives the last slash-separated component of path (blanks around
// the path ignored; the path's last character is never taken as the
// separator, so "dir/" gives "dir/"); nbase its full length, even when base
// is shorter than the component.
void path2basename(int& nbase, FixedText& base, std::string_view path);

}  // namespace kvx
