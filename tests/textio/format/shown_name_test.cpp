#include "textio/format/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvx::shown_name;

TEST(ShownName, ControlsAndBrokenUtf8BecomeEscapesTheRestStays) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"a b\\c", "a b\\c"},
      // C0 controls and DEL.
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"dipdir=\x1b[31m", "dipdir=\\033[31m"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"\x7f", "\\177"},
      // C1 controls, as UTF-8 (CSI recolours a terminal as ESC [ does).
      {"\xc2\x9b"
       "31m",
       "\\302\\23331m"},
      {"\xc2\x80", "\\302\\200"},
      {"\xc2\x9f", "\\302\\237"},
      // Well-formed UTF-8 beyond the controls is kept.
      {"\xc2\xa0", "\xc2\xa0"},
      {"Jos\xc3\xa9 \xcf\x83 \xe2\x82\xac \xf0\x9f\x98\x80",
       "Jos\xc3\xa9 \xcf\x83 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
      // Bytes that are not well-formed UTF-8, each escaped alone.
      {"caf\xe9.txt", "caf\\351.txt"},
      {"\xc3", "\\303"},
      {"\xc3(", "\\303("},
      {"\xe2\x82", "\\342\\202"},
      {"\xc0\xaf", "\\300\\257"},                    // an overlong '/'
      {"\xe0\x80\xaf", "\\340\\200\\257"},           // overlong again
      {"\xed\xa0\x80", "\\355\\240\\200"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},  // above U+10FFFF
      {"\xf8\x88\x80\x80\x80", "\\370\\210\\200\\200\\200"},
      {"\xff\xfe", "\\377\\376"},
      {"\x80x", "\\200x"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
}

// Whatever the bytes, what is shown is printable ASCII or well-formed UTF-8
// without a control: every two-byte text.
TEST(ShownName, NothingShownCanReachTheTerminalAsAControl) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string text{static_cast<char>(a), static_cast<char>(b)};
      const std::string shown = shown_name(text);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        ASSERT_FALSE(c < 0x20 || c == 0x7f) << a << " " << b;
        if (c == 0xc2 && i + 1 < shown.size()) {
          ASSERT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << a << " " << b;
        }
      }
      // Kept as it is exactly when it needs no escape.
      const bool plain = (a >= 0x20 && a < 0x7f && b >= 0x20 && b < 0x7f) ||
                         (a >= 0xc3 && a <= 0xdf && b >= 0x80 && b <= 0xbf) ||
                         (a == 0xc2 && b >= 0xa0 && b <= 0xbf);
      EXPECT_EQ(shown == text, plain) << a << " " << b;
    }
  }
}

}  // namespace
