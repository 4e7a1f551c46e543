/*
 * Opens a file on a unit in a loop that is left only by success or by ending the run. Each turn
 * gets a name into `working` (from the chooser, from a typed answer or from the caller), tries to
 * open it, and on failure reports that name inside a frame. Interactive mode then goes round
 * again; the other modes stop.
 */
#include "dialogue/opef2.h"

#include <cstdint>
#include <string>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "dialogue/prompts.h"
#include "dialogue/text_helpers.h"
#include "pictures/pictures.h"
#include "textio/base/io_status.h"
#include "textio/format/layout.h"
#include "textio/format/shown_name.h"
#include "textio/records/file_chooser.h"
#include "textio/units/units.h"

namespace kvx {

void opef2(FixedText& fname, std::string_view ftitle, int iunit, std::string_view fstatus,
           int imode) {
  static constexpr RoutineId kId{"opef2", "5.3 ", "2024-10-22"};
  static const Layout kItems{"(3(1x,a))"};
  static const Layout kUnitLine{"(1x,a,1x,i4)"};
  constexpr int kSilent = 7;

  // Attempts work on this copy, so fname keeps the caller's default until a file is open.
  FixedText working(250, fname.view());
  const FixedText prompt(40, std::string(trimmed(ftitle)) + " file name");
  const auto write_items = [](std::initializer_list<Item> items) {
    write_layout(iocom.istdout, kItems, items);
  };

  for (;;) {
    if (imode != kSilent) {
      submenuhead(kId);
      write_items({Item("OPENING"), Item(trimmed(ftitle)), Item("FILE")});
      menutail();
    }

    IoStatus status;
    if (imode == 0 && iocom.istdin == keyboard_unit) {
      write_items({Item("Choose"), Item(prompt.trimmed())});
      // The chooser offers the current name; a blank one offers nothing.
      const std::string_view suggested =
          working.view().find_first_not_of(' ') == std::string_view::npos ? std::string_view{}
                                                                          : working.trimmed();
      const ChosenFile chosen = choose_file(
          is_status(fstatus, "old") ? ChooserKind::existing : ChooserKind::save, suggested);
      // A choice marked for replacement overrides fstatus. When the choice itself failed nothing
      // is opened, and its status takes the same failure path as a failed open.
      status = chosen.status.ok()
                   ? open_unit(iunit, chosen.typed, chosen.replace ? "replace" : fstatus)
                   : chosen.status;
      status = take_branch(status, err_branch, Stmt::open, iunit);
      if (status.ok()) {
        // The name is asked back from the unit, since the base name returned to the caller is cut
        // from `working`.
        take_branch(unit_file_name(iunit, working), no_branch, Stmt::open, iunit);
      } else if (!chosen.path.empty()) {
        // The report names the file that was chosen and could not be opened
        // (or was refused: a folder, a file kept), and the next choice offers
        // it again, as after a typed name.
        working = chosen.path;
      }
    } else {
      if (imode == 0) {
        int istat = 0;
        // `working` is both the default and the answer, so after a failure the refused name
        // becomes the next default.
        inchardef(working, prompt.view(), working.view(), istat);
      }
      status =
          take_branch(open_unit(iunit, working.view(), fstatus), err_branch, Stmt::open, iunit);
    }

    if (status.ok()) {
      int nbase = 0;
      path2basename(nbase, fname, working.view());
      return;
    }

    // Captures by reference, so it shows the name as it stands after the attempt.
    const auto report = [&] {
      write_items({Item("COULD NOT OPEN"), Item(trimmed(ftitle)), Item("FILE")});
      write_items({Item("File name ="), Item(shown_name(working.view()))});
      write_layout(iocom.istdout, kUnitLine, {Item("for unit ="), Item(std::int32_t{iunit})});
    };
    // Silent mode drops only the announcement: its failures are framed here as well.
    if (imode != 0) {
      errorhead(kId);
      report();
      write_items({Item("===> STOPPING EXECUTION")});
      // The tail comes before end_program, so with pausing on the user can read the report before
      // the run ends.
      errortail00();
      sorryface();
      end_program();
    }
    warninghead(kId);
    report();
    write_items({Item("===> RETRYING")});
    warningtail00();
  }
}

}  // namespace kvx
