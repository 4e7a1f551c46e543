#include "textio/line_editor.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "textio/interrupt.h"

#if defined(KVX_LINE_EDITING_LIBEDIT)
#include <editline/readline.h>
#define KVX_HAVE_EDITOR 1
#elif defined(KVX_LINE_EDITING_READLINE)
#include <readline/history.h>
#include <readline/readline.h>
#define KVX_HAVE_EDITOR 1
#endif

namespace kvx {

std::vector<std::string> path_completions(std::string_view typed, std::string_view home) {
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  const std::size_t slash = typed.rfind('/');
  const std::string_view shown = slash == std::string_view::npos ? "" : typed.substr(0, slash + 1);
  const std::string_view stem = typed.substr(shown.size());

  std::string folder;
  if (shown.empty()) {
    folder = ".";
  } else if (shown.starts_with("~/")) {
    if (home.empty()) return {};
    folder = std::string(home) + std::string(shown.substr(1));
  } else {
    folder = std::string(shown);
  }

  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name.front() == '.' && !stem.starts_with('.')) continue;
    if (!name.starts_with(stem)) continue;
    std::string candidate = std::string(shown) + std::string(name);
    struct stat sb {};
    const std::string entry_path = folder + "/" + std::string(name);
    if (::stat(entry_path.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode)) candidate.push_back('/');
    found.push_back(std::move(candidate));
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

#if defined(KVX_HAVE_EDITOR)

namespace {

bool editor_started = false;
locale_t editor_locale = nullptr;  // UTF-8 characters, for the editor only

bool completing_paths = false;
std::string completion_home;
std::vector<std::string> candidates;  // of the completion under way
std::size_t next_candidate = 0;
std::string last_history_entry;

// The whole line is one path: no character breaks it into words.
char whole_line[] = "";

// The library's generator protocol: state 0 starts a new completion; each
// call returns the next candidate (malloc'ed, the library frees it) or null.
char* next_completion(const char* text, int state) {
  if (state == 0) {
    candidates = completing_paths ? path_completions(text, completion_home)
                                  : std::vector<std::string>{};
    next_candidate = 0;
  }
  if (next_candidate >= candidates.size()) return nullptr;
  return ::strdup(candidates[next_candidate++].c_str());
}

// Tab: paths only, never the library's own file name completion (which
// would take the home folder from the environment); no blank after a
// completed name.
char** complete_path(const char* text, int, int) {
  rl_attempted_completion_over = 1;
  rl_completion_append_character = '\0';
  if (!completing_paths) return nullptr;
  return rl_completion_matches(text, next_completion);
}

void bind_tab(bool complete) {
#if defined(KVX_LINE_EDITING_LIBEDIT)
  rl_parse_and_bind(complete ? "bind ^I rl_complete" : "bind ^I ed-insert");
#else
  rl_bind_key('\t', complete ? rl_complete : rl_insert);
#endif
}

#if defined(KVX_LINE_EDITING_READLINE)
// One key from the terminal. A read interrupted by SIGINT ends the line as
// the end of the input (the caller then sees the interrupt); other
// interruptions are resumed.
int read_key(FILE* in) {
  unsigned char c = 0;
  for (;;) {
    const ssize_t n = ::read(::fileno(in), &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR && !interrupt_requested()) continue;
    return EOF;
  }
}
#endif

// Sets the library up on first use. Its own signal handling stays off, so
// SIGINT reaches the program's handler and the editor returns on it with
// the terminal put back in its normal mode.
void start_editor() {
  if (editor_started) return;
  editor_started = true;
  rl_readline_name = "korvandelix";
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_catch_signals = 0;
#if defined(KVX_LINE_EDITING_READLINE)
  rl_getc_function = read_key;
#endif
  rl_initialize();
  using_history();
  stifle_history(1000);
  rl_attempted_completion_function = complete_path;
  rl_completion_entry_function = next_completion;
  // libedit finds the word to complete with the basic set, readline with
  // the completer's: both empty, so blanks, quotes, brackets and "=" are
  // part of the name like any other character.
  rl_basic_word_break_characters = whole_line;
  rl_completer_word_break_characters = whole_line;
#if defined(KVX_LINE_EDITING_READLINE)
  // A Tab with nothing left to add lists the candidates at once (as libedit
  // does), rather than after one more Tab.
  rl_variable_bind("show-all-if-unmodified", "on");
#endif
  bind_tab(completing_paths);
}

}  // namespace

bool line_editing_available() { return true; }

bool line_editing_for(int fd) {
  static const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  return fd == STDIN_FILENO && terminal;
}

EditedLine edit_line(std::string& line) {
  line.clear();
  if (interrupt_requested()) return EditedLine::interrupted;  // came before the wait
  if (editor_locale == nullptr) {
    editor_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  }
  const locale_t previous = editor_locale != nullptr ? ::uselocale(editor_locale) : nullptr;
  start_editor();
  char* got = readline("");
  if (previous != nullptr) ::uselocale(previous);

  if (interrupt_requested()) {
    std::free(got);
    return EditedLine::interrupted;
  }
  if (got == nullptr) return EditedLine::end_of_input;
  line = got;
  std::free(got);
  if (!line.empty() && line != last_history_entry) {
    add_history(line.c_str());
    last_history_entry = line;
  }
  return EditedLine::line;
}

PathCompletion::PathCompletion(std::string home) {
  completing_paths = true;
  completion_home = std::move(home);
  if (editor_started) bind_tab(true);
}

PathCompletion::~PathCompletion() {
  completing_paths = false;
  if (editor_started) bind_tab(false);
}

#else  // built without a line-editing library

bool line_editing_available() { return false; }
bool line_editing_for(int) { return false; }
EditedLine edit_line(std::string& line) {
  line.clear();
  return EditedLine::end_of_input;
}
PathCompletion::PathCompletion(std::string) {}
PathCompletion::~PathCompletion() = default;

#endif

}  // namespace kvx
