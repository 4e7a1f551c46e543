/*
 * Asks for a text, an integer within bounds or a yes or no, and repeats the question until the
 * answer is usable. The three dialogues share one course: print the question, read a line through
 * read_answer, let keeps_default decide whether the default stands, check the value and echo it. A
 * failed read is framed as an error and asked again, while the end of the input ends the run. They
 * write to iocom.istdout and read from iocom.istdin, and iocom.lwito[1] decides how much is
 * explained.
 */
#include "dialogue/prompts.h"

#include <string>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dialogue/text_helpers.h"
#include "textio/base/io_status.h"
#include "textio/format/layout.h"
#include "textio/format/shown_name.h"
#include "textio/records/freeform.h"
#include "textio/terminal/line_editor.h"
#include "textio/units/units.h"

namespace kvx {
namespace {

// The two interval layouts are layouts that write a layout: their quoted parts are copied as text
// and the counts fill the gaps between them.
struct PromptLayouts {
  Layout items{"(5(1x,a))"};
  Layout whole_line{"(a)"};
  Layout text_and_integer{"(1x,a,1x,i12)"};
  Layout ichar_line{"(1x,a,1x,i3,1x,a)"};
  // Layouts that build the interval layout: counts of one digit, or of two.
  Layout interval_narrow{"('(1x,a9,i',i1,',a1,i',i1,'a1)')"};
  Layout interval_wide{"('(1x,a9,i',i2,',a1,i',i2,'a1)')"};
};

const PromptLayouts& layouts() {
  static const PromptLayouts k;
  return k;
}

constexpr std::string_view kDots = "..........................................";

// Governs the dotted lines and the hints about defaults; the question itself and the echoed new
// value are written regardless.
bool more_output() { return iocom.lwito[1] != 0; }

void write_items(std::initializer_list<Item> items) {
  write_layout(iocom.istdout, layouts().items, items);
}

void write_dots() {
  if (more_output()) write_items({Item(kDots)});
}

// An empty answer line reads as blanks; an answer starting with a blank,
// carriage return or line feed keeps the default.
bool keeps_default(char first) { return first == ' ' || first == '\r' || first == '\n'; }

// Reads one answer line into buffer. True when a line came; false after a
// read error. The end of the keyboard input means no answer can ever come:
// the run ends as on an end of file that no branch handles.
bool read_answer(FixedText& buffer) {
  // err_branch lets a failed read come back as a status, so that the caller can ask again.
  const IoStatus status = read_layout(iocom.istdin, layouts().whole_line, buffer, err_branch);
  if (status.ok()) return true;
  if (status.is_error() && status.number == ioerr::past_end_of_file) {
    // Returning false here would make the callers loop forever, as each new read would meet the
    // same end.
    fail_unhandled(IoStatus::end_of_file(), Stmt::read, iocom.istdin);
  }
  return false;
}

// The interval line layout, built from the widths of the bounds, for
// instance "(1x,a9,i1,a1,i1a1)" for [1, 2] and "(1x,a9,i 2,a1,i 4a1)" for
// [-5, 1000]. A layout that could not be parsed makes the statements that
// use it fail.
ParsedLayout interval_layout(std::int32_t ivmin, std::int32_t ivmax) {
  // The widths count the minus sign, so -5 needs 2. One bound of ten or more characters puts both
  // counts into two columns: [-5, 1000000000] has widths 2 and 10 and gives "(1x,a9,i
  // 2,a1,i10a1)".
  const std::int32_t nmin = integlen(ivmin);
  const std::int32_t nmax = integlen(ivmax);
  const Layout& builder =
      (nmin <= 9 && nmax <= 9) ? layouts().interval_narrow : layouts().interval_wide;
  FixedText text(35);
  write_layout_to_text(text, builder, {Item(nmin), Item(nmax)});
  return parse_layout(text.view());
}

// The opening fills the a9 of the layout, which is why callers pass "inside  [" and "outside [",
// both nine characters with the bracket last.
void write_interval(const ParsedLayout& interval, std::string_view opening, std::int32_t ivmin,
                    std::int32_t ivmax) {
  write_layout(iocom.istdout, interval,
               {Item(opening), Item(ivmin), Item(","), Item(ivmax), Item("]")});
}

// Takes the caller's identity, so the table is headed by the routine that asked.
void write_help_table(const RoutineId& id) {
  submenuhead(id);
  write_items({Item("   To         type           ")});
  write_items({Item("-----------------------------")});
  write_items({Item("get help      h or H         ")});
  write_items({Item("answer Yes    y or Y or 1    ")});
  write_items({Item("answer No     n or N or 0    ")});
  write_items({Item("use default   Carriage Return")});
  menutail();
}

}  // namespace

void inchardef(FixedText& cval, std::string_view prompt, std::string_view cdef, int& istat) {
  static constexpr RoutineId kId{"inchardef  ", " 1.5", "2024-02-05"};
  const EditingHistory history(HistoryKind::texts);
  // The status stays 0: a failure either asks again or ends the run, so a return means that cval
  // was set.
  istat = 0;
  const std::string def(cdef);  // cdef may be cval itself
  for (;;) {
    write_dots();
    write_items({Item("Enter"), Item(trimmed(prompt))});
    if (more_output()) {
      write_items({Item("or return for default value")});
      write_items({Item("Default ="), Item(shown_name(trimmed(def)))});
    }
    FixedText buffer(80);
    if (!read_answer(buffer)) {
      errorhead(kId);
      write_items({Item("could not read"), Item(trimmed(prompt))});
      write_items({Item("==> RETRYING")});
      errortail00();
      continue;
    }
    if (keeps_default(buffer[0])) {
      // The cast keeps the code from being negative where char is signed. An empty answer line
      // shows 32, the code of a blank.
      const std::int32_t code = static_cast<unsigned char>(buffer[0]);
      write_layout(iocom.istdout, layouts().ichar_line,
                   {Item("ichar ="), Item(code), Item("=> use default value")});
      // Assigned from the copy, which still holds the default when cval and cdef share their
      // characters.
      cval = def;
    } else {
      cval = buffer.view();
    }
    write_items({Item("New value ="), Item(shown_name(cval.view()))});
    write_dots();
    return;
  }
}

void inintegvindef(std::int32_t& iv, std::string_view prompt, const std::int32_t& ivdef,
                   std::int32_t ivmin, std::int32_t ivmax, int& istat) {
  static constexpr RoutineId kId{"inintegvindef", " 1.4", "2024-02-05"};
  const EditingHistory history(HistoryKind::choices);
  istat = 0;
  // Built once before the loop, since the bounds stay the same while the question is repeated.
  const ParsedLayout interval = interval_layout(ivmin, ivmax);
  const Layout& text_and_integer = layouts().text_and_integer;
  for (;;) {
    write_dots();
    write_items({Item("Enter"), Item(trimmed(prompt))});
    write_interval(interval, "inside  [", ivmin, ivmax);
    if (more_output()) {
      write_items({Item("or return for default value")});
      write_layout(iocom.istdout, text_and_integer, {Item("Default ="), Item(ivdef)});
    }
    FixedText buffer(20);
    bool answered = read_answer(buffer);
    if (answered) {
      if (keeps_default(buffer[0])) {
        // The default goes through the range check below like a typed number, so one outside the
        // bounds is refused and the question comes back.
        iv = ivdef;
      } else {
        // Text that cannot be read as an integer clears `answered`, and so shares the error frame
        // of a line that could not be read.
        answered = read_free_text(buffer.view(), {ReadItem(iv)}, err_branch).ok();
      }
    }
    if (!answered) {
      errorhead(kId);
      write_items({Item("could not read"), Item(trimmed(prompt))});
      write_items({Item("==> RETRYING")});
      errortail00();
      continue;
    }
    // Both bounds are allowed: for [1, 10] the answer 10 is taken and 11 refused. A refused number
    // is already in iv, but the routine returns only after a later answer has passed.
    if (iv < ivmin || iv > ivmax) {
      errorhead(kId);
      const std::string label = std::string(trimmed(prompt)) + " =";
      write_layout(iocom.istdout, text_and_integer, {Item(label), Item(iv)});
      write_interval(interval, "outside [", ivmin, ivmax);
      errortail00();
      continue;
    }
    write_layout(iocom.istdout, text_and_integer, {Item("New value = "), Item(iv)});
    write_dots();
    return;
  }
}

void inlogicdef(std::int32_t& lv, std::string_view question, std::int32_t lvdef, int& istat) {
  static constexpr RoutineId kId{"inlogicdef ", " 1.4", "2024-02-05"};
  const EditingHistory history(HistoryKind::yes_no);
  istat = 0;
  // "No " is padded to the length of "Yes", so both fill the same columns.
  const std::string_view default_text = lvdef != 0 ? "Yes" : "No ";
  for (;;) {
    write_dots();
    write_items({Item(trimmed(question)), Item("?")});
    if (more_output()) {
      write_items({Item("Enter (0/1)(n/y)(N/Y) to answer")});
      write_items({Item("or return for default value or h for help")});
      write_items({Item("Default ="), Item(default_text)});
    }
    // One character is kept, so "yes" counts as "y" and "nope" as "n".
    FixedText buffer(1);
    if (!read_answer(buffer)) {
      errorhead(kId);
      write_items({Item("could not read answer to"), Item(question)});
      write_items({Item("==> ASKING AGAIN")});
      errortail00();
      continue;
    }
    const char answer = buffer[0];
    if (answer == 'y' || answer == 'Y' || answer == '1') {
      lv = 1;
    } else if (answer == 'n' || answer == 'N' || answer == '0') {
      lv = 0;
    } else if (keeps_default(answer)) {
      // The default is passed on as given: any nonzero value counts as Yes, whereas a typed yes
      // stores exactly 1.
      lv = lvdef;
    } else if (answer == 'h' || answer == 'H') {
      // Asking for help is no error, so there is no error frame and no wait for Return before the
      // question is repeated.
      write_help_table(kId);
      continue;
    } else {
      errorhead(kId);
      write_items({Item("incorrect answer:"), Item(buffer)});
      write_items({Item("==> ASKING AGAIN")});
      errortail00();
      // The table follows the tail of the frame, so with pausing on it appears after Return, right
      // above the repeated question.
      write_help_table(kId);
      continue;
    }
    write_items({Item("New value = "), Item(lv != 0 ? "Yes" : "No ")});
    write_dots();
    return;
  }
}

}  // namespace kvx
