/*
 * Tests the picture helpers on images whose cells are known: a test changes a few cells of a fresh
 * image, builds the expected picture with Framed and checks the outcome of the comparison.
 * Fragments of failure messages are matched letter for letter, so rewording a message in the
 * helpers means changing it here too.
 */
#include "support/screen_picture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace km::testing {
namespace {

// A picture of `rows` framed rows, each `row` (UTF-8) between bars, as a
// test writes it in a raw string literal.
std::string Framed(const std::string& row, int rows = kScreenRows) {
  // The leading line break, the indentation and the closing blanks copy what a raw string literal
  // leaves around its rows, so skipping them is tested too.
  std::string picture = "\n";
  for (int i = 0; i < rows; ++i) picture += "    |" + row + "|\n";
  return picture + "  ";
}

// Parentheses are needed: with braces the initializer-list constructor would win and the row would
// have two characters instead of 80.
const std::string kBlankRow(kScreenColumns, ' ');
const std::string kGreyRow(kScreenColumns, 'g');

std::string Message(const ::testing::AssertionResult& result) { return result.message(); }

TEST(ScreenPicture, AFreshImageIsBlankLightGreyOnBlack) {
  const ScreenImage image;
  EXPECT_TRUE(TextIs(image, Framed(kBlankRow)));
  EXPECT_TRUE(ColoursAre(image, Framed(kGreyRow)));
}

TEST(ScreenPicture, TheFirstDifferenceIsNamedWithTheByteDrawnThere) {
  ScreenImage image;
  // This cell comes before the one in row 9 in reading order, so it must be the one named. The
  // legend lacks 1Eh, hence the '?' expected below.
  image.At(3, 7) = Cell{'X', 0x1E};
  image.At(9, 2) = Cell{0xC9, 0x1F};
  const auto text = TextIs(image, Framed(kBlankRow));
  EXPECT_FALSE(text);
  EXPECT_NE(Message(text).find("text differs first at row 3, column 7: expected ' ', drawn 'X' "
                               "(58h)"),
            std::string::npos)
      << Message(text);
  // Both pictures follow, rows numbered; the drawn one shows C9h as Unicode.
  EXPECT_NE(Message(text).find(" 9 | ╔"), std::string::npos) << Message(text);

  const auto colours = ColoursAre(image, Framed(kGreyRow));
  EXPECT_FALSE(colours);
  EXPECT_NE(Message(colours).find("colours differ"), std::string::npos);
  EXPECT_NE(Message(colours).find("row 3, column 7: expected 'g', drawn '?' (attribute 1Eh)"),
            std::string::npos)
      << Message(colours);
  EXPECT_NE(Message(colours).find("legend:\nW 1Fh bright white on blue"), std::string::npos);
}

TEST(ScreenPicture, APictureNotOf25RowsOf80CellsBetweenBarsIsRefused) {
  const ScreenImage image;
  // The last picture has a single row as well as no bars, and the bars must be what is reported.
  // In the third, Framed's closing blanks become the indentation of the extra row.
  const struct {
    std::string picture;
    const char* told;
  } cases[] = {
      {Framed(kBlankRow, 24), "it has 24 rows, not 25"},
      {Framed(std::string(79, ' ')), "row 1 has 79 cells, not 80"},
      {Framed(kBlankRow) + "|" + kBlankRow + "|\n", "it has 26 rows, not 25"},
      {"\n  " + std::string(80, 'x') + "\n", "row 1 does not stand between two bars"},
  };
  for (const auto& c : cases) {
    const auto result = TextIs(image, c.picture);
    EXPECT_FALSE(result) << c.told;
    EXPECT_NE(Message(result).find(std::string("malformed: ") + c.told), std::string::npos)
        << Message(result);
  }
}

TEST(ScreenPicture, WithRowsReplacesTheNumberedRowsOnly) {
  ScreenImage image;
  image.At(2, 1).character = 'A';
  image.At(25, 80).character = 'Z';
  const std::string rows =
      "\n     2|A" + std::string(79, ' ') + "|\n    25|" + std::string(79, ' ') + "Z|\n  ";
  EXPECT_TRUE(TextIs(image, WithRows(Framed(kBlankRow), rows)));
  // Only those rows: the other 23 are still blank and must be.
  image.At(3, 1).character = 'B';
  // The rows not replaced still come from the blank picture, so the B in row 3 now differs.
  EXPECT_FALSE(TextIs(image, WithRows(Framed(kBlankRow), rows)));
}

TEST(ScreenPicture, WithRowsRefusesARowWithoutANumberOrNotOf80Cells) {
  const std::string picture = Framed(kBlankRow);
  // In turn: no number, numbers just outside 1 to 25, a number that is not all digits, 79 cells,
  // and no closing bar.
  for (const std::string& rows :
       {"  |" + kBlankRow + "|", " 0|" + kBlankRow + "|", "26|" + kBlankRow + "|",
        "x1|" + kBlankRow + "|", " 5|" + std::string(79, ' ') + "|", " 5|" + kBlankRow}) {
    EXPECT_THROW(WithRows(picture, rows), std::invalid_argument) << rows;
  }
  EXPECT_THROW(WithRows(Framed(kBlankRow, 24), ""), std::invalid_argument);
}

TEST(ScreenPicture, RowChecksLookAtTheNumberedRowsAlone) {
  ScreenImage image;
  image.At(2, 1) = Cell{'A', 0x1F};
  image.At(3, 1) = Cell{'B', 0x4F};  // in no row checked
  const std::string text_row = "\n     2|A" + std::string(79, ' ') + "|\n  ";
  const std::string colour_row = "\n     2|W" + std::string(79, 'g') + "|\n  ";
  EXPECT_TRUE(TextRowsAre(image, text_row));
  EXPECT_TRUE(ColourRowsAre(image, colour_row));

  // One cell changes both character and colour, so both checks must now fail there.
  image.At(2, 80) = Cell{'C', 0x17};
  const auto text = TextRowsAre(image, text_row);
  EXPECT_FALSE(text);
  EXPECT_NE(Message(text).find("text differs first at row 2, column 80: expected ' ', drawn 'C'"),
            std::string::npos)
      << Message(text);
  const auto colours = ColourRowsAre(image, colour_row);
  EXPECT_FALSE(colours);
  EXPECT_NE(Message(colours).find("row 2, column 80: expected 'g', drawn 'b'"), std::string::npos)
      << Message(colours);

  // Malformed rows come back as a failed result here, whereas WithRows throws.
  const auto malformed = TextRowsAre(image, " 2|too short|");
  EXPECT_FALSE(malformed);
  EXPECT_NE(Message(malformed).find("the expected rows are malformed"), std::string::npos)
      << Message(malformed);
}

TEST(ScreenPicture, NulIsDrawnSoThatItCannotPassForABlank) {
  ScreenImage image;
  image.At(1, 1).character = 0x00;
  // U+2400 takes three bytes in UTF-8, so the first cell is the first three bytes, not one.
  EXPECT_EQ(ScreenText(image).substr(0, 3), "\u2400");
  EXPECT_FALSE(TextIs(image, Framed(kBlankRow)));
}

// Every letter the legend names is the one the pictures use for its byte.
TEST(ScreenPicture, TheLegendTextAndTheLettersAgree) {
  int entries = 0;
  std::string_view legend = kColourLegend;
  // Finds entries by the h that ends a hex number. No word in the legend may end in h before a
  // blank, or it would be taken for an entry.
  for (size_t at = 0; (at = legend.find("h ", at)) != std::string_view::npos; at += 2) {
    // In "W 1Fh bright" the match is at index 4, the letter at 0 and the digits at 2 and 3.
    const char letter = legend[at - 4];
    unsigned attribute = 0;
    const std::string_view hex = legend.substr(at - 2, 2);
    ASSERT_EQ(std::from_chars(hex.data(), hex.data() + hex.size(), attribute, 16).ec, std::errc());
    EXPECT_EQ(ColourLetter(static_cast<std::uint8_t>(attribute)), letter) << legend.substr(at - 4);
    ++entries;
  }
  // Without the count the loop would also pass when it found no entry; a letter added to the
  // legend raises it.
  EXPECT_EQ(entries, 10);
  EXPECT_EQ(ColourLetter(0x1E), '?');
}

TEST(ScreenPicture, CursorChecksNameWhatDiffers) {
  ScreenImage image;
  image.cursor_row = 8;
  image.cursor_column = 65;
  image.cursor_shape = CursorShape::kOverwrite;
  EXPECT_TRUE(CursorIs(image, 8, 65, CursorShape::kOverwrite));
  EXPECT_FALSE(CursorIs(image, 8, 64, CursorShape::kOverwrite));
  const auto shape = CursorIs(image, 8, 65, CursorShape::kInsert);
  EXPECT_FALSE(shape);
  EXPECT_NE(Message(shape).find("visible at row 8, column 65, overwrite; expected visible at row "
                                "8, column 65, insert"),
            std::string::npos)
      << Message(shape);
  EXPECT_FALSE(CursorHidden(image));
  image.cursor_visible = false;
  EXPECT_TRUE(CursorHidden(image));
  // Position and shape still match; being hidden must be enough to fail the check.
  EXPECT_FALSE(CursorIs(image, 8, 65, CursorShape::kOverwrite));
}

}  // namespace
}  // namespace km::testing
