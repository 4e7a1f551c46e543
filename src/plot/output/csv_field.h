// A text field of a CSV table, written so that neither a CSV reader nor a
// spreadsheet can misread it; every CSV writer of the program (the
// uncertainty table, the kinematic tables) writes its text fields through it.
//
// - Quoted as RFC 4180 asks: in double quotes, each quote doubled, when it
//   holds a comma, a quote, a carriage return or a line feed.
// - A text a spreadsheet would take for a formula, one starting with "=",
//   "+", "-", "@", a tab or a carriage return (a file named
//   "=HYPERLINK(...).txt"), is written with an apostrophe first
//   ("'=HYPERLINK(...).txt"): the usual defence against formula injection
//   (OWASP, "CSV Injection"). A spreadsheet shows the text as it was; a
//   program reading the CSV sees the apostrophe.
//
// For text only: numbers are written as numbers ("-12.5"), never through it.
#pragma once

#include <string>
#include <string_view>

namespace kvx::plot {

std::string csv_field(std::string_view text);

}  // namespace kvx::plot
