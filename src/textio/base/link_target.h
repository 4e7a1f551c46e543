// Where a chain of symbolic links ends, for an output that replaces the
// file a link names and keeps the link.
#pragma once

#include <string>

namespace kvx {

// The path a chain of symbolic links ends at (itself when it is no link);
// the end need not exist. A relative link is relative to its own folder:
//   "out.txt" -> "results/run 3.txt" (out.txt a link to that), itself else.
// False (errno set) for a loop or an unreadable link. With stop given, the
// chain also ends at the first path (the first one included) for which
// stop is true.
bool follow_links(std::string& path, bool (*stop)(const std::string& path) = nullptr);

}  // namespace kvx
