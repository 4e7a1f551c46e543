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

}  // namespace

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

  if (answer.starts_with("~/")) {
    const std::string home = home_folder();
    if (home.empty()) return cancelled;
    answer = home + answer.substr(1);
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
