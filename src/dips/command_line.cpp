/*
 * Turns the command-line arguments into a ShellCommand: help, version or a batch run with one
 * output name per input. The parsed options are first gathered into a Settings value, which is
 * then checked together with the operands; output names are derived only after those checks, and
 * compared with each other and with the inputs at the end. A rule that is broken throws
 * UsageError, so a run that is returned has passed them all. The name checks work on path text and
 * open no file.
 */
#include "dips/command_line.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "blocks/version.h"
#include "textio/format/shown_name.h"

namespace kvx {

namespace {

using cli::UsageError;

constexpr std::string_view kUsage =
    "Usage: korvandelix\n"
    "  or:  korvandelix --alphanumerical|--numerical INPUT... [-o OUTPUT | -d DIR]\n"
    "Turn apparent dips into the true dip and strike of planes.\n"
    "\n"
    "With no arguments korvandelix asks for everything in its dialogue. With a\n"
    "format and input files it converts each file with no dialogue: its results\n"
    "file is the one the dialogue writes for the same input and format. An INPUT\n"
    "of - is standard input, whose results go to standard output unless -o or -d\n"
    "says otherwise. One input's results go to -o OUTPUT or, by default, to its\n"
    "name without its extension and _out.txt, beside it; several inputs need -d.\n"
    "An existing output file is replaced only with --force, and never by a part:\n"
    "the results are written under a temporary name and renamed when complete.\n"
    "\n";

constexpr std::string_view kAfterOptions =
    "\n"
    "Each rejected record is one line on standard error, FILE:LINE: and the error\n"
    "text of its results line; then, for each file, the numbers of records read\n"
    "and converted.\n"
    "\n"
    "Exit status: 0 every file converted (rejected records included), 1 a file that\n"
    "could not be read or written, 2 a wrong command line.\n";

// The help text of an option starts in this column.
constexpr std::size_t kHelpColumn = 24;

struct Settings {
  bool help = false;
  bool version = false;
  int formats = 0;  // how many format options were given
  DataFormat format = DataFormat::alphanumerical;
  std::string output;
  // Kept apart from the text so that an option given with an empty value can be told from one not
  // given, and refused.
  bool output_given = false;
  std::string folder;
  bool folder_given = false;
  std::string suffix = "_out.txt";
  bool force = false;
};

// The order must match kOptions row for row: the index the parser reports is compared with these
// names in apply. A new option needs its row and its name at the same position.
enum OptionIndex : std::size_t {
  kAlphanumerical,
  kNumerical,
  kOutput,
  kDirectory,
  kSuffix,
  kForce,
  kHelp,
  kVersion,
};

constexpr cli::Option kOptions[] = {
    {"alphanumerical", 'a', "",
     "records with compass letters: 16 'E' 50 'N' (two dips),\n16 'W' 200 'A' (a dip and a "
     "strike)"},
    {"numerical", 'n', "",
     "records with azimuths: 16 90 50 0 (two dips),\n16 180 0 200 (a dip and a strike)"},
    {"output", 'o', "FILE", "write the results to FILE (- for standard output);\none input only"},
    {"directory", 'd', "DIR",
     "write each input's results into the folder DIR, named\nafter the input (see --suffix)"},
    {"suffix", 0, "SUFFIX",
     "the end of an output's name after the input's name\nwithout its extension (default "
     "_out.txt)"},
    {"force", 'f', "", "replace an output file that exists"},
    {"help", 'h', "", "show this help and exit"},
    {"version", 'V', "", "show the version and exit"},
};

// Later options overwrite earlier ones, so of two -o values the last one stands. Formats are
// counted instead: -a -n, and also -a -a, give 2 and are refused later.
void apply(Settings& s, const cli::GivenOption& given) {
  switch (given.index) {
    case kAlphanumerical:
      ++s.formats;
      s.format = DataFormat::alphanumerical;
      return;
    case kNumerical:
      ++s.formats;
      s.format = DataFormat::numerical;
      return;
    case kOutput:
      s.output = given.value;
      s.output_given = true;
      return;
    case kDirectory:
      s.folder = given.value;
      s.folder_given = true;
      return;
    case kSuffix:
      s.suffix = given.value;
      return;
    case kForce:
      s.force = true;
      return;
    case kHelp:
      s.help = true;
      return;
    case kVersion:
      s.version = true;
      return;
  }
}

void check_inputs(const std::vector<std::string>& inputs) {
  if (inputs.empty()) throw UsageError{"no input file given"};
  if (std::count(inputs.begin(), inputs.end(), "") > 0) throw UsageError{"an input name is empty"};
  if (std::count(inputs.begin(), inputs.end(), "-") > 1) {
    throw UsageError{"standard input (-) can be read only once"};
  }
}

// Expects check_inputs to have run, so inputs is at least 1. With several inputs -d is required,
// and -o does not replace it.
void check_outputs(const Settings& s, std::size_t inputs) {
  if (s.output_given && s.folder_given) throw UsageError{"-o and -d cannot both be given"};
  if (s.output_given && s.output.empty()) throw UsageError{"the output name is empty"};
  if (s.folder_given && s.folder.empty()) throw UsageError{"the folder name is empty"};
  if (inputs > 1 && !s.folder_given) {
    throw UsageError{"several input files need -d DIR (or one run each with -o)"};
  }
  // Tested even when -o makes the suffix unused. A slash would move the results into another
  // folder, and an empty suffix would give an input without extension its own name as output.
  if (s.suffix.empty() || s.suffix.find('/') != std::string::npos) {
    throw UsageError{"--suffix '" + shown_name(s.suffix) +
                     "': not the end of a file name (empty, or with a /)"};
  }
}

// The full, lexically normal path of a name, for telling whether two names
// are one file before either exists.
std::string normal_path(const std::string& name) {
  namespace fs = std::filesystem;
  // Only the text of the path is worked on: sub/../a.txt and a.txt become equal, but symbolic
  // links are not followed. If the absolute path cannot be formed, the name is normalized as
  // given.
  std::error_code ec;
  const fs::path full = fs::absolute(fs::path(name), ec);
  return (ec ? fs::path(name) : full).lexically_normal().string();
}

// No two inputs written to one output, and no output named as an input.
void check_names(const BatchRun& run) {
  // Maps each normalized output path to the index of the input that writes it, so that a message
  // can name that input.
  std::map<std::string, std::size_t> written;
  for (std::size_t k = 0; k < run.outputs.size(); ++k) {
    const std::string& out = run.outputs[k];
    if (out == "-") continue;
    // With -d out, a/wall3.txt and b/wall3.dat both lead to out/wall3_out.txt. The second
    // insertion fails, and at points to the entry of the first.
    const auto [at, fresh] = written.emplace(normal_path(out), k);
    if (!fresh) {
      throw UsageError{"'" + shown_name(run.inputs[at->second]) + "' and '" +
                       shown_name(run.inputs[k]) + "' would both be written to '" +
                       shown_name(out) + "'"};
    }
  }
  // A separate pass after the outputs are all recorded, since an output may hit an input listed
  // before or after its own. With -d . and the inputs wall3.txt and wall3_out.txt, the results of
  // the first would replace the second.
  for (const std::string& in : run.inputs) {
    if (in == "-") continue;
    if (const auto at = written.find(normal_path(in)); at != written.end()) {
      throw UsageError{"the results of '" + shown_name(run.inputs[at->second]) +
                       "' would replace the input '" + shown_name(in) + "'"};
    }
  }
}

}  // namespace

std::span<const cli::Option> korvandelix_options() { return kOptions; }

// Only the last extension is dropped: data/wall.3.txt gives data/wall.3_out.txt, and a name such
// as .wall, which has no extension, gives .wall_out.txt. A folder replaces the input's own
// directory. Standard input is named stdin, so with folder out it gives out/stdin_out.txt.
std::string output_name(const std::string& input, const std::string& folder,
                        const std::string& suffix) {
  namespace fs = std::filesystem;
  const fs::path path(input == "-" ? std::string("stdin") : input);
  fs::path name = path.filename();
  if (name.has_extension() && name.stem() != "") name = name.stem();
  name += suffix;
  if (!folder.empty()) return (fs::path(folder) / name).string();
  return (path.parent_path() / name).string();
}

ShellCommand read_command_line(const std::vector<std::string>& args) {
  const cli::ParsedCommandLine parsed = cli::parse_command_line(kOptions, args);
  Settings s;
  for (const cli::GivenOption& given : parsed.options) apply(s, given);
  ShellCommand command;
  // Help and version are answered before the format and the inputs are looked at, so they need
  // neither. When both are given, help wins.
  if (s.help) {
    command.action = ShellAction::help;
    return command;
  }
  if (s.version) {
    command.action = ShellAction::version;
    return command;
  }
  if (s.formats == 0) {
    throw UsageError{"the records' format is needed: --alphanumerical or --numerical"};
  }
  if (s.formats > 1) throw UsageError{"one format only: --alphanumerical or --numerical"};
  BatchRun& run = command.run;
  run.format = s.format;
  run.inputs = parsed.operands;
  run.force = s.force;
  check_inputs(run.inputs);
  check_outputs(s, run.inputs.size());
  // Keeps outputs[k] paired with inputs[k], which check_names and the batch run rely on. The -o
  // branch sees a single input, because check_outputs has refused more.
  for (const std::string& input : run.inputs) {
    if (s.output_given) {
      run.outputs.push_back(s.output);
    } else if (s.folder_given) {
      run.outputs.push_back(output_name(input, s.folder, s.suffix));
    } else {
      run.outputs.push_back(input == "-" ? std::string("-") : output_name(input, "", s.suffix));
    }
  }
  check_names(run);
  return command;
}

std::string korvandelix_help() {
  return std::string(kUsage) + cli::options_help(kOptions, kHelpColumn) +
         std::string(kAfterOptions);
}

std::string korvandelix_version() { return std::string("korvandelix ") + program_version + "\n"; }

}  // namespace kvx
