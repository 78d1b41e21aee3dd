#include "text/control_characters.h"

#include <gtest/gtest.h>

namespace km {
namespace {

TEST(EscapeControlCharacters, EveryControlCharacterIsWrittenAsItsCode) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain text, 1-2 = 3", "plain text, 1-2 = 3"},
      {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},  // a title set, and its BEL
      {"two\nlines\r\tand tab", "two\\x0Alines\\x0D\\x09and tab"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"del\x7f", "del\\x7F"},
      {"\xc2\x9b"
       "31m",
       "\\x9B31m"},  // C1 CSI as UTF-8
      {"\x9b"
       "31m \x85",
       "\\x9B31m \\x85"},  // C1 as lone bytes
      {"Caf\xc3\xa9 \xe2\x82\xac \xe2\x95\x94", "Caf\xc3\xa9 \xe2\x82\xac \xe2\x95\x94"},
      {"\xa0\xff\xc3", "\xa0\xff\xc3"},  // no UTF-8, but no control either
      {"\xe2\x9b", "\xe2\\x9B"},         // a cut-short character
      {"\xc2\xa0", "\xc2\xa0"},          // U+00A0, just past C1
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControlCharacters(c.text), c.expected) << ::testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace km
