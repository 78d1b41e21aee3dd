#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colours.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::ScreenDump;
using testing::TestSession;
using testing::TextAt;

constexpr Key kLeft = ExtendedKey(scan::kLeft);
constexpr Key kRight = ExtendedKey(scan::kRight);
constexpr Key kHome = ExtendedKey(scan::kHome);
constexpr Key kEnd = ExtendedKey(scan::kEnd);
constexpr Key kWordLeft = ExtendedKey(scan::kCtrlLeft);
constexpr Key kWordRight = ExtendedKey(scan::kCtrlRight);
constexpr Key kDel = ExtendedKey(scan::kDel);
constexpr Key kCtrlEnd = ExtendedKey(scan::kCtrlEnd);
constexpr Key kIns = ExtendedKey(scan::kIns);
constexpr Key kCtrlBackspace{0x7F, scan::kBackspace};

constexpr int kRow = 5;
constexpr int kColumn = 10;

struct EditCase {
  const char* name;
  std::string value;
  int length;
  bool insert;
  int allowed;
  std::vector<testing::KeyStep> script;
  std::string expected;
  int cursor;  // cursor index at the end, counted from the field's start
  std::int16_t exit_code;
  int bells;
};

TEST(EditField, KeyScripts) {
  const int all = allow::kEverything;
  const std::vector<EditCase> cases = {
      {"overwrite behind the text appends", "ABC", 8, false, all, {"x\r"}, "ABCx", 4, 13, 0},
      {"overwrite inside replaces",
       "ABCD",
       8,
       false,
       all,
       {kHome, kRight, "x\r"},
       "AxCD",
       2,
       13,
       0},
      {"insert inside shifts right",
       "ABCD",
       8,
       true,
       all,
       {kHome, kRight, "x\r"},
       "AxBCD",
       2,
       13,
       0},
      {"full field rings until moved left",
       "ABCDEFGHIJK",
       11,
       false,
       all,
       {"xy", kLeft, "z\r"},
       "ABCDEFGHIJz",
       11,
       13,
       2},
      {"insert into a full field is silent",
       "ABCDEFGH",
       8,
       true,
       all,
       {kHome, kRight, kRight, "x\r"},
       "ABCDEFGH",
       2,
       13,
       0},
      {"value longer than the field is cut", "ABCDEFGHIJ", 4, false, all, {"\r"}, "ABCD", 4, 13, 0},
      {"blanks typed stay in the value", "AB", 8, false, all, {"  \r"}, "AB  ", 4, 13, 0},
      {"left stops at 0, right at the text end",
       "AB",
       8,
       false,
       all,
       {kHome, kLeft, "x", kRight, kRight, kRight, "y\r"},
       "xBy",
       3,
       13,
       0},
      {"Del at the end is silent", "ABC", 8, false, all, {kDel, "\r"}, "ABC", 3, 13, 0},
      {"Del inside closes the gap",
       "ABCD",
       8,
       false,
       all,
       {kHome, kRight, kDel, "\r"},
       "ACD",
       1,
       13,
       0},
      {"Ctrl-G deletes like Del", "ABCD", 8, false, all, {kHome, "\x07\r"}, "BCD", 0, 13, 0},
      {"Backspace at 0 rings", "ABC", 8, false, all, {kHome, "\b\r"}, "ABC", 0, 13, 1},
      {"Backspace deletes left of the cursor",
       "ABCD",
       8,
       false,
       all,
       {kLeft, "\b\r"},
       "ABD",
       2,
       13,
       0},
      {"Ctrl-Backspace deletes like Backspace",
       "ABC",
       8,
       false,
       all,
       {kCtrlBackspace, "\r"},
       "AB",
       2,
       13,
       0},
      {"word left to the blank's right",
       "AB  CD",
       8,
       false,
       all,
       {kWordLeft, "\r"},
       "AB  CD",
       4,
       13,
       0},
      {"word left twice reaches 0",
       "AB  CD",
       8,
       false,
       all,
       {kWordLeft, "\x01\r"},
       "AB  CD",
       0,
       13,
       0},
      {"a word at position 1 is no stop", " AB", 8, false, all, {kWordLeft, "\r"}, " AB", 0, 13, 0},
      {"word right to the next word",
       "AB CD",
       8,
       false,
       all,
       {kHome, kWordRight, "\r"},
       "AB CD",
       3,
       13,
       0},
      {"word right twice reaches the end",
       "AB CD",
       8,
       false,
       all,
       {kHome, kWordRight, "\x06\r"},
       "AB CD",
       5,
       13,
       0},
      {"Ctrl-S and Ctrl-D move one place",
       "ABC",
       8,
       false,
       all,
       {"\x13\x13\x04x\r"},
       "ABx",
       3,
       13,
       0},
      {"Ctrl-Q Ctrl-S goes home", "ABC", 8, false, all, {"\x11\x13x\r"}, "xBC", 1, 13, 0},
      {"Ctrl-Q Ctrl-D goes to the end",
       "ABC",
       8,
       false,
       all,
       {kHome, "\x11\x04x\r"},
       "ABCx",
       4,
       13,
       0},
      {"End goes to the end", "ABC", 8, false, all, {kHome, kEnd, "x\r"}, "ABCx", 4, 13, 0},
      {"Ctrl-Q Ctrl-Y clears to the end",
       "ABCDEF",
       8,
       false,
       all,
       {kHome, kRight, kRight, "\x11\x19\r"},
       "AB",
       2,
       13,
       0},
      {"Ctrl-End clears to the end",
       "ABCDEF",
       8,
       false,
       all,
       {kHome, kRight, kCtrlEnd, "\r"},
       "A",
       1,
       13,
       0},
      {"Ctrl-Y alone rings",
       "ABCDEF",
       8,
       false,
       all,
       {kHome, kRight, "\x19\r"},
       "ABCDEF",
       1,
       13,
       1},
      {"the prefix leaves other keys alone",
       "AB",
       8,
       false,
       all,
       {"\x11x\x11\x13\r"},
       "ABx",
       0,
       13,
       0},
      {"Tab and other control keys ring", "AB", 8, false, all, {"\t\x02\x1A\r"}, "AB", 2, 13, 3},
      {"digits only refuse a letter and a blank",
       "12",
       8,
       false,
       allow::kDigits,
       {"a 3\r"},
       "123",
       3,
       13,
       2},
      {"letters only refuse digits and symbols",
       "",
       8,
       false,
       allow::kLetters,
       {"1/\x82x\r"},
       "x",
       1,
       13,
       3},
      {"dates take digits and symbols",
       "",
       8,
       false,
       allow::kDigitsAndPunctuation,
       {"1/a2 \r"},
       "1/2",
       3,
       13,
       2},
      {"every class takes high characters",
       "",
       8,
       false,
       all,
       {"\x82\xFF\r"},
       "\x82\xFF",
       2,
       13,
       0},
      {"only the low byte of the classes counts",
       "",
       8,
       false,
       0x100 | allow::kDigits,
       {"a1\r"},
       "1",
       1,
       13,
       1},
      {"no classes stop typing without a bell", "AB", 8, false, 0x100, {"x1 \r"}, "AB", 2, 13, 0},
      {"behind the last cell rings before the class test",
       "AB",
       2,
       false,
       0,
       {"x\r"},
       "AB",
       2,
       13,
       1},
      {"Ins switches to insert", "ABCD", 8, false, all, {kHome, kIns, "x\r"}, "xABCD", 1, 13, 0},
      {"Ctrl-V switches to overwrite", "ABCD", 8, true, all, {kHome, "\x16x\r"}, "xBCD", 1, 13, 0},
      {"F1 keeps the typed text", "AB", 8, false, all, {"x", FunctionKey(1)}, "ABx", 3, -59, 0},
      {"Esc keeps the typed text", "AB", 8, false, all, {"x\x1B"}, "ABx", 3, 27, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    t.session.console.SetInsertMode(c.insert);
    t.terminal.Feed(c.script);
    std::string value = c.value;
    std::int16_t exit_code = 0;
    EditField(t.session, value, c.length, kRow, kColumn, c.allowed, false, kYellowOnBlack,
              exit_code);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(t.session.console.CursorColumn(), kColumn + c.cursor);
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_EQ(t.terminal.bells(), c.bells);
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
  }
}

TEST(EditField, EndingKeysGiveMinusTheirScanCode) {
  const std::vector<std::pair<testing::KeyStep, std::int16_t>> endings = {
      {kEnterKey, kExitEnter},
      {kEscKey, kExitEsc},
      {FunctionKey(1), kExitF1},
      {FunctionKey(2), -60},
      {FunctionKey(9), -67},
      {FunctionKey(10), kExitF10},
      {ExtendedKey(scan::kUp), kExitUp},
      {"\x05", kExitUp},
      {ExtendedKey(scan::kDown), kExitDown},
      {"\x18", kExitDown},
      {ExtendedKey(scan::kPgUp), kExitPgUp},
      {"\x12", kExitPgUp},
      {ExtendedKey(scan::kPgDn), kExitPgDn},
      {"\x03", kExitPgDn},
      {ExtendedKey(scan::kCtrlHome), -0x77},
      {ExtendedKey(scan::kShiftF1), -0x54},
  };
  for (const auto& [ending, code] : endings) {
    SCOPED_TRACE(code);
    TestSession t;
    t.terminal.Feed({"x", ending});
    std::string value = "AB";
    std::int16_t exit_code = 0;
    EditField(t.session, value, 8, kRow, kColumn, allow::kEverything, false, kYellowOnBlack,
              exit_code);
    EXPECT_EQ(exit_code, code);
    EXPECT_EQ(value, "ABx");
    EXPECT_EQ(t.terminal.bells(), 0);
  }
}

TEST(EditField, DrawsTextAndFillInTheFieldColourOnly) {
  TestSession t;
  Console& console = t.session.console;
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  console.Clear();
  console.ShowCursor(false);
  t.terminal.Type("x\r");
  std::string value = "ABC";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 8, 10, 46, allow::kEverything, false, kYellowOnBlack, exit_code);

  // While editing: the first screen shown had the text, the fill, and a
  // visible overwrite cursor behind the text.
  const ScreenImage& shown = t.terminal.LastPresented();
  EXPECT_EQ(TextAt(shown, 10, 45, 10), " ABCx---- ") << ScreenDump(shown);
  EXPECT_TRUE(shown.cursor_visible);
  EXPECT_EQ(shown.cursor_shape, CursorShape::kOverwrite);
  EXPECT_EQ(shown.cursor_row, 10);
  EXPECT_EQ(shown.cursor_column, 50);

  // Afterwards the field stays as drawn and nothing else changed.
  const ScreenImage& image = console.Image();
  EXPECT_EQ(TextAt(image, 10, 46, 8), "ABCx----");
  for (int column = 46; column < 54; ++column) {
    EXPECT_EQ(image.At(10, column).attribute, kYellowOnBlack) << column;
  }
  EXPECT_EQ(image.At(10, 45).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(image.At(10, 54).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(console.CurrentAttribute(), kBrightWhiteOnBlue);
  EXPECT_FALSE(console.CursorVisible());
  EXPECT_EQ(console.GetCursorShape(), CursorShape::kNormal);
}

TEST(EditField, DeletedCellsShowTheFillAgain) {
  TestSession t;
  t.terminal.Press({kHome, kDel});
  t.terminal.Type("\r");
  std::string value = "ABC";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 5, 3, 1, allow::kEverything, false, kBrightWhiteOnBlack, exit_code);
  EXPECT_EQ(TextAt(t.session.console.Image(), 3, 1, 6), "BC--- ");
}

TEST(EditField, CursorBehindAFieldEndingInColumn80StaysInColumn80) {
  TestSession t;
  t.terminal.Type("\r");
  std::string value = "ABCDEFGH";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 8, 12, 73, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_row, 12);
  EXPECT_EQ(t.terminal.LastPresented().cursor_column, 80);
  EXPECT_EQ(TextAt(t.session.console.Image(), 12, 73, 8), "ABCDEFGH");
}

