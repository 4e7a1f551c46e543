/*
 * Writes the sub-menu head and one line before fill_angle_blocks runs; the static layout is built
 * at the first call and reused.
 */
#include "dips/trigoset.h"

#include "angles/angles.h"
#include "blocks/iocom.h"
#include "dialogue/frames.h"
#include "textio/format/layout.h"

namespace kvx {

namespace {

constexpr RoutineId trigoset_id{"trigoset   ", " 8.0", "2017-03-10"};

}  // namespace

void trigoset() {
  static const Layout kLine{"(1x,a)"};
  submenuhead(trigoset_id);
  write_layout(iocom.istdout, kLine, {Item("Initializing /anglerad/ block")});
  fill_angle_blocks();
}

}  // namespace kvx
