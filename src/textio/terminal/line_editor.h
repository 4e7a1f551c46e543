// Line editing of the keyboard on a terminal.
//
// When standard input is a terminal and the program was built with a
// line-editing library (libedit, or GNU readline where libedit is missing),
// read_line on unit 5 takes each line from the editor: cursor keys, deletion,
// the usual Emacs keys, and a history of the non-empty lines given earlier in
// the run, one history for each kind of question (see EditingHistory). The
// editor shows no prompt of its own; the program's prompt line is already on
// the screen. Files and piped input are read as plain lines, as is the
// keyboard of a program built without a library.
//
// While a line is edited: Ctrl-Z (SIGTSTP) puts the terminal back in its
// normal mode and stops the program; when it continues (SIGCONT, also after
// a stop that came from elsewhere) the editor's mode comes back and the
// question line and the partial line are drawn again below what the shell
// wrote. A change of the window's size (SIGWINCH) draws the line again at
// the new width. A line left by a signal that ends the run (Ctrl-C, Ctrl-\,
// SIGTERM, SIGHUP) or by the end of the input (Ctrl-D)
// is ended on the screen, so that what follows starts on a line of its own.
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
  interrupted,   // a signal that ends the run arrived while the editor waited
};

// Reads one line from the terminal with the editor, without its line feed.
// A non-empty line that differs from the previous one of its kind joins the
// history of the kind in use. `question` is the line shown above the edited
// line (the program's prompt); it is drawn again after a stop.
EditedLine edit_line(std::string& line, std::string_view question = {});

// The kinds of question, each with its own history: up-arrow at a menu
// brings back menu choices, at "End input and exit" yes/no answers, in the
// file chooser file names, at "Enter data" records.
enum class HistoryKind {
  other,       // lines not asked for by a question (Return at a frame)
  choices,     // numbers chosen in menus
  yes_no,      // yes/no answers
  texts,       // texts such as a data title
  file_names,  // names typed in the file chooser
  records,     // data records typed at the keyboard
};

// While alive, edited lines use and join the history of `kind`; the kind in
// use before comes back when it dies.
class EditingHistory {
 public:
  explicit EditingHistory(HistoryKind kind);
  ~EditingHistory();
  EditingHistory(const EditingHistory&) = delete;
  EditingHistory& operator=(const EditingHistory&) = delete;

 private:
  HistoryKind previous_;
};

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
