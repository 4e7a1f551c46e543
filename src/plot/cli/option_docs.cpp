#include "plot/cli/option_docs.h"

#include <stdexcept>
#include <vector>

namespace kvx::plot {

namespace {

bool word_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

std::string long_form(const OptionSpec& o) {
  std::string name = "--";
  name += o.name;
  return name;
}

// Adds an item to a list separated by `separator`.
void join(std::string& list, std::string_view separator, std::string_view item) {
  if (!list.empty()) list += separator;
  list += item;
}

// The option's names as a pattern of the shell's case: "-x|--name".
std::string names_of(const OptionSpec& o) {
  std::string names;
  if (o.letter != 0) {
    names += '-';
    names += o.letter;
  }
  join(names, "|", long_form(o));
  return names;
}

bool takes_files(const OptionSpec& o) { return o.argument.ends_with("FILE"); }

// The lines of the completion function that answer an option's argument.
std::string argument_cases(std::span<const OptionSpec> table) {
  std::string files, others, cases;
  for (const OptionSpec& o : table) {
    if (o.argument.empty()) continue;
    if (takes_files(o)) {
      join(files, "|", names_of(o));
    } else if (!o.values.empty()) {
      std::string words;
      for (const std::string_view word : o.values) {
        for (const char c : word) {
          if (!word_character(c)) {
            throw std::invalid_argument("--" + std::string(o.name) + ": the value \"" +
                                        std::string(word) + "\" cannot be completed");
          }
        }
        join(words, " ", word);
      }
      cases += "        " + names_of(o) + ")\n            COMPREPLY=($(compgen -W '" + words +
               "' -- \"$cur\"))\n            return ;;\n";
    } else {
      join(others, "|", names_of(o));
    }
  }
  if (!files.empty()) {
    cases =
        "        " + files + ")\n            _korvanplot_files\n            return ;;\n" + cases;
  }
  if (!others.empty()) cases += "        " + others + ")\n            return ;;\n";
  return cases;
}

}  // namespace

std::string roff_text(std::string_view text) {
  std::string out;
  bool line_start = true;
  bool option_word = false;
  bool word_start = true;
  for (const char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == ' ' || c == '\t' || c == '\n' || c == '(' || c == '"') {
      word_start = true;
      option_word = false;
      out += c;
      continue;
    }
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

std::string man_options(std::span<const OptionSpec> table) {
  std::string out;
  for (const OptionSpec& o : table) {
    out += ".TP\n";
    if (o.letter != 0) out += std::string("\\fB\\-") + o.letter + "\\fR, ";
    out += "\\fB" + roff_text(long_form(o)) + "\\fR";
    if (!o.argument.empty()) out += "=\\fI" + roff_text(o.argument) + "\\fR";
    out += '\n';
    out += roff_text(o.help);
    out += '\n';
  }
  return out;
}

std::string manual_page(std::string_view page_template, std::span<const OptionSpec> table,
                        std::string_view version) {
  std::string out;
  while (!page_template.empty()) {
    const std::size_t lf = page_template.find('\n');
    std::string_view line = page_template.substr(0, lf);
    page_template.remove_prefix(lf == std::string_view::npos ? page_template.size() : lf + 1);
    if (line == "@OPTIONS@") {
      out += man_options(table);
      continue;
    }
    for (std::size_t at; (at = line.find("@VERSION@")) != std::string_view::npos;) {
      out += line.substr(0, at);
      out += version;
      line.remove_prefix(at + 9);
    }
    out += line;
    out += '\n';
  }
  return out;
}

std::string bash_completion(std::span<const OptionSpec> table) {
  std::string options;
  for (const OptionSpec& o : table) join(options, " ", long_form(o));
  for (const OptionSpec& o : table) {
    if (o.letter != 0) join(options, " ", std::string{'-', o.letter});
  }
  return "# bash completion for korvanplot, written from its table of options when it\n"
         "# was built; it needs nothing of the bash-completion package.\n"
         "\n"
         "# File names for the word being completed ($cur).\n"
         "_korvanplot_files()\n"
         "{\n"
         "    local IFS=$'\\n'\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "}\n"
         "\n"
         "_korvanplot()\n"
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
         "            _korvanplot_files\n"
         "            return\n"
         "        fi\n"
         "    done\n"
         "    case $option in\n" +
         argument_cases(table) +
         "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W '" +
         options +
         "' -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    _korvanplot_files\n"
         "}\n"
         "\n"
         "complete -F _korvanplot korvanplot\n";
}

}  // namespace kvx::plot
