// A name (of a file, or an argument) as korvanplot's messages show it: its
// control characters made visible as backslash escapes (\n, \r, \t, else
// three octal digits: ESC is \033, DEL \177), so a name can neither move the
// terminal's cursor, change its colours nor start a line of its own.
// Everything else is kept byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

std::string shown_name(std::string_view name);

}  // namespace kvx