TEST(EditField, InsCarriesOverToTheNextField) {
  TestSession t;
  t.terminal.Press({kIns, kEnterKey});
  std::string first = "AB";
  std::int16_t exit_code = 0;
  EditField(t.session, first, 8, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);

  // The second field starts in insert mode with the insert cursor.
  t.terminal.Press(kHome);
  t.terminal.Type("x\r");
  std::string second = "CD";
  EditField(t.session, second, 8, 6, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);
  EXPECT_EQ(second, "xCD");
  EXPECT_TRUE(t.session.console.InsertMode());
}

TEST(EditField, CtrlVFlipsTheKeyboardsInsertFlag) {
  TestSession t;
  t.terminal.Type("\x16\r");
  std::string value;
  std::int16_t exit_code = 0;
  EditField(t.session, value, 8, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_TRUE(t.session.console.InsertMode());
  EXPECT_EQ(t.terminal.LastPresented().cursor_shape, CursorShape::kInsert);
}

TEST(EditField, MustFillRefusesEveryExitUntilFull) {
  TestSession t;
  t.terminal.Press({kEnterKey, FunctionKey(1), kEscKey});
  t.terminal.Type("C\r");
  std::string value = "AB";
  std::int16_t exit_code = 0;
  EditField(t.session, value, 3, 5, 10, allow::kEverything, true, kYellowOnBlack, exit_code);
  EXPECT_EQ(exit_code, kExitEnter);
  EXPECT_EQ(value, "ABC");
  EXPECT_EQ(t.terminal.bells(), 3);
}

TEST(EditField, EmptyFieldEndsAtOnceWithoutDrawing) {
  TestSession t;
  t.terminal.Type("x");
  std::string value = "AB";
  std::int16_t exit_code = 99;
  EditField(t.session, value, 0, 5, 10, allow::kEverything, false, kYellowOnBlack, exit_code);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(value, "");
  EXPECT_EQ(t.terminal.KeysLeft(), 1u);
  EXPECT_EQ(t.session.console.Image().At(5, 10), Cell{});
}

TEST(LineEditor, UsesTheOptionsSetBeforeAndKeepsThem) {
  TestSession t;
  Console& console = t.session.console;
  console.MoveCursor(7, 20);
  SetEditorOptions(t.session, ".x", 0, 0, 0);
  // With the switches off: a refused class, typing behind the last cell and
  // F1 are all ignored silently; Down still ends.
  t.terminal.Type("a1 23");
  t.terminal.Press({FunctionKey(1), ExtendedKey(scan::kDown)});
  std::string buffer = "9  ";
  int text_length = 1;
  std::int16_t exit_code = 0;
  LineEditor(t.session, buffer, text_length, allow::kDigits, false, kBrightWhiteOnBlack, exit_code);
  EXPECT_EQ(exit_code, kExitDown);
  EXPECT_EQ(text_length, 3);
  EXPECT_EQ(buffer, "912");
  EXPECT_EQ(TextAt(console.Image(), 7, 20, 4), "912 ");
  EXPECT_EQ(t.terminal.bells(), 0);

  // An empty fill text keeps the fill character.
  SetEditorOptions(t.session, "", 1, 1, 1);
  console.MoveCursor(8, 20);
  t.terminal.Type("\r");
  std::string second = "   ";
  text_length = 0;
  LineEditor(t.session, second, text_length, allow::kEverything, false, kBrightWhiteOnBlack,
             exit_code);
  EXPECT_EQ(TextAt(console.Image(), 8, 20, 3), "...");
}

}  // namespace
}  // namespace km
