#pragma once
// The whole 80 x 25 screen as two pictures, for tests that compare a screen
// with multi-line literals: its characters, and its colours as one letter a
// cell.
//
// An expected picture is written as a raw string literal, one row a line,
// each row's 80 cells between two bars so that blanks at its end show:
//
//   EXPECT_TRUE(TextIs(s, R"(
//     |  ╔═══ ... ═══╗                                                     |
//     ...                                   (25 rows in all)
//   )"));
//
// Blanks before the first bar (the source's indentation) and blank lines
// before the first row and after the last are not part of the picture.
//
// The text shows each code page 437 byte as the screen shows it in Unicode
// (C9h as ╔, CDh as ═); only 00h, which the screen shows as a blank, is drawn
// as ␀ so that it cannot pass for one. The colours show each attribute byte
// as its letter in kColourLegend; an attribute the legend lacks is '?'.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "terminal/screen_image.h"

namespace km::testing {

inline constexpr std::string_view kColourLegend =
    "W 1Fh bright white on blue     b 17h light grey on blue\n"
    "w 0Fh bright white on black    g 07h light grey on black\n"
    "y 0Eh yellow on black          F 8Fh blinking bright white on black\n"
    "R 4Fh bright white on red      G 7Fh bright white on light grey\n"
    "L 79h light blue on light grey k 70h black on light grey\n"
    "? any other attribute\n";

// The letter of an attribute byte in kColourLegend, '?' for one it lacks.
char ColourLetter(std::uint8_t attribute);

// The pictures of an image as plain lines, 25 of 80 cells, each ended by
// "\n" (no bars).
std::string ScreenText(const ScreenImage& image);
std::string ScreenColours(const ScreenImage& image);

// The screen's text, for failure messages of tests that look at a few cells.
inline std::string ScreenDump(const ScreenImage& image) { return ScreenText(image); }

// The picture with some of its rows replaced, for a screen that differs from
// one already pictured in a few rows. `rows` holds one line a row, its number
// (1 to 25) before the first bar:
//
//   const std::string text = WithRows(kMenuText, R"(
//     20|  ║             ║     Enter '1st LETTER' Of Your Selection: R  ║            ║   |
//   )");
//
// Throws std::invalid_argument when the picture or a row is malformed.
std::string WithRows(std::string_view picture, std::string_view rows);

// Whether the image's text or colours are the expected picture. On failure
// the message names the first cell that differs (row and column from 1, and
// the byte drawn there), then shows both pictures with the rows and columns
// numbered, and for colours the legend. A picture that is not 25 rows of 80
// cells between bars is refused as such.
::testing::AssertionResult TextIs(const ScreenImage& image, std::string_view expected);
::testing::AssertionResult ColoursAre(const ScreenImage& image, std::string_view expected);

// Whether the rows given, numbered as WithRows takes them, are the image's
// text or colours; the other rows are not looked at. For a test that needs
// a few rows of a screen pictured whole nowhere else.
::testing::AssertionResult TextRowsAre(const ScreenImage& image, std::string_view rows);
::testing::AssertionResult ColourRowsAre(const ScreenImage& image, std::string_view rows);

// Whether the cursor is visible at row, column in that shape.
::testing::AssertionResult CursorIs(const ScreenImage& image, int row, int column,
                                    CursorShape shape);
// Whether the cursor is hidden.
::testing::AssertionResult CursorHidden(const ScreenImage& image);

}  // namespace km::testing
