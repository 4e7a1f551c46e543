#include "textio/records/file_chooser.h"

#include <cerrno>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "textio/base/fixed_text.h"
#include "textio/format/shown_name.h"
#include "textio/terminal/line_editor.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

// Writes the question on the screen and returns the answer typed on the
// keyboard, blanks around it dropped. Neither statement has a branch: the end
// of the keyboard input (nothing can be chosen any more), a keyboard that
// cannot be read or a screen that cannot be written ends the program.
std::string ask(const std::string& question, HistoryKind kind) {
  const EditingHistory history(kind);
  IoStatus st = write_line(screen_unit, question);
  if (!st.ok()) fail_unhandled(st, Stmt::write, screen_unit);
  std::string answer;
  st = read_line(keyboard_unit, answer);
  if (!st.ok()) fail_unhandled(st, Stmt::read, keyboard_unit);
  const std::string_view t = trimmed(answer);
  return t == " " ? std::string() : std::string(t);
}

// The home folder of the effective user, from the password database.
std::string home_folder() {
  const passwd* pw = ::getpwuid(::geteuid());
  if (pw == nullptr || pw->pw_dir == nullptr) return {};
  return pw->pw_dir;
}

bool means_yes(std::string_view answer) {
  if (answer.size() != 1 && answer.size() != 3) return false;
  static constexpr std::string_view yes = "yes";
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if ((answer[i] | 0x20) != yes[i]) return false;
  }
  return true;
}

// True when path names something (a dangling link included).
bool names_something(const std::string& path) {
  struct stat sb {};
  return ::lstat(path.c_str(), &sb) == 0;
}

bool is_existing_file(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0;
}

// The answer with a leading "~/" in the home folder; empty when the home
// folder is unknown.
std::string at_home(std::string answer) {
  if (!answer.starts_with("~/")) return answer;
  const std::string home = home_folder();
  return home.empty() ? std::string() : home + answer.substr(1);
}

}  // namespace

std::optional<std::string> shell_unquoted(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  std::string word;
  bool quoting = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(text.substr(i + 1, close - i - 1));
      i = close;
      quoting = true;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == text.size()) return std::nullopt;
        const char d = text[i];
        if (d == '"') break;
        if (d == '\\' && i + 1 < text.size()) {
          const char next = text[i + 1];
          if (next == '$' || next == '`' || next == '"' || next == '\\') {
            word.push_back(next);
            ++i;
            continue;
          }
        }
        word.push_back(d);
      }
      quoting = true;
    } else if (c == '\\') {
      if (i + 1 == text.size()) return std::nullopt;
      word.push_back(text[++i]);
      quoting = true;
    } else if (c == ' ' || c == '\t') {
      return std::nullopt;  // two words
    } else {
      word.push_back(c);
    }
  }
  if (!quoting || word.empty()) return std::nullopt;
  return word;
}

ChosenFile choose_file(ChooserKind kind, std::string_view suggested) {
  const ChosenFile cancelled{IoStatus::failed(ioerr::bad_file_name), {}, {}, false};
  std::string answer;
  {
    const PathCompletion completion(home_folder());  // Tab completes the path
    answer = ask(" File name [" + shown_name(suggested) + "] (Return keeps it, - asks again):",
                 HistoryKind::file_names);
  }
  if (answer.empty()) answer = std::string(trimmed(suggested));
  if (answer.empty() || answer == " " || answer == "-") return cancelled;

  // A name that names nothing may be a dragged file, quoted for a shell.
  const std::string typed = answer;
  answer = at_home(typed);
  if (answer.empty()) return cancelled;
  if (!names_something(answer)) {
    if (const std::optional<std::string> word = shell_unquoted(typed)) {
      // A "~/" the shell would expand, outside the quotes, is the home folder.
      const std::string unquoted = typed.starts_with("~/") ? at_home(*word) : *word;
      if (!unquoted.empty() && is_existing_file(unquoted)) answer = unquoted;
    }
  }
  ChosenFile chosen{IoStatus::success(), answer, full_path(answer), false};
  if (chosen.path.empty()) return {IoStatus::failed(ENOENT), {}, {}, false};
  if (kind == ChooserKind::existing) return chosen;

  struct stat sb {};
  if (::stat(chosen.typed.c_str(), &sb) != 0) return chosen;  // a new name
  // A folder, or a file the user keeps: no file is chosen, but the report
  // names what was typed.
  if (S_ISDIR(sb.st_mode)) return {IoStatus::failed(EISDIR), {}, chosen.path, false};
  if (!means_yes(ask(" " + chosen.path + " exists. Replace it? [y/N]:", HistoryKind::yes_no))) {
    return {cancelled.status, {}, chosen.path, false};
  }
  chosen.replace = true;
  return chosen;
}

}  // namespace kvx
