// A name (of a file, an argument, a column, a value typed) as the messages of
// both programs show it: what could move the terminal's cursor, change its
// colours, start a line of its own or garble the text around it made visible
// as backslash escapes. The C0 controls become \n, \r, \t, else three octal
// digits (ESC is \033); DEL is \177; a C1 control (U+0080 to U+009F, CSI
// among them) has each of its two bytes escaped (\302\233); a byte that is
// not part of well-formed UTF-8 (Latin-1 text, a cut sequence, an overlong
// form, a surrogate) is escaped alone (\351). Everything else, well-formed
// UTF-8 included, is kept byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

std::string shown_name(std::string_view name);

}  // namespace kvx
