/*
 * Renders one table of options twice: as man(7) entries placed into a page template, and as a bash
 * script with a completion function. Both start from long_form for the option names; the page
 * passes its words through roff_text, while the script takes its program name and value words only
 * after check_word has passed them. The functions keep no state between calls and return their
 * text as a new string, so they can be called in any order.
 */
#include "cli/option_docs.h"

#include <algorithm>
#include <stdexcept>

namespace kvx::cli {

namespace {

bool word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// Throws at the first character outside the set. The words are pasted into shell text, where a
// blank would split a word and a quote would end the quoted list. An empty word passes; `what`
// serves only the message.
void check_word(std::string_view word, std::string_view what) {
  for (const char c : word) {
    if (!word_character(c)) {
      throw std::invalid_argument(std::string(what) + " \"" + std::string(word) +
                                  "\" cannot be completed");
    }
  }
}

std::string long_form(const Option& o) { return "--" + std::string(o.name); }

// Adds an item to a list separated by `separator`.
void join(std::string& list, std::string_view separator, std::string_view item) {
  // The separator goes in only when something is already in the list, so a list never starts with
  // one and a single item stands alone.
  if (!list.empty()) list += separator;
  list += item;
}

// The option's names as a pattern of the shell's case: "-x|--name".
std::string names_of(const Option& o) {
  std::string names;
  if (o.letter != 0) {
    names += '-';
    names += o.letter;
  }
  // With a letter the list already holds "-o", so the result is "-o|--output"; without one it is
  // still empty and the result is plain "--output".
  join(names, "|", long_form(o));
  return names;
}

// The shell function's name: _korvandelix, with '-' and '.' as '_'.
std::string function_of(std::string_view program) {
  // A program called "my-tool.x" gives "_my_tool_x"; the helper functions add "_files" and
  // "_folders" to this name.
  std::string name = "_";
  for (const char c : program) name += (c == '-' || c == '.') ? '_' : c;
  return name;
}

// The lines of the completion function that answer an option's argument.
std::string argument_cases(std::string_view function, std::span<const Option> table) {
  // Options answered alike share one branch, their patterns gathered in files, folders and others;
  // an option with a word list gets a branch of its own in cases, since its words differ.
  std::string files, folders, others, cases;
  for (const Option& o : table) {
    // Without a branch here, the word after such an option is completed as an ordinary option name
    // or operand.
    if (o.argument.empty()) continue;
    // The argument's name is tested before the values, so an option whose argument ends in FILE or
    // DIR is completed with names from the disk even if it has a word list.
    if (o.argument.ends_with("FILE")) {
      join(files, "|", names_of(o));
    } else if (o.argument.ends_with("DIR")) {
      join(folders, "|", names_of(o));
    } else if (!o.values.empty()) {
      std::string words;
      for (const std::string_view word : o.values) {
        check_word(word, "--" + std::string(o.name) + ": the value");
        join(words, " ", word);
      }
      cases += "        " + names_of(o) + ")\n            COMPREPLY=($(compgen -W '" + words +
               "' -- \"$cur\"))\n            return ;;\n";
    } else {
      join(others, "|", names_of(o));
    }
  }
  std::string head;
  if (!files.empty()) {
    head += "        " + files + ")\n            " + std::string(function) +
            "_files\n            return ;;\n";
  }
  if (!folders.empty()) {
    head += "        " + folders + ")\n            " + std::string(function) +
            "_folders\n            return ;;\n";
  }
  cases = head + cases;
  // This branch returns with COMPREPLY still empty, so nothing is offered; without it these
  // options would fall through to file names.
  if (!others.empty()) cases += "        " + others + ")\n            return ;;\n";
  return cases;
}

// The function that completes folder names, for a table with an option
// that takes a DIR; nothing for any other.
std::string folders_function(const std::string& function, std::span<const Option> table) {
  // The same tests in the same order as in argument_cases, so the "_folders" function is written
  // exactly when some branch calls it.
  const bool wanted = std::any_of(table.begin(), table.end(), [](const Option& o) {
    return !o.argument.ends_with("FILE") && o.argument.ends_with("DIR");
  });
  if (!wanted) return "";
  return "# Folder names for the word being completed.\n" + function +
         "_folders()\n"
         "{\n"
         "    local IFS=$'\\n'\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
         "}\n"
         "\n";
}

}  // namespace

// One pass with three flags: line_start for the \& rule, word_start for the first character of a
// word, and option_word for whether the hyphens of the current word are escaped.
std::string roff_text(std::string_view text) {
  std::string out;
  bool line_start = true;
  bool option_word = false;
  bool word_start = true;
  for (const char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    // An opening parenthesis or quote also ends a word, so the option in "(--all)" is recognized
    // as one.
    if (c == ' ' || c == '\t' || c == '\n' || c == '(' || c == '"') {
      word_start = true;
      option_word = false;
      out += c;
      continue;
    }
    // Only a word's first character decides: in "--dry-run or re-run" all three hyphens of the
    // first word are escaped, and the one in "re-run" stays plain.
    if (word_start) option_word = c == '-';
    word_start = false;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && option_word) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string man_options(std::span<const Option> table) {
  std::string out;
  for (const Option& o : table) {
    out += ".TP\n";
    // The letter's hyphen is escaped by hand because this piece does not pass through roff_text.
    if (o.letter != 0) out += std::string("\\fB\\-") + o.letter + "\\fR, ";
    out += "\\fB" + roff_text(long_form(o)) + "\\fR";
    if (!o.argument.empty()) out += "=\\fI" + roff_text(o.argument) + "\\fR";
    out += '\n';
    out += roff_text(o.help);
    out += '\n';
  }
  return out;
}

std::string manual_page(std::string_view page_template, std::span<const Option> table,
                        std::string_view version) {
  std::string out;
  while (!page_template.empty()) {
    const std::size_t lf = page_template.find('\n');
    std::string_view line = page_template.substr(0, lf);
    // A last line without a line feed takes all that remains; otherwise the line feed is dropped
    // too. `line` stays valid, as only the view moves and not the characters.
    page_template.remove_prefix(lf == std::string_view::npos ? page_template.size() : lf + 1);
    // The whole line must match: with a blank or carriage return after it, the marker is copied as
    // ordinary text.
    if (line == "@OPTIONS@") {
      out += man_options(table);
      continue;
    }
    // The 9 below is the length of "@VERSION@". Each turn moves past the marker it replaced, so
    // several on a line are handled and the inserted version is never searched itself.
    for (std::size_t at; (at = line.find("@VERSION@")) != std::string_view::npos;) {
      out += line.substr(0, at);
      out += version;
      line.remove_prefix(at + 9);
    }
    out += line;
    // The line feed is added to a last line that had none, too.
    out += '\n';
  }
  return out;
}

std::string bash_completion(std::string_view program, std::span<const Option> table) {
  check_word(program, "the program name");
  const std::string f = function_of(program);
  const std::string name(program);
  std::string options;
  for (const Option& o : table) join(options, " ", long_form(o));
  for (const Option& o : table) {
    if (o.letter != 0) join(options, " ", std::string{'-', o.letter});
  }
  // The order inside the script matters. The words before the cursor are searched for "--" ahead
  // of the case, so a later word such as "-x" is treated as a file. The helpers read $cur, a local
  // of the main function, which bash lets called functions see. For "--output=re" split at the
  // "=", prev is "=" and the option is taken from two words back.
  return "# bash completion for " + name +
         ", written from its table of options when it\n"
         "# was built; it needs nothing of the bash-completion package.\n"
         "\n"
         "# File names for the word being completed ($cur).\n" +
         f +
         "_files()\n"
         "{\n"
         "    local IFS=$'\\n'\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "}\n"
         "\n" +
         folders_function(f, table) + f +
         "()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev= option= k\n"
         "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "    COMPREPLY=()\n"
         "    # --name=VALUE reaches us as \"--name\" \"=\" \"VALUE\" where = breaks words.\n"
         "    if [[ $cur == = && $prev == --* ]]; then\n"
         "        option=$prev cur=\n"
         "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
         "        option=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "    else\n"
         "        option=$prev\n"
         "    fi\n"
         "    # After \"--\" every word is a file.\n"
         "    for ((k = 1; k < COMP_CWORD; k++)); do\n"
         "        if [[ ${COMP_WORDS[k]} == -- ]]; then\n"
         "            " +
         f +
         "_files\n"
         "            return\n"
         "        fi\n"
         "    done\n"
         "    case $option in\n" +
         argument_cases(f, table) +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W '" +
         options +
         "' -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    " +
         f +
         "_files\n"
         "}\n"
         "\n"
         "complete -F " +
         f + " " + name + "\n";
}

}  // namespace kvx::cli
