// The reader of the emulated screen, on what small shell commands print, so
// that a picture that fails end to end can be trusted to be kmconfig's fault.

#include "e2e/harness/emulated_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace km::e2e {
namespace {

// A screen of the cells the shell command prints from the top left.
::testing::AssertionResult Printed(PtyTerminal& terminal, const std::string& printf_text) {
  auto ran = terminal.Run("/bin/sh", {"-c", "printf '" + printf_text + "'"});
  if (!ran) return ran;
  if (!terminal.WaitForExit()) return ::testing::AssertionFailure() << "the shell did not end";
  return ::testing::AssertionSuccess();
}

std::string Message(const ::testing::AssertionResult& result) { return result.message(); }

TEST(EmulatedScreen, ReadsCharactersAsCodePage437AndColoursAsAttributes) {
  PtyTerminal terminal;
  ASSERT_TRUE(Printed(terminal,
                      "\\033[0;97;44mA\\033[0;5;97;40mB\\033[0;93;47mC\\033[0;37;41m"
                      "\\342\\225\\224\\033[0;38;5;9;48;5;1mD\\033[3;7H"));
  const EmulatedScreen screen = ReadScreen(terminal);
  const ScreenImage& image = screen.image;
  EXPECT_EQ(image.At(1, 1), (km::Cell{'A', 0x1F}));  // bright white on blue
  EXPECT_EQ(image.At(1, 2), (km::Cell{'B', 0x8F}));  // blinking
  EXPECT_EQ(image.At(1, 3), (km::Cell{'C', 0x7E}));  // yellow on light grey
  EXPECT_EQ(image.At(1, 4), (km::Cell{0xC9, 0x47}));
  EXPECT_EQ(image.At(1, 5), (km::Cell{'D', 0x4C}));  // 256-colour indexes of the same
  EXPECT_EQ(image.cursor_row, 3);
  EXPECT_EQ(image.cursor_column, 7);
  EXPECT_TRUE(image.cursor_visible);
  // The rest of the screen was never coloured: the terminal's defaults.
  EXPECT_TRUE(screen.unreadable_text.empty());
  ASSERT_EQ(screen.unreadable_colours.size(), 25u * 80u - 5u);
  EXPECT_EQ(screen.unreadable_colours.front().row, 1);
  EXPECT_EQ(screen.unreadable_colours.front().column, 6);
}

// The PC's own colours, sent as the nearest of the 256 or as their VGA
// values, read back as the attributes they stand for; a colour near one of
// them but not the one the program sends is no DOS colour.
TEST(EmulatedScreen, ReadsThePcsColoursSentAsCubeIndexesOrAsVgaValues) {
  PtyTerminal terminal;
  ASSERT_TRUE(Printed(terminal,
                      "\\033[0;38;5;231;48;5;19mA\\033[0;38;5;248;48;5;130mB"
                      "\\033[0;38;2;255;255;85;48;2;170;0;0mC"
                      "\\033[0;5;38;2;85;85;85;48;2;170;170;170mD"
                      "\\033[0;38;5;145;48;5;16mE\\033[0;38;2;170;170;0;48;5;16mF"
                      "\\033[0;38;5;16;48;5;63mG"));
  const EmulatedScreen screen = ReadScreen(terminal);
  EXPECT_EQ(screen.image.At(1, 1).attribute, 0x1F);  // bright white on blue
  EXPECT_EQ(screen.image.At(1, 2).attribute, 0x67);  // light grey on brown
  EXPECT_EQ(screen.image.At(1, 3).attribute, 0x4E);  // yellow on red
  EXPECT_EQ(screen.image.At(1, 4).attribute, 0xF8);  // blinking dark grey on light grey
  ASSERT_GE(screen.unreadable_colours.size(), 3u);
  const UnreadableCell& cube_grey = screen.unreadable_colours[0];
  EXPECT_EQ(cube_grey.column, 5);
  EXPECT_EQ(cube_grey.why, "foreground 145, which shows none of the 16 DOS colours");
  const UnreadableCell& dark_yellow = screen.unreadable_colours[1];
  EXPECT_EQ(dark_yellow.column, 6);
  EXPECT_EQ(dark_yellow.why, "foreground #AAAA00, which is none of the 16 VGA colours");
  const UnreadableCell& light_blue_ground = screen.unreadable_colours[2];
  EXPECT_EQ(light_blue_ground.column, 7);
  EXPECT_EQ(light_blue_ground.why, "background 63, which a DOS attribute lacks");
}

TEST(EmulatedScreen, ReadsBoldAsTheBrightInkOfEightColourTerminals) {
  PtyTerminal terminal;
  ASSERT_TRUE(Printed(terminal, "\\033[0;1;37;41mA\\033[0;37;41mB"));
  const EmulatedScreen eight = ReadScreen(terminal, BrightInk::kBold);
  EXPECT_EQ(eight.image.At(1, 1).attribute, 0x4F);
  EXPECT_EQ(eight.image.At(1, 2).attribute, 0x47);
  // With bright colours of its own a terminal is never sent bold.
  const EmulatedScreen sixteen = ReadScreen(terminal);
  ASSERT_FALSE(sixteen.unreadable_colours.empty());
  EXPECT_EQ(sixteen.unreadable_colours.front().column, 1);
  EXPECT_NE(sixteen.unreadable_colours.front().why.find("bold"), std::string::npos);
}

// What the notation cannot hold fails a comparison by name, whatever the
// picture expects there.
TEST(EmulatedScreen, CellsThePicturesCannotShowFailByName) {
  PtyTerminal terminal;
  ASSERT_TRUE(Printed(terminal, "\\033[0;97;44m\\342\\202\\254\\033[0;7;37;40mR"));
  const std::string blank_row(kScreenColumns, ' ');
  const auto text = TextRowsAre(terminal, " 1|?" + std::string(79, ' ') + "|");
  EXPECT_FALSE(text);
  EXPECT_NE(Message(text).find("first at row 1, column 1: \"\u20ac\", which code page 437 lacks"),
            std::string::npos)
      << Message(text);
  const auto colours = ColourRowsAre(terminal, " 1|W?" + std::string(78, '?') + "|");
  EXPECT_FALSE(colours);
  EXPECT_NE(Message(colours).find("first at row 1, column 2: reverse video"), std::string::npos)
      << Message(colours);
  // Rows not compared may hold anything.
  EXPECT_TRUE(TextRowsAre(terminal, " 2|" + blank_row + "|"));
}

TEST(EmulatedScreen, CellsBeyondASmallWindowCannotBeRead) {
  PtyTerminal terminal;
  RunOptions options;
  options.cols = 60;
  ASSERT_TRUE(terminal.Run("/bin/sh", {"-c", "printf ready"}, options));
  ASSERT_TRUE(terminal.WaitForExit());
  const EmulatedScreen screen = ReadScreen(terminal);
  ASSERT_EQ(screen.unreadable_text.size(), 25u * 20u);
  EXPECT_EQ(screen.unreadable_text.front().column, 61);
  EXPECT_NE(screen.unreadable_text.front().why.find("outside the 60 x 25 screen"),
            std::string::npos);
}

}  // namespace
}  // namespace km::e2e
