// Questions with a default: a text, an integer inside a closed interval, a
// yes/no answer. Return (or an answer starting with a blank) keeps the
// default; a bad answer is reported in an error frame and asked again. The
// answer may be the same storage as the default. istat is always 0. When the
// keyboard input has ended no answer can come: the run ends as on an end of
// file that no branch handles (READ on the input unit, exit status 255).
#pragma once

#include <cstdint>
#include <string_view>

#include "textio/base/fixed_text.h"

namespace kvx {

void inchardef(FixedText& cval, std::string_view prompt, std::string_view cdef, int& istat);
// ivdef is read anew at each attempt: when iv and ivdef are one variable, a
// rejected value becomes the default of the next attempt.
void inintegvindef(std::int32_t& iv, std::string_view prompt, const std::int32_t& ivdef,
                   std::int32_t ivmin, std::int32_t ivmax, int& istat);
void inlogicdef(std::int32_t& lv, std::string_view question, std::int32_t lvdef, int& istat);

}  // namespace kvx
