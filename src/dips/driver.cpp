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
#include "textio/layout.h"
#include "textio/line_editor.h"
#include "textio/progress.h"
#include "textio/units.h"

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

}  // namespace

void run_korvandelix() {
  // Start-up.
  std::int32_t iquiet = 5;
  initsio2(iquiet);
  smaininfo2(korvandelix_id.name, korvandelix_id.vers, korvandelix_id.date);
  progheadzel2();
  std::int32_t icode = 3;
  swpinfo(icode, 1);
  trigoset();

  std::int32_t isrc = 1;
  std::int32_t iform = 1;
  std::int32_t itarg = 1;
  FixedText finame(50, "korvan_in.txt");
  FixedText foname(50, "korvan_out.txt");
  FixedText title(40);
  std::int32_t iuin = input_file_unit;
  std::int32_t iuout = output_file_unit;
  std::int32_t lendin = 0;
  std::int32_t nread = 0;
  std::int32_t nconv = 0;
  bool output_opened = false;
  DipRecord rec;
  int istat = 0;

  // Input source, with the header of an input file.
  bool header_failed = false;
  menu("INPUT IS FROM:", "File ...................................1",
       "Keyboard ...............................2", isrc);
  if (isrc == 1) {
    opef2(finame, FixedText(50, "fracture data input "), input_file_unit, "old", 0);
    iuin = input_file_unit;
    banner("READING INPUT HEADER");
    if (!read_input_header(input_file_unit, title)) {
      header_failed = true;
      errorhead(korvandelix_id);
      say("when trying to read header");
      errortail00();
    }
  } else {
    iuin = keyboard_unit;
    finame = "keyboard";
    title = "keyboard input";
    inchardef(title, FixedText(50, "data title"), FixedText(title), istat);
  }

  if (!header_failed) {
    menu("DATA FORMAT:", "Alphanumerical : 30  'E'  60  'S' ......1",
         "Numerical :      30   90  60  180 ......2", iform);
    const DataFormat format = iform == 1 ? DataFormat::alphanumerical : DataFormat::numerical;

    menu("OUTPUT IS TO:", "File ...................................1",
         "Screen .................................2", itarg);
    if (itarg == 1) {
      opef2(foname, FixedText(50, "fracture data output "), output_file_unit, "new", 0);
      iuout = output_file_unit;
      // Records typed at the keyboard reach the file line by line.
      if (isrc == 2) set_write_through(output_file_unit);
      output_opened = true;
    } else {
      iuout = screen_unit;
    }
    const bool linter = isrc == 2 && itarg == 2;

    if (!linter) {
      banner("WRITING OUTPUT HEADER");
      FixedText cdate(10), ctime(8), csys(50), cprog(55);
      date10_time8(cdate, ctime);
      getruninfo0(csys, cprog);
      write_output_header(iuout, title.trimmed(), finame.trimmed(), cprog.trimmed(), csys.trimmed(),
                          cdate.view(), ctime.view());
    }

    banner("READING INPUT DATA");
    // Records typed at the keyboard keep their own history; the questions
    // asked in the loop use theirs.
    const EditingHistory history(HistoryKind::records);
    // From a file to a file the screen is silent while the records go by:
    // at a terminal a long run shows how far it has come.
    RunProgress progress(iuin, isrc == 1 && itarg == 1);
    const FixedText end_question(50, "End input and exit");
    for (;;) {
      if (isrc == 2) {
        inlogicdef(lendin, end_question, lendin, istat);
        if (lendin != 0) break;
        mainmenuhead(korvandelix_id);
        input_help(format);
        menutail();
        say(dots42);
        say("Enter data :");
      }
      const IoStatus status = read_record(iuin, format, rec);
      if (status.is_end()) break;
      if (!status.ok()) {
        errorhead(korvandelix_id);
        diag::number_line("when trying to read", nread + 1, "th data");
        errortail00();
        break;
      }
      if (isrc == 2) say(dots42);

      ++nread;
      rec.comment = "";
      const RecordOutcome outcome = process_record(format, nread, rec);
      if (outcome == RecordOutcome::converted) ++nconv;
      if (linter) write_results_block(iuout);
      write_result_line(iuout, format, outcome, rec);
      progress.record_done(nread);
    }
  }

  // Closing.
  submenuhead(korvandelix_id);
  say(dashes43);
  diag::number_line("Read     ", nread, "DATA");
  diag::number_line("Converted", nconv, "DATA");
  if (isrc == 1) {
    take_branch(close_unit(input_file_unit), no_branch, Stmt::close, input_file_unit);
    say3("input  file", finame.trimmed(), "closed");
  }
  if (output_opened) {
    take_branch(close_unit(output_file_unit), no_branch, Stmt::close, output_file_unit);
    say3("output file", foname.trimmed(), "closed");
  }
  say(dashes43);
  progtail2();
  end_program();
}

}  // namespace kvx
