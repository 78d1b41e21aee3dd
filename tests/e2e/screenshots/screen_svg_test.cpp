#include "e2e/screenshots/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace km::e2e {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// A page of bright white on blue with a few cells of other colours.
ScreenImage Page() {
  ScreenImage image;
  for (Cell& cell : image.cells) cell = Cell{' ', 0x1F};
  image.cursor_visible = false;
  return image;
}

void Put(ScreenImage& image, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (const char c : text) image.At(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

TEST(ScreenSvg, OneTextARunOfOneInkBlanksIncludedInTheVgaColours) {
  ScreenImage image = Page();
  Put(image, 3, 5, "AB  CD", 0x0E);  // yellow on black, one run across the blanks
  Put(image, 3, 11, "ef", 0x0F);     // another ink on the same black: a run of its own
  Put(image, 4, 5, "\xC9\xCD\xBB", 0x1F);
  const std::string svg = ScreenSvg(image, "t");
  EXPECT_NE(svg.find("<text x=\"36\" y=\"45\" fill=\"#FFFF55\" textLength=\"54\" "
                     "lengthAdjust=\"spacingAndGlyphs\">AB  CD</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text x=\"90\" y=\"45\" fill=\"#FFFFFF\" textLength=\"18\" "
                     "lengthAdjust=\"spacingAndGlyphs\">ef</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">\u2554\u2550\u2557</text>"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "<text"), 3u) << svg;
  // The page's blue once, the black of row 3's eight cells once.
  EXPECT_NE(svg.find("<rect width=\"720\" height=\"400\" fill=\"#0000AA\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"36\" y=\"32\" width=\"72\" height=\"16\" fill=\"#000000\"/>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(Count(svg, "<rect"), 2u) << svg;
}

// A box's background in the same columns of neighbouring rows is one rect;
// brown is the VGA's, not dark yellow; blinking is drawn steady.
TEST(ScreenSvg, BackgroundsOfNeighbouringRowsJoinAndBlinkingIsSteady) {
  ScreenImage image = Page();
  for (int row = 10; row <= 12; ++row) Put(image, row, 20, "    ", 0x60);
  Put(image, 11, 21, "!", 0xE0);  // blinking black on brown
  const std::string svg = ScreenSvg(image, "t");
  EXPECT_NE(svg.find("<rect x=\"171\" y=\"144\" width=\"36\" height=\"48\" fill=\"#AA5500\"/>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(Count(svg, "<rect"), 2u) << svg;
  EXPECT_NE(svg.find("fill=\"#000000\" textLength=\"9\" lengthAdjust=\"spacingAndGlyphs\">!<"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("animate"), std::string::npos);
}

TEST(ScreenSvg, MarkupCharactersAreEscapedAndNulAndFfAreBlanks) {
  ScreenImage image = Page();
  Put(image, 1, 1, "<&>", 0x1F);
  image.At(1, 4) = Cell{0x00, 0x1F};
  image.At(1, 5) = Cell{0xFF, 0x1F};
  image.At(1, 6) = Cell{0x01, 0x1F};
  const std::string svg = ScreenSvg(image, "a <b> & c");
  EXPECT_NE(svg.find("<title>a &lt;b&gt; &amp; c</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">&lt;&amp;&gt;  \u263A</text>"), std::string::npos) << svg;
}

// The DOS underline cursor in the ink of the cell it stands on, only while
// it is visible.
TEST(ScreenSvg, TheVisibleCursorIsAnUnderlineInItsCellsInk) {
  ScreenImage image = Page();
  image.At(20, 61) = Cell{' ', 0x0E};
  image.cursor_row = 20;
  image.cursor_column = 61;
  image.cursor_visible = true;
  const std::string cursor =
      "<rect x=\"540\" y=\"318\" width=\"9\" height=\"2\" fill=\"#FFFF55\"/>";
  EXPECT_NE(ScreenSvg(image, "t").find(cursor), std::string::npos) << ScreenSvg(image, "t");
  image.cursor_visible = false;
  EXPECT_EQ(ScreenSvg(image, "t").find("height=\"2\""), std::string::npos);
}

}  // namespace
}  // namespace km::e2e
