// The closing pictures: fixed text drawings written on the screen.
//
// Every picture is an array of lines of one fixed length; blanks at the end
// of a line belong to the picture and are written. A routine writes a line of
// two blanks, each picture line after its own indent, and the line of two
// blanks again, all on iocom.istdout.
#include "pictures/pictures.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "blocks/iocom.h"
#include "textio/format/layout.h"

namespace kvx {
namespace {

// True when every line has exactly `length` characters.
template <std::size_t N>
constexpr bool all_lines_have_length(const std::array<std::string_view, N>& lines,
                                     std::size_t length) {
  for (std::string_view line : lines) {
    if (line.size() != length) return false;
  }
  return true;
}

// The blank line written before and after every picture: "(1x,a)" with " ".
void write_two_blanks() {
  static const Layout kBlankLine{"(1x,a)"};
  write_layout(iocom.istdout, kBlankLine, {Item(" ")});
}

// Writes the picture between two blank lines, one statement per line.
template <std::size_t N>
void write_picture(const Layout& layout, const std::array<std::string_view, N>& lines) {
  write_two_blanks();
  for (std::string_view line : lines) write_layout(iocom.istdout, layout, {Item(line)});
  write_two_blanks();
}

// A smiling face, the closing picture for a clock ending in 0.
// 18 lines of 36 characters.
constexpr std::array<std::string_view, 18> kHappyface{
    "            &&&&&&&&&&&&            ", "        &&                &&        ",
    "     &&                      &&     ", "   &&                          &&   ",
    "  &&                            &&  ", " &&                              && ",
    " &        &&&          &&&        & ", "&&        &&&          &&&        &&",
    "&&                                &&", "&&                                &&",
    "&&                                &&", " &     &&                  &&     & ",
    " &&      &&&            &&&      && ", "  &&        &&&&&&&&&&&&        &&  ",
    "   &&                          &&   ", "     &&                      &&     ",
    "        &&                &&        ", "            &&&&&&&&&&&&            ",
};
static_assert(all_lines_have_length(kHappyface, 36));

// A square of five five-letter words that reads the same in all four directions.
// 5 lines of 9 characters.
constexpr std::array<std::string_view, 5> kSator{
    "S A T O R", "A R E P O", "T E N E T", "O P E R A", "R O T A S",
};
static_assert(all_lines_have_length(kSator, 9));

// A 3 by 3 magic square in a frame.
// 7 lines of 13 characters.
constexpr std::array<std::string_view, 7> kCarmag33{
    "-------------", "| 8 | 1 | 6 |", "|---|---|---|", "| 3 | 5 | 7 |",
    "|---|---|---|", "| 4 | 9 | 2 |", "-------------",
};
static_assert(all_lines_have_length(kCarmag33, 13));

// A closing banner: three small faces above a framed farewell line.
// 8 lines of 44 characters.
constexpr std::array<std::string_view, 8> kEndfun1{
    "                \\|/ ____ \\|/    -     -     ",
    "       \\|/       @~/ ,. \\~@   o' \\,=./ `o   ",
    "      (o -)     /_( \\__/ )_\\     (o o)      ",
    "|-oo0--(_)--0oo----\\--U-/----oo0--(_)--0oo-|",
    "|                                          |",
    "|            THAT'S ALL FOLKS !            |",
    "|                                          |",
    "|------------------------------------------|",
};
static_assert(all_lines_have_length(kEndfun1, 44));

// A triangle of ten points in four rows.
// 4 lines of 13 characters.
constexpr std::array<std::string_view, 4> kTetrakis{
    "      O      ",
    "    O   O    ",
    "  O   O   O  ",
    "O   O   O   O",
};
static_assert(all_lines_have_length(kTetrakis, 13));

// A temple front carrying the triangle of ten points.
// 12 lines of 21 characters.
constexpr std::array<std::string_view, 12> kTetratemple1{
    "          O          ", "       O     O       ", "    O     O     O    ",
    " O     O     O     O ", " =================== ", "   | |   | |   | |   ",
    "   | |   | |   | |   ", "   | |   | |   | |   ", "   | |   | |   | |   ",
    "   | |   | |   | |   ", " =================== ", "=====================",
};
static_assert(all_lines_have_length(kTetratemple1, 21));

// The temple of tetratemple1 drawn in perspective.
// 16 lines of 26 characters.
constexpr std::array<std::string_view, 16> kTetratemple2{
    "               O          ", "            O /   O       ", "         O   /       O    ",
    "      O     /           O ", "     /     O           / /", "    /   O     O       / / ",
    "   / O     O     O   / /  ", "  O     O     O     O /   ", "  ===================/    ",
    "    | |   | |   | | ||    ", "    | |   | |   | | ||===/", "    | |   | |   | |     / ",
    "   /| |   | |   | |    /  ", "  / | |   | |   | |   /   ", " /===================/    ",
    "=====================     ",
};
static_assert(all_lines_have_length(kTetratemple2, 26));

// A cross-section of a graben: a block of layers dropped between two faults.
// 8 lines of 40 characters.
constexpr std::array<std::string_view, 8> kGraben{
    "-+                                    +-",    "@@\\-----+                      +-----/@@",
    "@@@\\@@@@@\\---+            +---/@@@@@/@@@",  "====\\@@@@@\\@@@\\----------/@@@/@@@@@/====",
    "#####\\=====\\@@@\\@@@@@@@@/@@@/=====/#####", "######\\#####\\===\\@@@@@@/===/#####/######",
    "#######\\#####\\###\\====/###/#####/#######", "########\\#####\\###\\##/###/#####/########",
};
static_assert(all_lines_have_length(kGraben, 40));

// A cross-section of a horst: a block of layers raised between two faults.
// 8 lines of 40 characters.
constexpr std::array<std::string_view, 8> kHorst{
    "           +----------------+           ",    "        +---\\@@@@@@@@@@@@@@/---+        ",
    "   +-----\\@@@\\@@@@@@@@@@@@/@@@/-----+   ",  "----\\@@@@@\\@@@\\==========/@@@/@@@@@/----",
    "@@@@@\\@@@@@\\===\\########/===/@@@@@/@@@@@", "@@@@@@\\=====\\###\\######/###/=====/@@@@@@",
    "=======\\#####\\###\\####/###/#####/=======", "########\\#####\\###\\##/###/#####/########",
};
static_assert(all_lines_have_length(kHorst, 40));

// A sad face, shown before the program stops after a file that cannot be opened.
// 18 lines of 36 characters.
constexpr std::array<std::string_view, 18> kSorryface{
    "            &&&&&&&&&&&&            ", "        &&                &&        ",
    "     &&                      &&     ", "   &&                          &&   ",
    "  &&                            &&  ", " &&                              && ",
    " &        &&&          &&&        & ", "&&        &&&          &&&        &&",
    "&&                                &&", "&&                                &&",
    "&&                                &&", " &          &&&&&&&&&&&&          & ",
    " &&      &&&            &&&      && ", "  &&   &&                  &&   &&  ",
    "   &&                          &&   ", "     &&                      &&     ",
    "        &&                &&        ", "            &&&&&&&&&&&&            ",
};
static_assert(all_lines_have_length(kSorryface, 36));

}  // namespace

void happyface() {
  static const Layout kLine{"(8x,a)"};
  write_picture(kLine, kHappyface);
}

void sator() {
  static const Layout kLine{"(21x,a)"};
  write_picture(kLine, kSator);
}

void carmag33() {
  static const Layout kLine{"(19x,a)"};
  write_picture(kLine, kCarmag33);
}

void endfun1() {
  static const Layout kLine{"(4x,a)"};
  write_picture(kLine, kEndfun1);
}

void tetrakis() {
  static const Layout kLine{"(19x,a)"};
  write_picture(kLine, kTetrakis);
}

void tetratemple1() {
  static const Layout kLine{"(15x,a)"};
  write_picture(kLine, kTetratemple1);
}

void tetratemple2() {
  static const Layout kLine{"(13x,a)"};
  write_picture(kLine, kTetratemple2);
}

void graben() {
  static const Layout kLine{"(6x,a)"};
  write_picture(kLine, kGraben);
}

void horst() {
  static const Layout kLine{"(6x,a)"};
  write_picture(kLine, kHorst);
}

void sorryface() {
  static const Layout kLine{"(8x,a)"};
  write_picture(kLine, kSorryface);
}

}  // namespace kvx
