// The file chooser of the text terminal: the user types the file's path.
//
// The file opening dialogue calls it, then opens the chosen file with
// open_unit (status "replace" when the user agreed to replace it); the
// chooser sits above the units. It writes one prompt line on unit 6 that
// offers a suggested name, and reads the answer from unit 5:
//    File name [korvan_in.txt] (Return keeps it, - asks again):
// The answer, with the blanks around it dropped:
//   ""               the suggested name ("" when none is suggested: cancelled)
//   "-"              cancelled (the file opening dialogue then asks again)
//   "~/data/in.txt"  in the home folder of the effective user (password
//                    database, never the environment)
//   "../in.txt"      resolved against the current folder
// The file is to be opened as typed; its full, lexically normal path
// ("/a/b/../c" is "/a/c", full_path) becomes the unit's file name. For a
// file to save that already exists, a second line asks whether to replace
// it, default no:
//    /home/ana/out.txt exists. Replace it? [y/N]:
// "y" or "yes" (any case) replaces it; anything else cancels. A path that
// names a folder is refused with EISDIR. A refused replace and a folder keep
// the full path in `path`, so that the report can name it.
//
// A file dragged from a file manager into the terminal arrives as the path
// quoted for a shell, often with a blank after it:
//    '/home/ana/field data/wall 3.txt'
// When the answer names nothing, but the same text with one level of shell
// quoting removed (shell_unquoted) names an existing file, that file is
// taken (to save: then asked about as any existing file); otherwise the
// answer stands as typed.
//
// The end of the keyboard input while the chooser waits for an answer ends
// the program as an unhandled end of file on unit 5.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "textio/base/io_status.h"

namespace kvx {

enum class ChooserKind {
  existing,  // a file to read (status "old")
  save,      // a file to write (status "new")
};

struct ChosenFile {
  IoStatus status;       // ok, or the reason no file was chosen (10014: cancelled)
  std::string typed;     // the answer as typed ("~/" expanded): what is opened
  std::string path;      // its full, normal path: the unit's file name (also
                         // set when a folder or a kept file was refused)
  bool replace = false;  // the file exists and the user agreed to replace it
};

ChosenFile choose_file(ChooserKind kind, std::string_view suggested);

// text as a POSIX shell reads one word: blanks and tabs around it dropped,
// then single quotes (everything inside literal), double quotes (a
// backslash inside escapes only $ ` " \ and is kept before anything else)
// and backslashes outside quotes (the next character literal) removed:
//   '/a/field data/x.txt'     -> /a/field data/x.txt
//   "/a/o'brien.txt"          -> /a/o'brien.txt
//   '/a/o'\''brien.txt'       -> /a/o'brien.txt
//   /a/field\ data/x.txt      -> /a/field data/x.txt
// Nothing for text that is not one word (a quote left open, a blank outside
// quotes, a backslash at the end), that holds no quoting at all, or that
// leaves an empty word.
std::optional<std::string> shell_unquoted(std::string_view text);

}  // namespace kvx
