// The data the program reads and writes: the input header, one record per
// free-form read, the two output header lines, the results block of
// interactive runs and the tab-separated result lines.
//
// A result line repeats the record in its input notation (letters between
// single quotes) before strike, dip and comment, so a file written by the
// program reads back as input with the same data format:
//   '<title>'<TAB>input file = <name>   <program>   <system>   Run on <date> at <time>
//   'dipa1'<TAB>'dipdir1'<TAB>'dipa2'<TAB>'dipdir2'<TAB>'strike'<TAB>'dip'<TAB>'comment'
//     16.0<TAB>'E'<TAB>  50.0<TAB>'N'<TAB> 283.5<TAB>  50.8<TAB>
#pragma once

#include <cstdint>
#include <string_view>

#include "dips/dip_record.h"
#include "textio/base/fixed_text.h"
#include "textio/base/io_status.h"

namespace kvx {

// The column separator of the output lines: one horizontal tab.
inline constexpr std::string_view csep = "\t";

// Reads the title line (one free-form text value, cut or padded to the
// title's length) and the column-name line (read and discarded) from unit.
// False when either read fails, an end of file included.
bool read_input_header(int unit, FixedText& title);

// One free-form read of the record's four values from unit: real, letter,
// real, letter (alphanumerical) or four reals (numerical). A value left out
// keeps what the previous record left in its field. Returns ok, end of file
// or the failure.
IoStatus read_record(int unit, DataFormat format, DipRecord& rec);

// The two output header lines. With an error branch, a failed write is
// returned (the dialogue's writes have none: it ends the program).
IoStatus write_output_header(int unit, std::string_view title, std::string_view finame,
                             std::string_view cprog, std::string_view csys, std::string_view date,
                             std::string_view time, unsigned branches = no_branch);

// The column-name line (the header's second line).
IoStatus write_column_names(int unit, unsigned branches = no_branch);

// The results block shown before every result line of an interactive run.
void write_results_block(int unit);

// The result line of one record, by outcome and format; a failed write as
// for the header.
IoStatus write_result_line(int unit, DataFormat format, RecordOutcome outcome, const DipRecord& rec,
                           unsigned branches = no_branch);
// The same line by the layouts of its columns ("(6(f6.1,a1),a)" and its
// kin): the reference the line written field by field is compared with.
IoStatus write_result_line_by_layout(int unit, DataFormat format, RecordOutcome outcome,
                                     const DipRecord& rec, unsigned branches = no_branch);

}  // namespace kvx
