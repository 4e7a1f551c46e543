// Line editing of the keyboard on a terminal.
//
// When standard input is a terminal and the program was built with a
// line-editing library (libedit, or GNU readline where libedit is missing),
// read_line on unit 5 takes each line from the editor: cursor keys, deletion,
// the usual Emacs keys, and a history of the non-empty lines given earlier in
// the run (up-arrow brings back the last one). The editor shows no prompt of
// its own; the program's prompt line is already on the screen. Files and
// piped input are read as plain lines, as is the keyboard of a program built
// without a library.
//
// Tab inserts a tab character, except while a PathCompletion is alive: then
// it completes file and folder names (a second Tab lists the candidates).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// True when the program was built with a line-editing library.
bool line_editing_available();

// True when reads of descriptor fd go through the editor: a library is
// available, fd is standard input, and standard input and standard output
// are both terminals (the editor echoes on standard output).
bool line_editing_for(int fd);

enum class EditedLine {
  line,          // a line was entered (Return)
  end_of_input,  // Ctrl-D on an empty line, or the terminal is gone
  interrupted,   // a SIGINT arrived while the editor waited
};

// Reads one line from the terminal with the editor, without its line feed.
// A non-empty line that differs from the previous one joins the history.
EditedLine edit_line(std::string& line);

// While alive, Tab completes paths from the text typed so far (see
// path_completions); `home` stands for a leading "~/".
class PathCompletion {
 public:
  explicit PathCompletion(std::string home);
  ~PathCompletion();
  PathCompletion(const PathCompletion&) = delete;
  PathCompletion& operator=(const PathCompletion&) = delete;
};

// The completions of a path being typed, sorted: every entry of its folder
// whose name starts with the last component, folders followed by "/". The
// folder part is kept as typed, so "~/" stays "~/" and is looked up in home.
// Names starting with "." are offered only when the component starts with ".".
// Leading blanks of typed are dropped.
//   "korvan_d"     -> {"korvan_data_set_one.txt"}
//   "da"           -> {"data/", "dates.txt"}
//   "~/Doc"        -> {"~/Documents/"}
//   "missing/x"    -> {}
std::vector<std::string> path_completions(std::string_view typed, std::string_view home);

}  // namespace kvx
