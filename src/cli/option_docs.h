// The manual page's list of options and the shell's completion of them,
// written at build time from a program's one table of options
// (command_line.h), so that --help, the manual page and the completion
// cannot drift apart.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace kvx::cli {

// Text for roff: a backslash is \e, a line starting with '.' or '\'' gets
// \& before it, and every '-' of a word that starts with '-' (an option such
// as --numerical) is \-, so it shows and copies as the ASCII hyphen-minus.
std::string roff_text(std::string_view text);

// The OPTIONS section's entries in man(7) markup: for each option a .TP
// paragraph, "\fB\-o\fR, \fB\-\-output\fR=\fIFILE\fR" and its help.
std::string man_options(std::span<const Option> table);

// The manual page: the template's line "@OPTIONS@" replaced by
// man_options(table), and every "@VERSION@" by the version.
std::string manual_page(std::string_view page_template, std::span<const Option> table,
                        std::string_view version);

// A bash completion script for the program (a function and its "complete"
// line, needing nothing of the bash-completion package): the option names
// after "-"; file names for the operands and for an argument named FILE (or
// ending in FILE); folder names for one named DIR (or ending in DIR); the
// words of an option's `values`; nothing for any other argument. Throws
// std::invalid_argument for a program name or a value word that is not made
// of letters, digits, '.', '_' and '-'.
std::string bash_completion(std::string_view program, std::span<const Option> table);

}  // namespace kvx::cli
