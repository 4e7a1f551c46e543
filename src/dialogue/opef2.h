// The file opening dialogue.
#pragma once

#include <string_view>

#include "textio/base/fixed_text.h"

namespace kvx {

// Opens iunit on a data file and returns only once it is open.
//   fname    on entry the default name; on return the last path component of
//            the file opened (cut or padded to its length)
//   ftitle   what the file is, in words ("fracture data input ")
//   fstatus  the open status word, "old" or "new"
//   imode    0: interactive: the file is chosen (or, when answers do not
//               come from the keyboard, typed) and chosen again after a
//               failure, without limit;
//            7: silent: no announcement, opened by name, a failure stops;
//            other: announced, opened by name, a failure stops the run
//               (exit status 0) after an error frame and the sad face.
void opef2(FixedText& fname, std::string_view ftitle, int iunit, std::string_view fstatus,
           int imode);

}  // namespace kvx
