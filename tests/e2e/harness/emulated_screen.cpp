/*
 * Reads the cells of a pty terminal back into an image of code page 437 and attribute bytes, and
 * hands that image to the in-process picture comparisons. ReadScreen translates text and colours
 * apart from each other and notes what it cannot translate in two lists. A comparison takes a
 * fresh reading, then lets Judged fail on unreadable cells of the compared rows before the
 * picture's own verdict counts. The waiting forms repeat that reading until it matches or the wait
 * gives up.
 */
#include "e2e/harness/emulated_screen.h"

#include <algorithm>
#include <optional>

#include "support/screen_picture.h"
#include "terminal/vga_colours.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace km::e2e {

namespace {

// DOS counts blue as 1 and red as 4, the terminal's palette the other way
// round; the swap is its own inverse.
int DosColour(int palette) {
  // Bits 0 and 2 change places, bits 1 and 3 stay: palette 1 (red) gives 4, and palette 12 (bright
  // blue, 1100b) gives 9.
  return ((palette & 1) << 2) | (palette & 2) | ((palette & 4) >> 2) | (palette & 8);
}

// The one character of a cell's UTF-8 text; nothing for none or several.
std::optional<char32_t> OneCharacter(const std::string& text) {
  size_t at = 0;
  const std::optional<char32_t> c = NextUtf8Character(text, at);
  // A cell may hold a base character with combining marks after it; the text left over then counts
  // as several.
  if (!c || at != text.size()) return std::nullopt;
  return c;
}

// The DOS colour (0-15) that a colour as the terminal holds it stands for,
// however the program sent it: one of the palette's first 16 (ANSI order),
// the 256-colour index nearest to the colour's VGA value, or the VGA value
// itself; or why it stands for none.
std::optional<int> DosColourOf(int colour, Rgb value, const char* which, std::string* why) {
  int dos = -1;
  if (colour == kDirectColour) {
    dos = DosColourOfVga(value);
  } else if (colour >= 0 && colour < kDosColours) {
    dos = DosColour(colour);
  } else if (colour >= kDosColours) {
    dos = DosColourOfPalette256(colour);
  }
  if (dos >= 0) return dos;
  *why = std::string(which) + " " + DescribeColour(colour, value);
  *why += colour == kDirectColour ? ", which is none of the 16 VGA colours"
                                  : ", which shows none of the 16 DOS colours";
  return std::nullopt;
}

// The attribute byte the cell's colours stand for, or why there is none.
std::optional<std::uint8_t> Attribute(const Cell& cell, BrightInk ink, std::string* why) {
  // Reverse video swaps the two colours on the screen but not in the cell, so translating them as
  // stored would give the wrong byte.
  if (cell.reverse) {
    *why = "reverse video";
    return std::nullopt;
  }
  if (cell.foreground == kDefaultColour || cell.background == kDefaultColour) {
    *why = "a colour that is not one of the palette's (" +
           DescribeColour(cell.foreground, cell.foreground_rgb) + " on " +
           DescribeColour(cell.background, cell.background_rgb) + ")";
    return std::nullopt;
  }
  const std::optional<int> background =
      DosColourOf(cell.background, cell.background_rgb, "background", why);
  if (!background) return std::nullopt;
  // A background has three bits, since bit 7 of the attribute is the blink: 12 << 4 would be C0h,
  // which reads as blinking on red.
  if (*background > 7) {
    *why = "background " + DescribeColour(cell.background, cell.background_rgb) +
           ", which a DOS attribute lacks";
    return std::nullopt;
  }
  int foreground = 0;
  if (ink == BrightInk::kBold) {
    if (cell.foreground < 0 || cell.foreground > 7) {
      *why = "foreground " + DescribeColour(cell.foreground, cell.foreground_rgb) +
             " on a terminal of 8 colours";
      return std::nullopt;
    }
    // Bold supplies the bright bit here: bold palette 7 is shown as 15, which on a red ground
    // gives 4Fh.
    foreground = DosColour(cell.ShownForeground());
  } else if (cell.bold) {
    *why = "bold, which a terminal with bright colours of its own is never sent";
    return std::nullopt;
  } else {
    const std::optional<int> dos =
        DosColourOf(cell.foreground, cell.foreground_rgb, "foreground", why);
    if (!dos) return std::nullopt;
    foreground = *dos;
  }
  // Blinking dark grey on light grey is 80h | 7 << 4 | 8 = F8h.
  const int attribute = (cell.blink ? 0x80 : 0) | (*background << 4) | foreground;
  return static_cast<std::uint8_t>(attribute);
}

// The row numbers of rows written as WithRows takes them ("  8|...|").
std::vector<bool> ListedRows(std::string_view rows) {
  std::vector<bool> listed(kScreenRows + 1, false);
  while (!rows.empty()) {
    // Without a newline find gives npos, which min turns into the end of the text, so the last
    // line needs none.
    const size_t end = std::min(rows.find('\n'), rows.size());
    std::string_view line = rows.substr(0, end);
    rows.remove_prefix(std::min(end + 1, rows.size()));
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    int number = 0;
    for (size_t i = 0; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      number = number * 10 + (line[i] - '0');
    }
    // A line without a leading number leaves 0 and marks no row, as does a number past the last
    // row.
    if (number >= 1 && number <= kScreenRows) listed[number] = true;
  }
  return listed;
}

// The unreadable cells of the rows compared first, then what the picture
// comparison found.
::testing::AssertionResult Judged(const std::vector<UnreadableCell>& unreadable,
                                  const std::vector<bool>& rows_compared,
                                  const ::testing::AssertionResult& compared) {
  std::vector<const UnreadableCell*> found;
  for (const UnreadableCell& cell : unreadable) {
    if (rows_compared[cell.row]) found.push_back(&cell);
  }
  // Without an unreadable cell in these rows the picture's verdict stands either way; with one the
  // result is a failure even where the picture matched.
  if (found.empty()) return compared;
  auto failure = ::testing::AssertionFailure();
  failure << found.size() << " cell(s) that the pictures cannot show, the first at row "
          << found.front()->row << ", column " << found.front()->column << ": "
          << found.front()->why << "\n";
  if (!compared) failure << compared.message();
  return failure;
}

const std::vector<bool> kEveryRow(kScreenRows + 1, true);

}  // namespace

