#include "dips/driver.h"

#include <cstdint>
#include <string_view>

#include "angles/angles.h"
#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dialogue/opef2.h"
#include "dialogue/prompts.h"
#include "dialogue/standard_io.h"
#include "dips/data_records.h"
#include "dips/diagnostics.h"
#include "dips/dip_record.h"
#include "dips/program_id.h"
#include "dips/trigoset.h"
#include "runinfo/headtail.h"
#include "runinfo/probes.h"
#include "runinfo/runinfo.h"
#include "textio/format/layout.h"
#include "textio/format/shown_name.h"
#include "textio/records/progress.h"
#include "textio/terminal/line_editor.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

constexpr int input_file_unit = 25;
constexpr int output_file_unit = 26;
constexpr std::string_view dashes43 = "-------------------------------------------";
constexpr std::string_view dots42 = "..........................................";

// Every screen line of the driver: one blank, then the text.
void say(std::string_view text) {
  static const Layout line{"(3(1x,a))"};
  write_layout(iocom.istdout, line, {text});
}

void say3(std::string_view a, std::string_view b, std::string_view c) {
  static const Layout line{"(3(1x,a))"};
  write_layout(iocom.istdout, line, {a, b, c});
}

void banner(std::string_view text) {
  say(dashes43);
  say(text);
  say(dashes43);
}

// A numbered menu: the frame, its lines, then the choice between 1 and 2.
void menu(std::string_view heading, std::string_view one, std::string_view two,
          std::int32_t& choice) {
  mainmenuhead(korvandelix_id);
  say(heading);
  say(one);
  say(two);
  menutail();
  const FixedText prompt(50, "your choice");
  int istat = 0;
  inintegvindef(choice, prompt, choice, 1, 2, istat);
}

void input_help(DataFormat format) {
  static constexpr std::string_view alphanumerical[] = {
      "Alphanumerical format :",
      "case 2 dips :",
      " (1) 1st apparent dip  [0, 90]",
      " (2) 1st dip direction ('E','W','N','S')",
      " (3) 2nd apparent dip  [0, 90]",
      " (4) 2nd dip direction ('E','W','N','S')",
      "case 1 dip and 1 strike :",
      " (1) 1st apparent dip  [0, 90]",
      " (2) 1st dip direction ('E','W','N','S')",
      " (3) strike            [-360, +360]",
      " (4) strike indicator  ('A')",
      "-----------------------------------------",
      "Examples :",
      "  2 dips:              16 'E'  50 'N' ",
      "  1 dip and 1 strike:  16 'W' 200 'A' ",
  };
  static constexpr std::string_view numerical[] = {
      "Numerical format :",
      " (1) 1st apparent dip  [0, 90]",
      " (2) 1st dip direction [-360, +360]",
      " (3) 2nd apparent dip  [0, 90]",
      " (4) 2nd dip direction [-360, +360]",
      "-----------------------------------------",
      "Examples :",
      "  2 dips :              16  90 50   0",
      "  1 dip and 1 strike :  16 180  0 200",
  };
  if (format == DataFormat::alphanumerical) {
    for (std::string_view line : alphanumerical) say(line);
  } else {
    for (std::string_view line : numerical) say(line);
  }
}

// What one run holds from its questions to its closing lines.
struct Run {
  std::int32_t isrc = 1;   // 1 file, 2 keyboard
  std::int32_t iform = 1;  // 1 alphanumerical, 2 numerical
  std::int32_t itarg = 1;  // 1 file, 2 screen
  FixedText finame{50, "korvan_in.txt"};
  FixedText foname{50, "korvan_out.txt"};
  FixedText title{40};
  std::int32_t iuin = input_file_unit;
  std::int32_t iuout = output_file_unit;
  std::int32_t nread = 0;
  std::int32_t nconv = 0;
  bool output_opened = false;
};

void start_up() {
  std::int32_t iquiet = 5;
  initsio2(iquiet);
  smaininfo2(korvandelix_id.name, korvandelix_id.vers, korvandelix_id.date);
  progheadzel2();
  std::int32_t icode = 3;
  swpinfo(icode, 1);
  trigoset();
}

