// korvandelix's command line. With no arguments the program is its
// dialogue; with arguments it converts files without one (a batch run,
// dips/batch.h), or shows its help or version. One table of options
// (korvandelix_options) drives the parser, writes --help, the manual page's
// list of options and the bash completion.
//
//   korvandelix --numerical wall3.txt                 -> wall3_out.txt beside it
//   korvandelix -a in.txt -o results.txt
//   korvandelix -n field/*.txt -d converted --force   -> converted/NAME_out.txt
//   cat in.txt | korvandelix -n - | korvanplot - -o net.svg
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "dips/dip_record.h"

namespace kvx {

// What a batch run converts and where the results go.
struct BatchRun {
  DataFormat format = DataFormat::alphanumerical;
  std::vector<std::string> inputs;   // "-": standard input
  std::vector<std::string> outputs;  // one an input, in their order; "-": standard output
  bool force = false;                // an existing output file may be replaced
};

enum class ShellAction { convert, help, version };

struct ShellCommand {
  ShellAction action = ShellAction::convert;
  BatchRun run;
};

// The table of options, in the order the help lists them.
std::span<const cli::Option> korvandelix_options();

// Reads the arguments (without the program's name); each input's output
// name settled. Throws cli::UsageError.
ShellCommand read_command_line(const std::vector<std::string>& args);

// The output name of an input in folder (empty: the input's own folder):
// its name without its extension, then suffix. Standard input ("-") is
// named "stdin", as the results file's header names it.
//   ("field/wall 3.txt", "", "_out.txt")  -> "field/wall 3_out.txt"
//   ("wall3.txt", "out", ".res")          -> "out/wall3.res"
std::string output_name(const std::string& input, const std::string& folder,
                        const std::string& suffix);

std::string korvandelix_help();
std::string korvandelix_version();

}  // namespace kvx
