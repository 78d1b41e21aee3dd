/*
 * Checks the code page table in both directions, then the two ways of showing a byte: as a Unicode
 * glyph and as a fallback without Unicode. Loops over the 256 byte values hold the general rules,
 * and short lists of cases pin single entries. The round trip alone would pass with two entries
 * swapped, so the lists are needed too.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cctype>

namespace km {
namespace {

TEST(Cp437, EveryByteComesBackFromItsUnicodeCharacter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    const auto cp437 = static_cast<std::uint8_t>(byte);
    // Coming back to the same byte also proves that no two bytes share a character.
    const std::optional<std::uint8_t> back = UnicodeToCp437(Cp437ToUnicode(cp437));
    ASSERT_TRUE(back.has_value()) << "byte " << byte;
    EXPECT_EQ(*back, cp437) << "byte " << byte;
  }
}

TEST(Cp437, KnowsTheScreenGlyphsAndTheUnicodeMapping) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x02, U'☻'},      {0x03, U'♥'},      {0x04, U'♦'}, {0x07, U'•'},
      {0x0D, U'♪'}, {0x0F, U'☼'},      {0x10, U'►'},      {0x14, U'¶'}, {0x15, U'§'},
      {0x1A, U'→'}, {0x1F, U'▼'},      {0x20, U' '},      {0x41, U'A'}, {0x7E, U'~'},
      {0x7F, U'⌂'}, {0x80, U'Ç'},      {0x82, U'é'},      {0x9B, U'¢'}, {0x9E, U'₧'},
      {0xA9, U'⌐'}, {0xB0, U'░'},      {0xB3, U'│'},      {0xBA, U'║'}, {0xBB, U'╗'},
      {0xBC, U'╝'}, {0xC8, U'╚'},      {0xC9, U'╔'},      {0xCD, U'═'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE3, U'π'},      {0xE6, U'\u00B5'}, {0xF9, U'∙'}, {0xFA, U'\u00B7'},
      {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    // As an int, the byte prints as a number; a std::uint8_t would print as a raw character.
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.unicode) << "byte " << int(c.byte);
  }
}

TEST(Cp437, ShowsNulAsABlankAndNeverAControlCharacter) {
  EXPECT_EQ(Cp437Glyph(0x00), U' ');
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<std::uint8_t>(byte));
    // Refuses 00h-1Fh, 7Fh and 80h-9Fh, the control ranges of Unicode, which a terminal could obey
    // instead of showing.
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
        << "byte " << byte;
  }
}

TEST(Cp437, HasNoByteForCharactersOutsideTheCodePage) {
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'ő').has_value());
  EXPECT_FALSE(UnicodeToCp437(0x07).has_value());  // the glyph •, not BEL, stands for 07h
  EXPECT_FALSE(UnicodeToCp437(0x7F).has_value());
  EXPECT_EQ(UnicodeToCp437(U'ü'), std::optional<std::uint8_t>(0x81));
}

TEST(Cp437, FallsBackToLineDrawingAndAsciiWithoutUnicode) {
  struct Case {
    std::uint8_t byte;
    char line_drawing;
    char ascii;
  };
  // C4h and CDh share the line-drawing letter 'q' and differ only in ASCII, '-' against '='.
  const Case cases[] = {
      {0xC9, 'l', '+'}, {0xCD, 'q', '='}, {0xBB, 'k', '+'}, {0xBA, 'x', '|'},
      {0xC8, 'm', '+'}, {0xBC, 'j', '+'}, {0xC4, 'q', '-'}, {0xCE, 'n', '+'},
      {0xB0, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0x41, 0, 'A'},
      {0x82, 0, 'e'},   {0x9A, 0, 'U'},   {0x01, 0, 'o'},   {0xFF, 0, ' '},
  };
  for (const Case& c : cases) {
    const Cp437Fallback fallback = Cp437FallbackFor(c.byte);
    EXPECT_EQ(fallback.line_drawing, c.line_drawing) << "byte " << int(c.byte);
    EXPECT_EQ(fallback.ascii, c.ascii) << "byte " << int(c.byte);
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char ascii = Cp437FallbackFor(static_cast<std::uint8_t>(byte)).ascii;
    // The lower bound also catches bytes from 80h up where char is signed, since they are negative
    // there.
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << byte;
  }
}

}  // namespace
}  // namespace km
