// Shared set-up of the dialogue tests: the screen captured in memory, the
// keyboard reading scripted answers, iocom at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "blocks/iocom.h"
#include "dialogue/standard_io.h"
#include "support/files.h"
#include "support/frames.h"
#include "textio/units/units.h"

namespace kvx::testing {

using kvx_test::repeat;
using kvx_test::split_lines;

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_unit_table();
    connect_unit_to_capture(screen_unit);
    initsio2(5);
    take_captured(screen_unit);
  }
  void TearDown() override { reset_unit_table(); }

  void answers(std::string text) { connect_unit_to_text(keyboard_unit, std::move(text)); }
  std::vector<std::string> screen() { return split_lines(take_captured(screen_unit)); }
};

// Frame lines as the error and warning heads and tails write them (checked
// line by line in frames_test), for the expected output of their callers.
using kvx_test::concat;
using kvx_test::error_head;
using kvx_test::error_tail;
using kvx_test::warning_head;
using kvx_test::warning_tail;

}  // namespace kvx::testing
