// The closing pictures. Each routine writes its fixed drawing on
// iocom.istdout between two lines of two blanks, every picture line after its
// own indent and with its trailing blanks:
//
//   routine        lines x length  indent  screen width
//   happyface        18 x 36         8       44
//   sorryface        18 x 36         8       44
//   sator             5 x  9        21       30
//   carmag33          7 x 13        19       32
//   endfun1           8 x 44         4       48
//   tetrakis          4 x 13        19       32
//   tetratemple1     12 x 21        15       36
//   tetratemple2     16 x 26        13       39
//   graben            8 x 40         6       46
//   horst             8 x 40         6       46
//
// They can be called at any time after iocom has been filled; a failing write
// ends the program like every output statement without a branch.
#pragma once

namespace kvx {

void happyface();     // a smiling face
void sorryface();     // a sad face
void sator();         // a five-word square reading the same in four directions
void carmag33();      // a 3 by 3 magic square in a frame
void endfun1();       // three small faces above a framed farewell line
void tetrakis();      // a triangle of ten points in four rows
void tetratemple1();  // a temple front carrying the triangle of ten points
void tetratemple2();  // the same temple in perspective
void graben();        // cross-section: a block of layers dropped between two faults
void horst();         // cross-section: a block of layers raised between two faults

}  // namespace kvx