// The input source, with the header of an input file. False when the
// header cannot be read.
bool choose_input(Run& run) {
  menu("INPUT IS FROM:", "File ...................................1",
       "Keyboard ...............................2", run.isrc);
  if (run.isrc == 1) {
    opef2(run.finame, FixedText(50, "fracture data input "), input_file_unit, "old", 0);
    run.iuin = input_file_unit;
    banner("READING INPUT HEADER");
    if (!read_input_header(input_file_unit, run.title)) {
      errorhead(korvandelix_id);
      say("when trying to read header");
      errortail00();
      return false;
    }
  } else {
    run.iuin = keyboard_unit;
    run.finame = "keyboard";
    run.title = "keyboard input";
    int istat = 0;
    inchardef(run.title, FixedText(50, "data title"), FixedText(run.title), istat);
  }
  return true;
}

// The output target, and the header of the results unless records typed
// at the keyboard go to the screen.
void choose_output(Run& run) {
  menu("OUTPUT IS TO:", "File ...................................1",
       "Screen .................................2", run.itarg);
  if (run.itarg == 1) {
    opef2(run.foname, FixedText(50, "fracture data output "), output_file_unit, "new", 0);
    run.iuout = output_file_unit;
    // Records typed at the keyboard reach the file line by line.
    if (run.isrc == 2) set_write_through(output_file_unit);
    run.output_opened = true;
  } else {
    run.iuout = screen_unit;
  }
  if (run.isrc == 2 && run.itarg == 2) return;
  banner("WRITING OUTPUT HEADER");
  FixedText cdate(10), ctime(8), csys(50), cprog(55);
  date10_time8(cdate, ctime);
  getruninfo0(csys, cprog);
  write_output_header(run.iuout, run.title.trimmed(), run.finame.trimmed(), cprog.trimmed(),
                      csys.trimmed(), cdate.view(), ctime.view());
}

// Reads, converts and writes the records until the input ends, the user
// ends it, or a record cannot be read.
void convert_records(Run& run, DataFormat format) {
  banner("READING INPUT DATA");
  const bool keyboard = run.isrc == 2;
  const bool linter = keyboard && run.itarg == 2;
  // Records typed at the keyboard keep their own history; the questions
  // asked in the loop use theirs.
  const EditingHistory history(HistoryKind::records);
  // From a file to a file the screen is silent while the records go by:
  // at a terminal a long run shows how far it has come.
  RunProgress progress(run.iuin, run.isrc == 1 && run.itarg == 1);
  const FixedText end_question(50, "End input and exit");
  std::int32_t lendin = 0;
  int istat = 0;
  DipRecord rec;
  for (;;) {
    if (keyboard) {
      inlogicdef(lendin, end_question, lendin, istat);
      if (lendin != 0) break;
      mainmenuhead(korvandelix_id);
      input_help(format);
      menutail();
      say(dots42);
      say("Enter data :");
    }
    const IoStatus status = read_record(run.iuin, format, rec);
    if (status.is_end()) break;
    if (!status.ok()) {
      errorhead(korvandelix_id);
      diag::number_line("when trying to read", run.nread + 1, "th data");
      errortail00();
      break;
    }
    if (keyboard) say(dots42);

    ++run.nread;
    rec.comment = "";
    const RecordOutcome outcome = process_record(format, run.nread, rec);
    if (outcome == RecordOutcome::converted) ++run.nconv;
    if (linter) write_results_block(run.iuout);
    write_result_line(run.iuout, format, outcome, rec);
    progress.record_done(run.nread);
  }
}

void close_run(const Run& run) {
  submenuhead(korvandelix_id);
  say(dashes43);
  diag::number_line("Read     ", run.nread, "DATA");
  diag::number_line("Converted", run.nconv, "DATA");
  if (run.isrc == 1) {
    take_branch(close_unit(input_file_unit), no_branch, Stmt::close, input_file_unit);
    say3("input  file", shown_name(run.finame.trimmed()), "closed");
  }
  if (run.output_opened) {
    take_branch(close_unit(output_file_unit), no_branch, Stmt::close, output_file_unit);
    say3("output file", shown_name(run.foname.trimmed()), "closed");
  }
  say(dashes43);
  progtail2();
}

}  // namespace

void run_korvandelix() {
  start_up();
  Run run;
  if (choose_input(run)) {
    menu("DATA FORMAT:", "Alphanumerical : 30  'E'  60  'S' ......1",
         "Numerical :      30   90  60  180 ......2", run.iform);
    const DataFormat format = run.iform == 1 ? DataFormat::alphanumerical : DataFormat::numerical;
    choose_output(run);
    convert_records(run, format);
  }
  close_run(run);
  end_program();
}

}  // namespace kvx