// The lists fill row by row from the left, so their first entry is the topmost, then leftmost
// cell, which Judged names in its message. One cell may stand in both.
EmulatedScreen ReadScreen(const PtyTerminal& terminal, BrightInk ink) {
  EmulatedScreen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      km::Cell& cell = screen.image.At(row, col);
      cell = km::Cell{0, 0};
      // CellAt answers for places outside the window too, with a default Cell, so they are sorted
      // out first. A window of 60 columns puts 25 x 20 = 500 cells in both lists.
      if (row > terminal.Rows() || col > terminal.Cols()) {
        const UnreadableCell outside{row, col,
                                     "outside the " + std::to_string(terminal.Cols()) + " x " +
                                         std::to_string(terminal.Rows()) + " screen"};
        screen.unreadable_text.push_back(outside);
        screen.unreadable_colours.push_back(outside);
        continue;
      }
      const Cell shown = terminal.CellAt(row, col);
      const std::optional<char32_t> character = OneCharacter(shown.text);
      const std::optional<std::uint8_t> byte =
          character ? UnicodeToCp437(*character) : std::nullopt;
      // Byte 0 is kept for unreadable cells, so a character that maps to it is refused. A cell
      // never written to arrives as a space and reads as 20h.
      if (byte && *byte != 0) {
        cell.character = *byte;
      } else {
        screen.unreadable_text.push_back(
            {row, col, "\"" + shown.text + "\", which code page 437 lacks"});
      }
      std::string why;
      if (const std::optional<std::uint8_t> attribute = Attribute(shown, ink, &why)) {
        cell.attribute = *attribute;
      } else {
        screen.unreadable_colours.push_back({row, col, why});
      }
    }
  }
  screen.image.cursor_row = terminal.CursorRow();
  screen.image.cursor_column = terminal.CursorCol();
  screen.image.cursor_visible = terminal.CursorVisible();
  return screen;
}

::testing::AssertionResult TextIs(const PtyTerminal& terminal, std::string_view picture) {
  // The ink matters to the colours alone, so the text comparisons leave it at its default.
  const EmulatedScreen screen = ReadScreen(terminal);
  return Judged(screen.unreadable_text, kEveryRow, testing::TextIs(screen.image, picture));
}

::testing::AssertionResult ColoursAre(const PtyTerminal& terminal, std::string_view picture,
                                      BrightInk ink) {
  const EmulatedScreen screen = ReadScreen(terminal, ink);
  return Judged(screen.unreadable_colours, kEveryRow, testing::ColoursAre(screen.image, picture));
}

::testing::AssertionResult TextRowsAre(const PtyTerminal& terminal, std::string_view rows) {
  const EmulatedScreen screen = ReadScreen(terminal);
  return Judged(screen.unreadable_text, ListedRows(rows), testing::TextRowsAre(screen.image, rows));
}

::testing::AssertionResult ColourRowsAre(const PtyTerminal& terminal, std::string_view rows,
                                         BrightInk ink) {
  const EmulatedScreen screen = ReadScreen(terminal, ink);
  return Judged(screen.unreadable_colours, ListedRows(rows),
                testing::ColourRowsAre(screen.image, rows));
}

::testing::AssertionResult WaitUntilTextIs(PtyTerminal& terminal, std::string_view picture,
                                           milliseconds timeout) {
  const auto waited = terminal.WaitFor([&] { return static_cast<bool>(TextIs(terminal, picture)); },
                                       "the pictured text", timeout);
  if (waited) return waited;
  // Nothing is read from the terminal between the last failed try and this one, so it sees the
  // same screen and supplies the differences; the wait's message adds whether time ran out or the
  // program ended.
  return TextIs(terminal, picture) << "\n" << waited.message();
}

::testing::AssertionResult WaitUntilTextRowsAre(PtyTerminal& terminal, std::string_view rows,
                                                milliseconds timeout) {
  const auto waited = terminal.WaitFor(
      [&] { return static_cast<bool>(TextRowsAre(terminal, rows)); }, "the pictured rows", timeout);
  if (waited) return waited;
  return TextRowsAre(terminal, rows) << "\n" << waited.message();
}

}  // namespace km::e2e
