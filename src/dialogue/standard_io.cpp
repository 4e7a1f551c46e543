/*
 * Fills the shared block iocom with fixed unit numbers and flags, and prints it as a table. Both
 * set-up functions go through one filler and differ in the screen unit and the pause flag; only
 * the dialogue's one announces itself. The block has to be filled before a frame is drawn, because
 * frame heads and tails go to the output unit stored in it.
 */
#include "dialogue/standard_io.h"

#include <cstdint>

#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "textio/format/layout.h"

namespace kvx {

namespace {

// The fixed defaults, the screen and the frames on `screen`.
void fill_iocom(int screen, bool pause) {
  // icmdin and icmdidx are not set here: lcmdopen is 0, and writesio skips their two rows while it
  // is.
  iocom.istdin = 5;
  iocom.istdout = screen;
  iocom.ierrin = 5;
  iocom.ierrout = screen;
  iocom.lplotopen = 0;
  iocom.lcmdopen = 0;
  iocom.lwito[0] = 1;
  iocom.lwito[1] = 1;
  iocom.lwito[2] = 0;
  iocom.lpause = pause ? 1 : 0;
}

}  // namespace

void initsio_unseen(int unseen) { fill_iocom(unseen, false); }

void initsio2(int iquiet) {
  static const Layout kLine{"(1x,a)"};
  fill_iocom(6, true);
  submenuhead({"initsio2", "4.1 ", "2024-10-25"});
  write_layout(iocom.istdout, kLine, {Item("INITIALIZING INPUT/OUTPUT")});
  if (iquiet == 0) writesio(iocom.istdout);
}

void writesio(int iunit) {
  static const Layout kHeading{"(1x,a)"};
  static const Layout kUnitLine{"(1x,a,1x,i2)"};
  static const Layout kFlagLine{"(1x,a,1x,l2)"};
  struct Row {
    const char* label;
    const std::int32_t* value;
    bool logical;
    bool only_with_command_file;
  };
  const Row rows[] = {
      {"standard  input unit        =", &iocom.istdin, false, false},
      {"standard output unit        =", &iocom.istdout, false, false},
      {"error     input unit        =", &iocom.ierrin, false, false},
      {"error    output unit        =", &iocom.ierrout, false, false},
      {"minimum output enabled      :", &iocom.lwito[0], true, false},
      {"more    output enabled      :", &iocom.lwito[1], true, false},
      {"maximum output enabled      :", &iocom.lwito[2], true, false},
      {"command file open status    :", &iocom.lcmdopen, true, false},
      {"command file input unit     =", &iocom.icmdin, false, true},
      {"command file input index    =", &iocom.icmdidx, false, true},
      {"plot    file open status    :", &iocom.lplotopen, true, false},
      {"pause after warning or error:", &iocom.lpause, true, false},
  };
  submenuhead({"writesio", "2.1 ", "2024-10-25"});
  write_layout(iunit, kHeading, {Item("INPUT/OUTPUT SET UP:")});
  for (const Row& row : rows) {
    // The heading and the ten unconditional rows make 11 lines; a nonzero lcmdopen lets the two
    // command-file rows through, which makes 13.
    if (row.only_with_command_file && iocom.lcmdopen == 0) continue;
    if (row.logical) {
      // A flag counts as true for any nonzero value, not just 1.
      write_layout(iunit, kFlagLine, {Item(row.label), Item(Logical{*row.value != 0})});
    } else {
      write_layout(iunit, kUnitLine, {Item(row.label), Item(*row.value)});
    }
  }
  menutail();
}

}  // namespace kvx
