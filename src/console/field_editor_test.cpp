/*
 * Plays scripted key presses into the field editor and checks what comes back: the text, the exit
 * code, the cursor, the bells and the cells on the screen. Keys are queued on the test terminal
 * first, as plain characters or as names in angle brackets; EditField or LineEditor then reads the
 * queue until a key ends the edit. Insert mode and the editor options belong to the session, so
 * tests about carrying them over run two edits on one session, while the others start from a fresh
 * one.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/colours.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// The longest field in the table has 11 cells: from column 10 it ends in column 20 and the cursor
// behind it stands in 21, well clear of the right screen edge, which has a test of its own.
constexpr int kRow = 5;
constexpr int kColumn = 10;

// One edit from start to end. The cursor starts behind the text, so a script that works inside it
// has to move there first. `bells` counts the refusals over the whole script, not just those of
// the last key.
struct EditCase {
  const char* name;
  std::string value;
  int length;
  bool insert;
  int allowed;
  const char* keys;
  std::string expected;
  int cursor;  // cursor index at the end, counted from the field's start
  std::int16_t exit_code;
  int bells;
};

// Cursor and bells follow from tracing the keys. In the full field of 11 cells the cursor starts
// at index 11, behind the last cell, so x and y ring; <left> goes to 10, z replaces K and the
// cursor is back at 11 with 2 bells. Inserting inside a full field drops the key without a bell.
TEST(EditField, KeyScripts) {
  const int all = allow::kEverything;
  // A typed character behind the last cell rings even when no class is allowed. Elsewhere the low
  // byte of `allowed` decides: 0x100 leaves it zero, so typing is ignored silently, while 0x100 |
  // kDigits rings for the letter and takes the 1. Word left from the end of "AB  CD" stops at 4,
  // then at 0; in " AB" it passes the word at 1 and stops at 0.
  const std::vector<EditCase> cases = {
      {"overwrite behind the text appends", "ABC", 8, false, all, "x<ret>", "ABCx", 4, 13, 0},
      {"overwrite inside replaces", "ABCD", 8, false, all, "<home><right>x<ret>", "AxCD", 2, 13, 0},
      {"insert inside shifts right", "ABCD", 8, true, all, "<home><right>x<ret>", "AxBCD", 2, 13,
       0},
      {"full field rings until moved left", "ABCDEFGHIJK", 11, false, all, "xy<left>z<ret>",
       "ABCDEFGHIJz", 11, 13, 2},
      {"insert into a full field is silent", "ABCDEFGH", 8, true, all, "<home><right><right>x<ret>",
       "ABCDEFGH", 2, 13, 0},
      {"value longer than the field is cut", "ABCDEFGHIJ", 4, false, all, "<ret>", "ABCD", 4, 13,
       0},
      {"blanks typed stay in the value", "AB", 8, false, all, "  <ret>", "AB  ", 4, 13, 0},
      {"left stops at 0, right at the text end", "AB", 8, false, all,
       "<home><left>x<right><right><right>y<ret>", "xBy", 3, 13, 0},
      {"Del at the end is silent", "ABC", 8, false, all, "<del><ret>", "ABC", 3, 13, 0},
      {"Del inside closes the gap", "ABCD", 8, false, all, "<home><right><del><ret>", "ACD", 1, 13,
       0},
      {"Ctrl-G deletes like Del", "ABCD", 8, false, all, "<home><c-g><ret>", "BCD", 0, 13, 0},
      {"Backspace at 0 rings", "ABC", 8, false, all, "<home><bs><ret>", "ABC", 0, 13, 1},
      {"Backspace deletes left of the cursor", "ABCD", 8, false, all, "<left><bs><ret>", "ABD", 2,
       13, 0},
      {"Ctrl-Backspace deletes like Backspace", "ABC", 8, false, all, "<x7f><ret>", "AB", 2, 13, 0},
      {"word left to the blank's right", "AB  CD", 8, false, all, "<c-left><ret>", "AB  CD", 4, 13,
       0},
      {"word left twice reaches 0", "AB  CD", 8, false, all, "<c-left><c-a><ret>", "AB  CD", 0, 13,
       0},
      {"a word at position 1 is no stop", " AB", 8, false, all, "<c-left><ret>", " AB", 0, 13, 0},
      {"word right to the next word", "AB CD", 8, false, all, "<home><c-right><ret>", "AB CD", 3,
       13, 0},
      {"word right twice reaches the end", "AB CD", 8, false, all, "<home><c-right><c-f><ret>",
       "AB CD", 5, 13, 0},
      {"Ctrl-S and Ctrl-D move one place", "ABC", 8, false, all, "<c-s><c-s><c-d>x<ret>", "ABx", 3,
       13, 0},
      {"Ctrl-Q Ctrl-S goes home", "ABC", 8, false, all, "<c-q><c-s>x<ret>", "xBC", 1, 13, 0},
      {"Ctrl-Q Ctrl-D goes to the end", "ABC", 8, false, all, "<home><c-q><c-d>x<ret>", "ABCx", 4,
       13, 0},
      {"End goes to the end", "ABC", 8, false, all, "<home><end>x<ret>", "ABCx", 4, 13, 0},
      {"Ctrl-Q Ctrl-Y clears to the end", "ABCDEF", 8, false, all,
       "<home><right><right><c-q><c-y><ret>", "AB", 2, 13, 0},
      {"Ctrl-End clears to the end", "ABCDEF", 8, false, all, "<home><right><c-end><ret>", "A", 1,
       13, 0},
      {"Ctrl-Y alone rings", "ABCDEF", 8, false, all, "<home><right><c-y><ret>", "ABCDEF", 1, 13,
       1},
      {"the prefix leaves other keys alone", "AB", 8, false, all, "<c-q>x<c-q><c-s><ret>", "ABx", 0,
       13, 0},
      {"Tab and other control keys ring", "AB", 8, false, all, "<tab><c-b><c-z><ret>", "AB", 2, 13,
       3},
      {"digits only refuse a letter and a blank", "12", 8, false, allow::kDigits, "a 3<ret>", "123",
       3, 13, 2},
      {"letters only refuse digits and symbols", "", 8, false, allow::kLetters, "1/<x82>x<ret>",
       "x", 1, 13, 3},
      {"dates take digits and symbols", "", 8, false, allow::kDigitsAndPunctuation, "1/a2 <ret>",
       "1/2", 3, 13, 2},
      {"every class takes high characters", "", 8, false, all, "<x82><xff><ret>", "\x82\xFF", 2, 13,
       0},
      {"only the low byte of the classes counts", "", 8, false, 0x100 | allow::kDigits, "a1<ret>",
       "1", 1, 13, 1},
      {"no classes stop typing without a bell", "AB", 8, false, 0x100, "x1 <ret>", "AB", 2, 13, 0},
      {"behind the last cell rings before the class test", "AB", 2, false, 0, "x<ret>", "AB", 2, 13,
       1},
      {"Ins switches to insert", "ABCD", 8, false, all, "<home><ins>x<ret>", "xABCD", 1, 13, 0},
      {"Ctrl-V switches to overwrite", "ABCD", 8, true, all, "<home><c-v>x<ret>", "xBCD", 1, 13, 0},
      {"F1 keeps the typed text", "AB", 8, false, all, "x<f1>", "ABx", 3, -59, 0},
      {"Esc keeps the typed text", "AB", 8, false, all, "x<esc>", "ABx", 3, 27, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    // A new session for each row: the <ins> and Ctrl-V rows flip the insert flag, which would
    // otherwise leak into the rows after them.
    TestSession t;
    t.session.console.SetInsertMode(c.insert);
    t.terminal.Press(c.keys);
    std::string value = c.value;
    std::int16_t exit_code = 0;
    EditField(t.session, value, c.length, kRow, kColumn, c.allowed, false, kYellowOnBlack,
              exit_code);
    EXPECT_EQ(value, c.expected);
    // The index counts from 0 at the field's first cell, so "ABC" with x appended ends at index 4,
    // which is column 14.
    EXPECT_EQ(t.session.console.CursorColumn(), kColumn + c.cursor);
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_EQ(t.terminal.Bells(), c.bells);
    // A leftover key would mean that the edit ended before the script did, which the other checks
    // might not show.
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
  }
}

// Covers the keys that end an edit, with the control keys that stand in for some of them: Ctrl-E
// must give the same code as Up. For a key without a named constant the code is worked out from
// its scan code, as in -0x77 for <s77>.
TEST(EditField, EndingKeysGiveMinusTheirScanCode) {
  const std::pair<const char*, std::int16_t> endings[] = {
      {"<ret>", kExitEnter}, {"<esc>", kExitEsc},  {"<f1>", kExitF1},     {"<f2>", -60},
      {"<f9>", -67},         {"<f10>", kExitF10},  {"<up>", kExitUp},     {"<c-e>", kExitUp},
      {"<down>", kExitDown}, {"<c-x>", kExitDown}, {"<pgup>", kExitPgUp}, {"<c-r>", kExitPgUp},
      {"<pgdn>", kExitPgDn}, {"<c-c>", kExitPgDn}, {"<s77>", -0x77},      {"<s54>", -0x54},
  };
  for (const auto& [ending, code] : endings) {
    SCOPED_TRACE(ending);
    TestSession t;
    // The x goes in first, so that "ABx" afterwards proves that the ending key neither discards
    // the typed text nor adds a character of its own.
    t.terminal.Press("x");
    t.terminal.Press(ending);
    std::string value = "AB";
    std::int16_t exit_code = 0;
    EditField(t.session, value, 8, kRow, kColumn, allow::kEverything, false, kYellowOnBlack,
              exit_code);
    EXPECT_EQ(exit_code, code);
    EXPECT_EQ(value, "ABx");
    EXPECT_EQ(t.terminal.Bells(), 0);
  }
}

TEST(EditField, DrawsTextAndFillInTheFieldColourOnly) {
  TestSession t;
  Console& console = t.session.console;
  // A screen colour other than the field's makes it visible if the editor paints outside its cells
  // or leaves its own colour behind.
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  console.Clear();
  // Hidden on purpose: the editor must show the cursor while it waits for keys and hide it again
  // at the end.
  console.ShowCursor(false);
  t.terminal.Press("x<ret>");
  std::string value = "ABC";
  std::int16_t exit_code = 0;
  // Eight cells from column 46 cover columns 46 to 53, so 45 and 54 are the neighbours that must
  // stay untouched.
  EditField(t.session, value, 8, 10, 46, allow::kEverything, false, kYellowOnBlack, exit_code);

  // While editing: the first screen shown had the text, the fill, and a
  // visible overwrite cursor behind the text.
  const ScreenImage& shown = t.terminal.LastPresented();
  // Ten cells from column 45: the blank before the field, four of text, four of fill and the blank
  // behind it.
  EXPECT_EQ(TextAt(shown, 10, 45, 10), " ABCx---- ") << ScreenDump(shown);
  EXPECT_TRUE(shown.cursor_visible);
  EXPECT_EQ(shown.cursor_shape, CursorShape::kOverwrite);
  EXPECT_EQ(shown.cursor_row, 10);
  // The field's column 46 plus the four characters of "ABCx".
  EXPECT_EQ(shown.cursor_column, 50);

  // Afterwards the field stays as drawn and nothing else changed.
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 10, 46, 8), "ABCx----");
  for (int column = 46; column < 54; ++column) {
    EXPECT_EQ(image.At(10, column).attribute, kYellowOnBlack) << column;
  }
  EXPECT_EQ(image.At(10, 45).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(image.At(10, 54).attribute, kBrightWhiteOnBlue);
  // Colour, visibility and shape of the cursor must be back as they were before the edit, since
  // the caller goes on printing with them.
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlue);
  EXPECT_FALSE(console.CursorVisible());
  EXPECT_EQ(console.GetCursorShape(), CursorShape::kNormal);
}

// Deleting A moves B and C one cell left, and the cell that C leaves must show the fill instead of
// a stale C. The sixth cell read lies behind the five of the field and stays blank.
TEST(EditField, DeletedCellsShowTheFillAgain) {
  TestSession t;
  t.terminal.Press("<home><del><ret>");
  std::string value = "ABC";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 5, 3, 1, allow::kEverything, false, kBrightWhiteOnBlack, exit_code);
  EXPECT_EQ(TextAt(t.session.console.Image(), 3, 1, 6), "BC--- ");
}

// Columns 73 to 80 are full, so the place behind the text would be column 81, which the screen
// does not have. The cursor must neither wrap to the next row nor leave the screen.
TEST(EditField, CursorBehindAFieldEndingInColumn80StaysInColumn80) {
  TestSession t;
  t.terminal.Press("<ret>");
  std::string value = "ABCDEFGH";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 8, 12, 73, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_row, 12);
  EXPECT_EQ(t.terminal.LastPresented().cursor_column, kScreenColumns);
  EXPECT_EQ(TextAt(t.session.console.Image(), 12, 73, 8), "ABCDEFGH");
}

// The insert flag outlives an edit, so both edits have to run on the same session.
TEST(EditField, InsCarriesOverToTheNextField) {
  TestSession t;
  t.terminal.Press("<ins><ret>");
  std::string first = "AB";
  std::int16_t exit_code = 0;
  EditField(t.session, first, 8, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);

  // The second field starts in insert mode with the insert cursor.
  t.terminal.Press("<home>x<ret>");
  std::string second = "CD";
  EditField(t.session, second, 8, 6, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);
  // Overwriting would have given "xD"; the C survives because the mode set in the first field
  // still holds.
  EXPECT_EQ(second, "xCD");
  EXPECT_TRUE(t.session.console.InsertMode());
}

// The table shows the effect of Ctrl-V on typed text; here the console's own flag is checked,
// together with the cursor shape that follows it. The session starts in overwrite mode, so one
// press turns insert on.
TEST(EditField, CtrlVFlipsTheKeyboardsInsertFlag) {
  TestSession t;
  t.terminal.Press("<c-v><ret>");
  std::string value;
  std::int16_t exit_code = 0;
  EditField(t.session, value, 8, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_TRUE(t.session.console.InsertMode());
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);
}

// With two of three cells filled, Enter, F1 and Esc are each refused with a bell, hence 3. The C
// fills the last cell, and only then does the second Enter end the edit.
TEST(EditField, MustFillRefusesEveryExitUntilFull) {
  TestSession t;
  t.terminal.Press("<ret><f1><esc>C<ret>");
  std::string value = "AB";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 3, 5, 10, allow::kEverything, true, kYellowOnBlack, exit_code);
  EXPECT_EQ(exit_code, kExitEnter);
  EXPECT_EQ(value, "ABC");
  EXPECT_EQ(t.terminal.Bells(), 3);
}

TEST(EditField, EmptyFieldEndsAtOnceWithoutDrawing) {
  TestSession t;
  t.terminal.Press("x");
  std::string value = "AB";
  // A value that no key produces, so that the 0 below is known to have been written by the editor.
  std::int16_t exit_code = 99;
  EditField(t.session, value, 0, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(exit_code, 0);
  // The value is cut to the field length here too, and a length of 0 leaves nothing of "AB".
  EXPECT_EQ(value, "");
  // The x is still waiting: no key is read for a field without cells.
  EXPECT_EQ(t.terminal.KeysLeft(), 1u);
  EXPECT_EQ(t.session.console.Image().At(5, 10), Cell{});
}

TEST(LineEditor, UsesTheOptionsSetBeforeAndKeepsThem) {
  TestSession t;
  Console& console = t.session.console;
  // LineEditor takes no row or column; it draws from wherever the cursor stands, so each call here
  // is preceded by a move.
  console.MoveCursor(7, 20);
  // Only the first character of ".x" becomes the fill.
  SetEditorOptions(t.session, ".x", 0, 0, 0);
  // With the switches off: a refused class, typing behind the last cell and
  // F1 are all ignored silently; Down still ends.
  t.terminal.Press("a1 23<f1><down>");
  // Three cells with one character of text. The a and the blank are refused by the class, 1 and 2
  // fill the remaining cells, 3 finds no room and F1 is ignored, which leaves "912" for Down to
  // end.
  std::string buffer = "9  ";
  int text_length = 1;
  std::int16_t exit_code = 0;
  LineEditor(t.session, buffer, text_length, allow::kDigits, false, kBrightWhiteOnBlack, exit_code);
  EXPECT_EQ(exit_code, kExitDown);
  EXPECT_EQ(text_length, 3);
  EXPECT_EQ(buffer, "912");
  EXPECT_EQ(TextAt(console.Image(), 7, 20, 4), "912 ");
  EXPECT_EQ(t.terminal.Bells(), 0);

  // An empty fill text keeps the fill character.
  SetEditorOptions(t.session, "", 1, 1, 1);
  console.MoveCursor(8, 20);
  t.terminal.Press("<ret>");
  std::string second = "   ";
  // The first edit left 3 here. Without the reset the three blanks would count as text and no fill
  // would be drawn.
  text_length = 0;
  LineEditor(t.session, second, text_length, allow::kEverything, false, kBrightWhiteOnBlack,
             exit_code);
  // The dots come from the earlier ".x", kept because the second call passed an empty fill.
  EXPECT_EQ(TextAt(console.Image(), 8, 20, 3), "...");
}

}  // namespace
}  // namespace km::testing
