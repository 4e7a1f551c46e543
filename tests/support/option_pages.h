// What the tests of the programs' help, manual pages and bash completions
// read back: the options a help text lists and a page names, and what a
// completion script offers when bash runs it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kvx_test {

namespace fs = std::filesystem;

// The long options of a --help text, from its lines "  -o, --output=FILE"
// and "      --grid".
std::set<std::string> help_options(const std::string& help);

// The long options a roff text names (\-\-name), anywhere in it.
std::set<std::string> page_options(const std::string& roff);

// What a completion script offers for the words of a command line (the
// last being completed), its function run by bash in `dir`: sorted, without
// blank lines. The run failing is a test failure.
std::vector<std::string> completion_offers(const fs::path& dir, const std::string& script,
                                           const std::string& function, const std::string& words);

}  // namespace kvx_test
