#include "terminal/frame_encoder.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <clocale>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "terminal/colour_mapping.h"
#include "terminal/glyph_table.h"
#include "terminal/terminfo_entry.h"
#include "terminal/vga_colours.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace km {
namespace {

// DOS counts red and blue the other way round from ANSI; the swap is its
// own inverse.
int SwappedRedAndBlue(int colour) {
  return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2) | (colour & 8);
}

// A terminal emulator (libvterm, which behaves as xterm does) reading what
// the encoder sends, and its screen read back as code page 437 cells.
class EmulatedTerminal {
 public:
  EmulatedTerminal() : terminal_(vterm_new(kScreenRows, kScreenColumns)) {
    vterm_set_utf8(terminal_, 1);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedTerminal() { vterm_free(terminal_); }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

  // The cell as the program meant it; on a terminal of 8 colours bold lifts
  // the foreground to its bright half. 00h for what code page 437 lacks.
  Cell At(int row, int column, bool bold_is_bright) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    const char32_t character = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    // A colour as the terminal's own 0-15 (ANSI order) however it was sent:
    // the PC's colours as the nearest of the 256 or by value come back to
    // the DOS colour they stand for.
    const auto colour = [](const VTermColor& c) {
      int dos = -1;
      if (VTERM_COLOR_IS_INDEXED(&c)) {
        if (c.indexed.idx < 16) return static_cast<int>(c.indexed.idx);
        dos = DosColourOfPalette256(c.indexed.idx);
      } else if (VTERM_COLOR_IS_RGB(&c)) {
        dos = DosColourOfVga({c.rgb.red, c.rgb.green, c.rgb.blue});
      }
      return dos < 0 ? -1 : SwappedRedAndBlue(dos);
    };
    int foreground = colour(cell.fg);
    if (bold_is_bright && cell.attrs.bold && foreground >= 0) foreground += 8;
    const int background = colour(cell.bg);
    if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return {0, 0};
    const int attribute = (cell.attrs.blink ? 0x80 : 0) | SwappedRedAndBlue(background) << 4 |
                          SwappedRedAndBlue(foreground);
    return {UnicodeToCp437(character).value_or(0), static_cast<std::uint8_t>(attribute)};
  }
  std::pair<int, int> Cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return {position.row + 1, position.col + 1};
  }

 private:
  VTerm* terminal_;
  VTermScreen* screen_;
};

// The encoder for one terminal type, with what it rests on.
struct Encoding {
  explicit Encoding(const char* type, bool utf8 = true, ColourSettings settings = {}) {
    std::string error;
    entry = TerminfoEntry::Load(type, -1, &error);
    if (entry == nullptr) return;
    glyphs = std::make_unique<GlyphTable>(utf8, *entry);
    colours = std::make_unique<ColourMapping>(*entry, settings);
    encoder = std::make_unique<FrameEncoder>(*entry, *colours, *glyphs);
  }
  std::string Draw(const ScreenImage& image) {
    std::string out;
    encoder->Draw(image, out);
    return out;
  }
  std::unique_ptr<TerminfoEntry> entry;
  std::unique_ptr<GlyphTable> glyphs;
  std::unique_ptr<ColourMapping> colours;
  std::unique_ptr<FrameEncoder> encoder;
};

// Pages like the screens': runs of frame lines, blanks and letters in the
// screens' colours, a field here and there, the cursor anywhere.
ScreenImage RandomPage(std::mt19937& random) {
  constexpr std::string_view kCharacters = "\xCD\xBA\xC9\xBB\xC8\xBC -_ABCxyz";
  constexpr std::uint8_t kAttributes[] = {0x1F, 0x17, 0x0F, 0x07, 0x0E, 0x8F, 0x4F, 0x7F, 0x79};
  ScreenImage image;
  std::size_t at = 0;
  while (at < image.cells.size()) {
    const Cell cell{static_cast<std::uint8_t>(kCharacters[random() % kCharacters.size()]),
                    kAttributes[random() % std::size(kAttributes)]};
    const std::size_t run = 1 + random() % 30;
    for (std::size_t i = 0; i < run && at < image.cells.size(); ++i) image.cells[at++] = cell;
  }
  image.cursor_row = 1 + static_cast<int>(random() % kScreenRows);
  image.cursor_column = 1 + static_cast<int>(random() % kScreenColumns);
  return image;
}

// The next page: a few cells changed, as a key or a screen's opening does.
ScreenImage Changed(ScreenImage image, std::mt19937& random) {
  const ScreenImage other = RandomPage(random);
  const std::size_t changes = random() % 3 == 0 ? image.cells.size() : random() % 40;
  for (std::size_t i = 0; i < changes; ++i) {
    const std::size_t at = random() % image.cells.size();
    image.cells[at] = other.cells[at];
  }
  image.cursor_row = other.cursor_row;
  image.cursor_column = other.cursor_column;
  return image;
}

::testing::AssertionResult Shows(const EmulatedTerminal& terminal, const ScreenImage& image,
                                 bool bold_is_bright) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell shown = terminal.At(row, column, bold_is_bright);
      const Cell& meant = image.At(row, column);
      if (shown != meant) {
        return ::testing::AssertionFailure()
               << "row " << row << " column " << column << " shows " << int{shown.character} << "/"
               << std::hex << int{shown.attribute} << " instead of " << std::dec
               << int{meant.character} << "/" << std::hex << int{meant.attribute};
      }
    }
  }
  if (terminal.Cursor() != std::pair(image.cursor_row, image.cursor_column)) {
    return ::testing::AssertionFailure()
           << "the cursor stands at " << terminal.Cursor().first << "," << terminal.Cursor().second;
  }
  return ::testing::AssertionSuccess();
}

class FrameEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override { (void)std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void TearDown() override { (void)std::setlocale(LC_CTYPE, "C"); }
};

// Whatever the pages and however they follow one another, the terminal
// ends up showing each one exactly: every cell, colour and the cursor.
TEST_F(FrameEncoderTest, EveryFrameLeavesTheTerminalShowingThePage) {
  struct Case {
    const char* type;
    bool repeat_one_byte;
    bool repeat_several_bytes;
    bool bold_is_bright;  // a terminal of 8 colours
    ColourSettings colours = {};
  };
  const Case cases[] = {
      // The nearest of the 256 with rep, the VGA values without.
      {"xterm-256color", true, true, false},
      {"xterm-256color", false, false, false, {.colours_by_value = true}},
      {"xterm", true, false, true},
      {"linux", false, false, true},
      {"screen", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.colours.colours_by_value ? " by value" : ""));
    Encoding encoding(c.type, true, c.colours);
    ASSERT_NE(encoding.entry, nullptr);
    encoding.encoder->UseRepeat(c.repeat_one_byte, c.repeat_several_bytes);
    EmulatedTerminal terminal;
    std::mt19937 random(27);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same pages every run
    ScreenImage page = RandomPage(random);
    for (int frame = 0; frame < 60; ++frame) {
      SCOPED_TRACE(frame);
      if (frame == 30) encoding.encoder->Forget();  // a full redraw in between
      terminal.Feed(encoding.Draw(page));
      ASSERT_TRUE(Shows(terminal, page, c.bold_is_bright));
      page = Changed(page, random);
    }
  }
}

TEST_F(FrameEncoderTest, AFrameSendsOnlyWhatChanged) {
  Encoding encoding("xterm-256color");
  ASSERT_NE(encoding.entry, nullptr);
  encoding.encoder->UseRepeat(true, true);
  ScreenImage page;
  for (Cell& cell : page.cells) cell = Cell{' ', 0x1F};
  for (int column = 54; column <= 64; ++column) page.At(8, column) = Cell{'-', 0x0E};
  page.cursor_row = 8;
  page.cursor_column = 54;
  EXPECT_GT(encoding.Draw(page).size(), 0u);
  EXPECT_EQ(encoding.Draw(page), "") << "nothing changed";

  // A key typed into the field: its character, and nothing else, since
  // the cursor stands there already in the field's colours.
  page.At(8, 54) = Cell{'x', 0x0E};
  page.cursor_column = 55;
  EXPECT_EQ(encoding.Draw(page), "x");

  // The cursor alone moves back, the shortest way: to its column.
  page.cursor_column = 54;
  EXPECT_EQ(encoding.Draw(page), "\x1b[54G");
}

// A run of one cell goes out as rep only where the terminal has shown it
// repeats such a character, and only where that is shorter.
TEST_F(FrameEncoderTest, RunsUseRepWhereTheTerminalRepeatsThem) {
  ScreenImage page;
  for (Cell& cell : page.cells) cell = Cell{' ', 0x1F};
  for (int column = 3; column <= 77; ++column) page.At(2, column) = Cell{0xCD, 0x1F};
  struct Case {
    bool one_byte;
    bool several_bytes;
    std::size_t blank_runs;  // "ESC [ n b" after a blank: the rows of blanks but the
                             // second, whose runs of two and three are shorter plain
    std::size_t double_lines;
  };
  const Case cases[] = {
      {false, false, 0, 75},
      {true, false, 24, 75},
      {true, true, 24, 1},
  };
  for (const Case& c : cases) {
    Encoding encoding("xterm-256color");
    ASSERT_NE(encoding.entry, nullptr);
    encoding.encoder->UseRepeat(c.one_byte, c.several_bytes);
    const std::string frame = encoding.Draw(page);
    std::size_t blank_runs = 0;
    for (std::size_t at = frame.find(" \x1b["); at != std::string::npos;
         at = frame.find(" \x1b[", at + 1)) {
      const std::size_t end = frame.find_first_not_of("0123456789", at + 3);
      if (end != std::string::npos && frame[end] == 'b') ++blank_runs;
    }
    std::size_t double_lines = 0;
    for (std::size_t at = frame.find("\u2550"); at != std::string::npos;
         at = frame.find("\u2550", at + 1)) {
      ++double_lines;
    }
    EXPECT_EQ(blank_runs, c.blank_runs) << c.one_byte << c.several_bytes;
    EXPECT_EQ(double_lines, c.double_lines) << c.one_byte << c.several_bytes;
  }
}

// On a terminal whose margins wrap at once (am without xenl) the bottom-right
// cell would scroll the screen: it is written one cell early and pushed into
// place by inserting the cell before it.
TEST_F(FrameEncoderTest, TheBottomRightCellNeverScrollsTheScreen) {
  Encoding encoding("ansi");
  ASSERT_NE(encoding.entry, nullptr);
  ASSERT_TRUE(encoding.entry->Flag("am") && !encoding.entry->Flag("xenl"));
  ScreenImage page;
  page.cursor_row = 1;
  page.cursor_column = 1;
  (void)encoding.Draw(page);
  page.At(kScreenRows, kScreenColumns) = Cell{'Z', 0x07};
  const std::string frame = encoding.Draw(page);
  const std::string early = encoding.entry->Bytes("cup", kScreenRows - 1, kScreenColumns - 2);
  const std::string insert = encoding.entry->Bytes("ich", 1);
  EXPECT_EQ(frame.find(early + "Z" + early + insert + " "), 0u) << frame;
}

}  // namespace
}  // namespace km
