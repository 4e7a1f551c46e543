/*
 * Checks initsio2, which fills the shared block iocom, and writesio, which lists it. The tests set
 * fields of iocom directly or let initsio2 set them, then compare the block or the printed lines.
 * A listing comes in two parts: the lines with values go to the unit given as argument, while the
 * head and the closing row go to the screen.
 */
#include "dialogue/standard_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blocks/iocom.h"
#include "dialogue_fixture.h"

namespace kvx {
namespace {

using testing::concat;
using testing::DialogueTest;
using Lines = std::vector<std::string>;

// There is no closing row: a quiet start ends with the last of these lines, and a listing brings
// its own frame.
const Lines kInitHead{
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
    " @ subroutine initsio2              v4.1 2024-10-25",
    " @=================================================",
    " INITIALIZING INPUT/OUTPUT",
};
const Lines kListHead{
    " @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@",
    " @ subroutine writesio              v2.1 2024-10-25",
    " @=================================================",
};
const Lines kDefaultListing{
    " INPUT/OUTPUT SET UP:",
    " standard  input unit        =  5",
    " standard output unit        =  6",
    " error     input unit        =  5",
    " error    output unit        =  6",
    " minimum output enabled      :  T",
    " more    output enabled      :  T",
    " maximum output enabled      :  F",
    " command file open status    :  F",
    " plot    file open status    :  F",
    " pause after warning or error:  T",
};
const Lines kListTail{" @@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"};

using StandardIoTest = DialogueTest;

TEST_F(StandardIoTest, InitsioFillsTheBlockWithItsDefaults) {
  // Fills every byte, so a 32-bit field that initsio2 leaves alone reads 0x5a5a5a5a, and a default
  // of 0 must really have been stored.
  std::memset(&iocom, 0x5a, sizeof iocom);
  initsio2(5);
  EXPECT_EQ(iocom.istdin, 5);
  EXPECT_EQ(iocom.istdout, 6);
  EXPECT_EQ(iocom.ierrin, 5);
  EXPECT_EQ(iocom.ierrout, 6);
  EXPECT_EQ(iocom.lplotopen, 0);
  EXPECT_EQ(iocom.lcmdopen, 0);
  EXPECT_EQ(iocom.lpause, 1);
  EXPECT_EQ(iocom.lwito[0], 1);
  EXPECT_EQ(iocom.lwito[1], 1);
  EXPECT_EQ(iocom.lwito[2], 0);
  // The command file fields are not its business.
  EXPECT_EQ(iocom.icmdin, 0x5a5a5a5a);
  EXPECT_EQ(iocom.icmdidx, 0x5a5a5a5a);
}

TEST_F(StandardIoTest, InitsioListsOnlyWhenAskedWithZero) {
  // Nonzero values, a negative one included, suppress the listing but not the head.
  for (int iquiet : {5, 1, -1}) {
    initsio2(iquiet);
    EXPECT_EQ(screen(), kInitHead) << iquiet;
  }
  initsio2(0);
  EXPECT_EQ(screen(), concat({kInitHead, kListHead, kDefaultListing, kListTail}));
}

// An open command file adds its unit and index right below its status line, which turns the 11
// lines of the default listing into 13.
TEST_F(StandardIoTest, ListingWithCommandFileHasThirteenLines) {
  iocom.lcmdopen = 1;
  iocom.icmdin = 7;
  iocom.icmdidx = 12;
  writesio(6);
  const Lines expected{
      " INPUT/OUTPUT SET UP:",
      " standard  input unit        =  5",
      " standard output unit        =  6",
      " error     input unit        =  5",
      " error    output unit        =  6",
      " minimum output enabled      :  T",
      " more    output enabled      :  T",
      " maximum output enabled      :  F",
      " command file open status    :  T",
      " command file input unit     =  7",
      " command file input index    = 12",
      " plot    file open status    :  F",
      " pause after warning or error:  T",
  };
  EXPECT_EQ(screen(), concat({kListHead, expected, kListTail}));
}

TEST_F(StandardIoTest, ListingGoesToItsUnitFrameToTheScreen) {
  connect_unit_to_capture(26);
  // The field has two columns and 100 needs three, so the listing shows ** as Fortran output does.
  iocom.istdin = 100;  // too wide for its field
  writesio(26);
  EXPECT_EQ(screen(), concat({kListHead, kListTail}));
  Lines listing = kDefaultListing;
  listing[1] = " standard  input unit        = **";
  EXPECT_EQ(testing::split_lines(take_captured(26)), listing);
}

}  // namespace
}  // namespace kvx
