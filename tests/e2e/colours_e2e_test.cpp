// The colours an operator sees: the PC's own where the terminal can show
// them (by value, or the nearest of the 256), the terminal's own where the
// operator asks for them. Each way, the menu reads back as the same picture.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "support/main_menu_pictures.h"

namespace km::e2e {
namespace {

enum class Sent { kByValue, kNearest256, kTheirOwn };

// A cell of the menu and what it is sent as each way: its VGA values, the
// nearest of the 256, the terminal's own 16 (ANSI numbers).
struct Spot {
  int row;
  int column;
  const char* what;
  Rgb foreground_value, background_value;
  int foreground_index, background_index;
  int foreground_own, background_own;
};

// clang-format off
const Spot kSpots[] = {
    {1, 1, "bright white on blue", {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0xAA}, 231, 19, 15, 4},
    {3, 17, "bright white on red", {0xFF, 0xFF, 0xFF}, {0xAA, 0x00, 0x00}, 231, 124, 15, 1},
    {4, 19, "light blue on light grey", {0x55, 0x55, 0xFF}, {0xAA, 0xAA, 0xAA}, 63, 248, 12, 7},
    {9, 7, "yellow on black", {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0x00}, 227, 16, 11, 0},
    {9, 26, "light grey on black", {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}, 248, 16, 7, 0},
    {24, 1, "light grey on blue", {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0xAA}, 248, 19, 7, 4},
};
// clang-format on

TEST(Colours, TheMenuIsSentInThePcsColoursOrTheTerminalsOwnAsAskedAndReadsTheSame) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    Sent sent;
  };
  const Case cases[] = {
      {"COLORTERM=truecolor", {{"COLORTERM", "truecolor"}}, Sent::kByValue},
      {"256 colours", {}, Sent::kNearest256},
      {"KM_COLOURS=terminal", {{"KM_COLOURS", "terminal"}}, Sent::kTheirOwn},
      {"KM_COLOURS=terminal, COLORTERM=truecolor",
       {{"KM_COLOURS", "terminal"}, {"COLORTERM", "truecolor"}},
       Sent::kTheirOwn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal;
    RunOptions options = UnderTerm("xterm-256color");
    options.env = c.env;
    ASSERT_TRUE(StartKmconfig(terminal, options));
    EXPECT_TRUE(ColoursAre(terminal, testing::kMenuColours));
    for (const Spot& spot : kSpots) {
      SCOPED_TRACE(spot.what);
      const Cell cell = terminal.CellAt(spot.row, spot.column);
      switch (c.sent) {
        case Sent::kByValue:
          EXPECT_EQ(cell.foreground, kDirectColour);
          EXPECT_EQ(cell.background, kDirectColour);
          EXPECT_EQ(cell.foreground_rgb, spot.foreground_value);
          EXPECT_EQ(cell.background_rgb, spot.background_value);
          break;
        case Sent::kNearest256:
          EXPECT_EQ(cell.foreground, spot.foreground_index);
          EXPECT_EQ(cell.background, spot.background_index);
          break;
        case Sent::kTheirOwn:
          EXPECT_EQ(cell.foreground, spot.foreground_own);
          EXPECT_EQ(cell.background, spot.background_own);
          break;
      }
    }
    // Every cell, not only those looked at: by value, from the cube and the
    // grey ramp, or from the terminal's own 16, never a mixture.
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell cell = terminal.CellAt(row, column);
        for (const auto& [colour, value] : {std::pair(cell.foreground, cell.foreground_rgb),
                                            std::pair(cell.background, cell.background_rgb)}) {
          const bool as_sent = c.sent == Sent::kByValue      ? colour == kDirectColour
                               : c.sent == Sent::kNearest256 ? colour >= 16
                                                             : colour >= 0 && colour < 16;
          ASSERT_TRUE(as_sent) << "row " << row << ", column " << column << ": "
                               << DescribeColour(colour, value);
        }
      }
    }
  }
}

}  // namespace
}  // namespace km::e2e
