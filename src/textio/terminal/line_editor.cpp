#include "textio/terminal/line_editor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/base/write_fully.h"
#include "textio/terminal/interrupt.h"
#include "textio/terminal/terminal_modes.h"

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

namespace {
HistoryKind kind_in_use = HistoryKind::other;
}  // namespace

EditingHistory::EditingHistory(HistoryKind kind) : previous_(kind_in_use) { kind_in_use = kind; }
EditingHistory::~EditingHistory() { kind_in_use = previous_; }

#if defined(KVX_HAVE_EDITOR)

namespace {

bool editor_started = false;
locale_t editor_locale = nullptr;  // UTF-8 characters, for the editor only

bool completing_paths = false;
std::string completion_home;
std::vector<std::string> candidates;  // of the completion under way
std::size_t next_candidate = 0;

// One history for each kind of question; the library holds the one of
// `kind_loaded` and is given another when the kind changes.
constexpr std::size_t kHistoryLength = 1000;
std::array<std::vector<std::string>, 6> histories;
HistoryKind kind_loaded = HistoryKind::other;

std::vector<std::string>& history_of(HistoryKind kind) {
  return histories[static_cast<std::size_t>(kind)];
}

void load_history(HistoryKind kind) {
  if (kind == kind_loaded) return;
  clear_history();
  for (const std::string& entry : history_of(kind)) add_history(entry.c_str());
  kind_loaded = kind;
}

void remember(const std::string& line) {
  std::vector<std::string>& kept = history_of(kind_loaded);
  if (line.empty() || (!kept.empty() && kept.back() == line)) return;
  if (kept.size() == kHistoryLength) kept.erase(kept.begin());
  kept.push_back(line);
  add_history(line.c_str());
}

// The whole line is one path: no character breaks it into words.
char whole_line[] = "";

// The library's generator protocol: state 0 starts a new completion; each
// call returns the next candidate (malloc'ed, the library frees it) or null.
char* next_completion(const char* text, int state) {
  if (state == 0) {
    candidates =
        completing_paths ? path_completions(text, completion_home) : std::vector<std::string>{};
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

// Job control and window size while a line is edited. The handlers only
// note the signal; read_key acts on it between two keys, where the library
// is in a known state.
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
std::string question_shown;  // the prompt line above the edited line

void note_editor_signal(int sig) {
  if (sig == SIGTSTP) {
    stop_requested = 1;
  } else if (sig == SIGCONT) {
    continued = 1;
  } else {
    resized = 1;
  }
}

constexpr std::array<int, 3> kEditorSignals{SIGTSTP, SIGCONT, SIGWINCH};

// The handlers of kEditorSignals, set for the time of one edited line and
// then put back. A SIGTSTP that was ignored when the program started (no
// job control) stays ignored.
class EditorSignals {
 public:
  EditorSignals() {
    struct sigaction action {};
    action.sa_handler = note_editor_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait for a key returns
    for (std::size_t i = 0; i < kEditorSignals.size(); ++i) {
      ::sigaction(kEditorSignals[i], &action, &saved_[i]);
      if (kEditorSignals[i] == SIGTSTP && saved_[i].sa_handler == SIG_IGN) {
        ::sigaction(SIGTSTP, &saved_[i], nullptr);
      }
    }
  }
  ~EditorSignals() {
    for (std::size_t i = 0; i < kEditorSignals.size(); ++i) {
      ::sigaction(kEditorSignals[i], &saved_[i], nullptr);
    }
    stop_requested = 0;
    continued = 0;
    resized = 0;
  }
  EditorSignals(const EditorSignals&) = delete;
  EditorSignals& operator=(const EditorSignals&) = delete;

 private:
  std::array<struct sigaction, 3> saved_{};
};

// Text straight to the terminal, after what the library holds.
void show(std::string_view text) {
  std::fflush(rl_outstream);
  write_fully(STDOUT_FILENO, text);
}

// Ctrl-Z: the terminal's normal mode back, then the stop itself (the shell
// starts its report on a new line). The program goes on here when it is
// continued.
void stop_for_job_control() {
  rl_deprep_terminal();
  stop_as_by_default();
  continued = 1;  // a stop in a group without job control does not stop
}

// After a stop: the editor's mode back, the question and the partial line
// drawn again. The cursor is at the start of a fresh line when a shell took
// the terminal meanwhile, else after the partial line, which the question
// then replaces.
void continue_editing() {
  rl_prep_terminal(1);
  std::string text = "\r";
  if (!question_shown.empty()) {
    text += question_shown;
    text += "\x1b[K\n";
  }
  show(text);
  rl_forced_update_display();
}

// A new window size: the library learns it and the line is drawn again
// from the start of the row the cursor is on.
void redraw_at_new_width() {
#if defined(KVX_LINE_EDITING_READLINE)
  rl_resize_terminal();  // redraws the line itself
#else
  rl_resize_terminal();
  show("\r\x1b[K");
  rl_forced_update_display();
#endif
}

// Acts on a noted signal; false when none was noted.
bool handle_editor_signal() {
  if (stop_requested != 0) {
    stop_requested = 0;
    stop_for_job_control();
    return true;
  }
  if (continued != 0) {
    continued = 0;
    resized = 0;  // the line is drawn anew at the current size
    rl_resize_terminal();
    continue_editing();
    return true;
  }
  if (resized != 0) {
    resized = 0;
    redraw_at_new_width();
    return true;
  }
  return false;
}

// Waits for the terminal to have a key, or for a signal. The editor's signals
// and those that end the run stay blocked from the test of their notes to the
// wait, so that none comes unseen in between. False when a signal came first.
bool wait_for_key(int fd) {
  sigset_t blocked, before;
  sigemptyset(&blocked);
  for (const int sig : kEditorSignals) sigaddset(&blocked, sig);
  add_ending_signals(blocked);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
  bool key = false;
  if (stop_requested == 0 && continued == 0 && resized == 0 && !interrupt_requested()) {
    pollfd p{fd, POLLIN, 0};
    key = ::ppoll(&p, 1, nullptr, &before) > 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return key;
}

// One byte from the terminal; EOF at its end, on an error or on a signal that
// ends the run.
int read_byte(int fd) {
  for (;;) {
    unsigned char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR && !interrupt_requested()) continue;
    return EOF;
  }
}

// One key from the terminal. A signal that ends the run ends the line as the
// end of the input (the caller then sees the interrupt); a stop, a continue
// or a new window size is dealt with and the wait goes on. libedit takes the
// value as one character, so a UTF-8 sequence is decoded here; readline
// takes bytes.
int read_key(FILE* in) {
  const int fd = ::fileno(in);
  for (;;) {
    if (interrupt_requested()) return EOF;
    if (handle_editor_signal()) continue;
    if (!wait_for_key(fd)) continue;
    const int first = read_byte(fd);
#if defined(KVX_LINE_EDITING_LIBEDIT)
    if (first >= 0xC2 && first <= 0xF4) {
      const int more = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1;
      int code = first & (0x3F >> more);
      for (int i = 0; i < more; ++i) {
        const int next = read_byte(fd);
        if (next == EOF || (next & 0xC0) != 0x80) return next == EOF ? EOF : next;
        code = (code << 6) | (next & 0x3F);
      }
      return code;
    }
#endif
    return first;
  }
}

// Sets the library up on first use. Its own signal handling stays off, so
// the signals that end the run reach the program's handler and the editor
// returns on them with the terminal put back in its normal mode.
void start_editor() {
  if (editor_started) return;
  editor_started = true;
  rl_readline_name = "korvandelix";
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_catch_signals = 0;
  rl_catch_sigwinch = 0;
  rl_getc_function = read_key;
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
  rl_change_environment = 0;  // a new window size does not set LINES and COLUMNS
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

EditedLine edit_line(std::string& line, std::string_view question) {
  line.clear();
  if (interrupt_requested()) return EditedLine::interrupted;  // came before the wait
  if (editor_locale == nullptr) {
    editor_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  }
  const locale_t previous = editor_locale != nullptr ? ::uselocale(editor_locale) : nullptr;
  start_editor();
  load_history(kind_in_use);
  question_shown.assign(question);
  char* got = nullptr;
  {
    const EditorSignals job_control;
    got = readline("");
  }
  if (previous != nullptr) ::uselocale(previous);

  const bool interrupted = interrupt_requested();
  if (interrupted || got == nullptr) {
    // The editor left the cursor after what was typed: end that line.
    show("\n");
    std::free(got);
    return interrupted ? EditedLine::interrupted : EditedLine::end_of_input;
  }
  line = got;
  std::free(got);
  remember(line);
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
EditedLine edit_line(std::string& line, std::string_view) {
  line.clear();
  return EditedLine::end_of_input;
}
PathCompletion::PathCompletion(std::string) {}
PathCompletion::~PathCompletion() = default;

#endif

}  // namespace kvx
