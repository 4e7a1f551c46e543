#include "cli/command_line.h"

#include <algorithm>
#include <getopt.h>

#include "textio/format/shown_name.h"

namespace kvx::cli {

namespace {

// getopt_long's code of an option: its short letter, else a number above
// every character.
int code_of(std::span<const Option> table, std::size_t index) {
  const char letter = table[index].letter;
  return letter != 0 ? static_cast<unsigned char>(letter) : 256 + static_cast<int>(index);
}

// The index of the option of a code, or the table's size for none.
std::size_t index_of_code(std::span<const Option> table, int code) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (code_of(table, k) == code) return k;
  }
  return table.size();
}

// The message of what getopt_long refused (it writes none, opterr being 0):
// result '?' or ':' (an argument missing), with `element` the argument it
// was reading. getopt_long's own wording.
std::string refusal(std::span<const Option> table, int result, int letter,
                    std::string_view element) {
  const bool long_form = element.rfind("--", 0) == 0;
  const std::size_t index = index_of_code(table, letter);
  const bool known = index < table.size();
  if (result == ':') {
    if (long_form && known) {
      return "option '--" + std::string(table[index].name) + "' requires an argument";
    }
    return "option requires an argument -- '" +
           shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  if (letter != 0) {
    // A known option here can only be a long one given a value.
    if (known) return "option '--" + std::string(table[index].name) + "' doesn't allow an argument";
    return "invalid option -- '" + shown_name(std::string(1, static_cast<char>(letter))) + "'";
  }
  // A long name that is no option's, or the beginning of several.
  const std::string_view name = element.substr(2, element.find('=') - 2);
  const auto matches = std::count_if(table.begin(), table.end(),
                                     [&](const Option& o) { return o.name.starts_with(name); });
  if (matches > 1) return "option '" + shown_name(element) + "' is ambiguous";
  return "unrecognized option '" + shown_name(element) + "'";
}

}  // namespace

void read_command_line(std::span<const Option> table, const std::vector<std::string>& args,
                       const EachArgument& each) {
  std::vector<option> longs;
  // Options and operands in their order ('-': operands come back as 1),
  // whatever POSIXLY_CORRECT says; ':': a missing argument is told apart.
  std::string letters = "-:";
  std::vector<std::string> names;  // NUL-terminated copies of the long names
  names.reserve(table.size());
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Option& o = table[k];
    const int has_arg = o.argument.empty() ? no_argument : required_argument;
    names.emplace_back(o.name);
    longs.push_back({names.back().c_str(), has_arg, nullptr, code_of(table, k)});
    if (o.letter != 0) {
      letters += o.letter;
      if (has_arg == required_argument) letters += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt_long may reorder argv: it gets copies.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back("program");
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  // Its state is global: optind 0 starts it afresh (glibc), so the parser
  // can run more than once in one process.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      each(table.size(), optarg);
      continue;
    }
    if (code == '?' || code == ':') {
      throw UsageError{refusal(table, code, optopt, argv[static_cast<std::size_t>(optind - 1)])};
    }
    each(index_of_code(table, code), optarg != nullptr ? optarg : "");
  }
  // After "--", every argument is an operand.
  for (int k = optind; k < argc; ++k) each(table.size(), argv[static_cast<std::size_t>(k)]);
}

ParsedCommandLine parse_command_line(std::span<const Option> table,
                                     const std::vector<std::string>& args) {
  ParsedCommandLine line;
  read_command_line(table, args, [&](std::size_t index, const std::string& value) {
    if (index == table.size()) {
      line.operands.push_back(value);
    } else {
      line.options.push_back({index, value});
    }
  });
  return line;
}

std::string options_help(std::span<const Option> table, std::size_t help_column) {
  std::string text;
  for (const Option& o : table) {
    std::string head = o.letter != 0 ? std::string("  -") + o.letter + ", " : "      ";
    head += "--";
    head += o.name;
    if (!o.argument.empty()) {
      head += '=';
      head += o.argument;
    }
    // The help beside the option's name, or below it when the name is long.
    if (head.size() + 2 > help_column) head += '\n' + std::string(help_column, ' ');
    head.resize(std::max(head.size(), help_column), ' ');
    text += head;
    std::string_view help = o.help;
    for (std::size_t lf; (lf = help.find('\n')) != std::string_view::npos;) {
      text += help.substr(0, lf);
      text += '\n';
      text += std::string(help_column, ' ');
      help.remove_prefix(lf + 1);
    }
    text += help;
    text += '\n';
  }
  return text;
}

}  // namespace kvx::cli
