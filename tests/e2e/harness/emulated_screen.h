#pragma once
// The screen a real terminal shows, read back into the notation of the
// in-process screen tests (tests/support/screen_picture.h): each cell as the
// code page 437 byte and the attribute byte the program meant, so that an
// end-to-end case compares a screen with the same pictures, legend and
// failure messages as a screen test.
//
//   EXPECT_TRUE(TextIs(terminal, kMenuText));
//   EXPECT_TRUE(ColoursAre(terminal, kMenuColours));
//
// Colours are read back to DOS colours however the program sent them: as
// the palette's first 16, as the 256-colour index nearest to a DOS colour's
// VGA value, or as the VGA value itself (terminal/vga_colours.h). A cell
// that the notation cannot hold (a character code page 437 lacks, a
// terminal's default colour, any other colour, reverse video, a bold ink on
// a terminal whose bright inks are colours of their own) fails the
// comparison by name rather than passing for a byte. The cursor's place and
// visibility are read too; its shape is in the program's output, not on the
// screen, and is left at kNormal.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/pty_terminal.h"
#include "terminal/screen_image.h"

namespace km::e2e {

// How a terminal shows the bright inks, DOS colours 8 to 15.
enum class BrightInk {
  kOwnColours,  // as palette colours 8 to 15: terminals of 16 colours or more
  kBold,        // as bold colours 0 to 7: terminals of 8 colours
};

// A cell whose character or colours an image cannot hold, and why.
struct UnreadableCell {
  int row;
  int column;
  std::string why;  // "reverse video"
};

// The top-left 80 x 25 cells of the terminal's screen. An unreadable cell's
// byte in the image is 00h, which no picture of a real screen expects.
struct EmulatedScreen {
  ScreenImage image;
  std::vector<UnreadableCell> unreadable_text;
  std::vector<UnreadableCell> unreadable_colours;
};
EmulatedScreen ReadScreen(const PtyTerminal& terminal, BrightInk ink = BrightInk::kOwnColours);

// The picture comparisons of screen_picture.h on the terminal's screen.
::testing::AssertionResult TextIs(const PtyTerminal& terminal, std::string_view picture);
::testing::AssertionResult ColoursAre(const PtyTerminal& terminal, std::string_view picture,
                                      BrightInk ink = BrightInk::kOwnColours);
// Only the rows given, numbered as WithRows takes them.
::testing::AssertionResult TextRowsAre(const PtyTerminal& terminal, std::string_view rows);
::testing::AssertionResult ColourRowsAre(const PtyTerminal& terminal, std::string_view rows,
                                         BrightInk ink = BrightInk::kOwnColours);

// Waits until the terminal's text is the picture (or the rows given are),
// for a frame that arrives in pieces; on failure, the comparison's message.
::testing::AssertionResult WaitUntilTextIs(PtyTerminal& terminal, std::string_view picture,
                                           milliseconds timeout = kDefaultTimeout);
::testing::AssertionResult WaitUntilTextRowsAre(PtyTerminal& terminal, std::string_view rows,
                                                milliseconds timeout = kDefaultTimeout);

}  // namespace km::e2e
