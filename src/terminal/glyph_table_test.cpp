#include "terminal/glyph_table.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "terminal/terminfo_entry.h"

namespace km {
namespace {

class GlyphTableTest : public ::testing::Test {
 protected:
  void TearDown() override { (void)std::setlocale(LC_CTYPE, "C"); }
};

// In UTF-8 every byte is its Unicode character; elsewhere the box and block
// characters are the terminal's line-drawing set where its description has
// the character, and curses' ASCII stand-in where it has not.
TEST_F(GlyphTableTest, EachByteAsTheLocaleAndTheTerminalHaveIt) {
  struct Case {
    const char* type;
    bool utf8;
    std::uint8_t byte;
    Glyph glyph;
  };
  const Case cases[] = {
      {"xterm-256color", true, 0xCD, {"\u2550", false}},
      {"xterm-256color", true, 0x00, {" ", false}},
      {"xterm-256color", true, 0x01, {"\u263A", false}},
      {"xterm-256color", true, 'A', {"A", false}},
      {"xterm-256color", false, 'A', {"A", false}},
      {"xterm-256color", false, 0xCD, {"q", true}},   // a double line as a single one
      {"xterm-256color", false, 0xB0, {"a", true}},   // a shade as the checkerboard
      {"xterm-256color", false, 0x10, {">", false}},  // xterm lacks the arrow
      {"xterm-256color", false, 0x82, {"e", false}},  // no line drawing: ASCII
      {"linux", false, 0x10, {"+", true}},            // the console has the arrow
      {"ansi", false, 0xCD, {"\xC4", true}},          // the PC's own set
      {"dumb", false, 0xCD, {"-", false}},            // no line drawing at all
  };
  for (const Case& c : cases) {
    (void)std::setlocale(LC_CTYPE, c.utf8 ? "C.UTF-8" : "C");
    std::string error;
    const auto entry = TerminfoEntry::Load(c.type, -1, &error);
    ASSERT_NE(entry, nullptr) << c.type;
    const GlyphTable table(c.utf8, *entry);
    EXPECT_EQ(table.For(c.byte), c.glyph)
        << c.type << (c.utf8 ? " UTF-8 " : " C ") << std::hex << int{c.byte};
  }
}

}  // namespace
}  // namespace km
