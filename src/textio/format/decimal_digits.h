// Exact decimal digits of binary32 values, for the real fields of layouts
// (Fw.d and ESw.d): the first 8 significant digits, truncated from the exact
// value, and their rounding half up on the digit string.
//   expand(5.25f)      -> "52500000", pos 1      (0.525 * 10^1)
//   expand(0.1f)       -> "10000000", pos 0      (0.100000001490...)
//   round_shown(expand(9.96f), 2) -> "10", pos 2 (a carry out of the first digit)
#pragma once

#include <cstdint>

namespace kvx {

// The first 8 significant digits of a positive value, truncated, and the
// position of the decimal point: value = 0.d1d2...d8... * 10^pos.
struct Digits8 {
  char d[8];
  int pos;
};

// The truncated 8-digit expansion of a finite value other than zero; the sign
// is ignored.
Digits8 expand(float value);

// The digits shown after rounding: value = 0.d1...dlen * 10^pos, every
// position beyond len being 0. len is 0 when the value rounds to zero.
struct Shown {
  char d[9];
  int len;
  int pos;

  char at(int i) const { return (i >= 0 && i < len) ? d[i] : '0'; }
  bool all_zero() const {
    for (int i = 0; i < len; ++i)
      if (d[i] != '0') return false;
    return true;
  }
};

// Rounds the 8-digit expansion to n shown significant digits, half up on the
// digit string. With 8 or more digits shown the 8th digit decides for the
// 7th and is then shown as 0 (if it raised the 7th) or as it is.
Shown round_shown(const Digits8& x, int n);

}  // namespace kvx
