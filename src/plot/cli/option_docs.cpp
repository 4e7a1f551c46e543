/*
 * Converts korvanplot's option table with cli_options and hands it to the shared writers in cli,
 * which make the manual page's option list, the whole page and the bash completion.
 */
#include "plot/cli/option_docs.h"

#include "cli/option_docs.h"

namespace kvx::plot {

std::string roff_text(std::string_view text) { return cli::roff_text(text); }

std::string man_options(std::span<const OptionSpec> table) {
  return cli::man_options(cli_options(table));
}

std::string manual_page(std::string_view page_template, std::span<const OptionSpec> table,
                        std::string_view version) {
  return cli::manual_page(page_template, cli_options(table), version);
}

std::string bash_completion(std::span<const OptionSpec> table) {
  return cli::bash_completion("korvanplot", cli_options(table));
}

}  // namespace kvx::plot
