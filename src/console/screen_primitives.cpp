/*
 * Draws the common parts of the screens: frames, centred text, the key help, the blue opening
 * screen and the notice panel. Two ways of writing are mixed: Print works at the cursor in the
 * current colour, while WriteVideo stores cells at a given place with a given attribute. Several
 * functions deliberately leave a colour or cursor state behind for what is printed next.
 */
#include "console/screen_primitives.h"

#include <string>

#include "console/colours.h"

namespace km {

namespace {

// Code page 437 double-line frame characters.
constexpr char kTopLeft = '\xC9';
constexpr char kHorizontal = '\xCD';
constexpr char kTopRight = '\xBB';
constexpr char kVertical = '\xBA';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';

// Half of a whole number, an exact half rounded to the even neighbour, as the
// original real arithmetic did.
int RoundHalfToEven(int twice_value) {
  int whole = twice_value / 2;
  // For 43 the half is 21.5: 21 is odd, so the result is 22. For 41 it is 20.5, and the even 20
  // stays.
  if (twice_value % 2 != 0 && whole % 2 != 0) ++whole;
  return whole;
}

std::string FrameLine(char left, char fill, char right, int inner) {
  std::string line(1, left);
  // A negative count would turn into a huge unsigned one in append, so a frame too narrow for a
  // filling gets just its two edges.
  line.append(inner > 0 ? inner : 0, fill);
  line.push_back(right);
  return line;
}

}  // namespace

// (kScreenColumns - length) / 2 + 1, rounded only after the addition.
int PrintCenteredColumn(int length) { return RoundHalfToEven(kScreenColumns - length + 2); }
// Not interchangeable with the column above: a text of 40 starts in 20 here and in 21 there, one
// of 39 in 20 and in 22.
int PutTextCenteredColumn(int length) { return RoundHalfToEven(kScreenColumns - length); }

// `bottom` is the last row drawn, but `right` is the column behind the frame: left 10 and right 20
// give lines of 10 characters in columns 10 to 19. The inside is overwritten with blanks, and the
// cursor stays hidden.
void DrawFrame(Console& console, int top, int left, int bottom, int right) {
  const int inner = right - left - 2;
  console.ShowCursor(false);
  console.MoveCursor(top, left);
  console.Print(FrameLine(kTopLeft, kHorizontal, kTopRight, inner));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.MoveCursor(row, left);
    console.Print(FrameLine(kVertical, ' ', kVertical, inner));
  }
  console.MoveCursor(bottom, left);
  console.Print(FrameLine(kBottomLeft, kHorizontal, kBottomRight, inner));
}

void Beep(Console& console) { console.Bell(); }

// Leaves the cursor visible behind the text, where a following GetChoice echoes its key.
void PrintCentered(Console& console, int row, std::string_view text) {
  console.MoveCursor(row, PrintCenteredColumn(static_cast<int>(text.size())));
  console.ShowCursor(false);
  console.Print(text);
  console.ShowCursor(true);
}

void PutText(Console& console, int row, int column, std::uint8_t attribute, std::string_view text) {
  // Columns count from 1, which frees 0 to ask for centring.
  if (column == 0) column = PutTextCenteredColumn(static_cast<int>(text.size()));
  WriteVideo(console, text, row, column, attribute);
}

void ShowKeyHelp(Console& console) {
  PutText(console, 24, 1, kLightGreyOnBlue, std::string(kScreenColumns, '_'));
  PutText(console, 25, 1, kLightGreyOnBlack,
          " F1 = Previous Menu" + std::string(40, ' ') + "F10 = Exit Configure ");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
}

void OpenBlueScreen(Console& console, FrameBounds first_frame, Border border) {
  // Set before Clear, which fills the screen with the current colour.
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  if (border == Border::kLightBlue) console.SetBorder(colour::kLightBlue);
  console.Clear();
  ShowKeyHelp(console);  // leaves bright white on black: the frame becomes a black box
  DrawFrame(console, first_frame.top, first_frame.left, first_frame.bottom, first_frame.right);
}

// Builds the panel from the outside in: red frame, grey bar, then the message. The bar has to come
// before the message, as both are printed on the same row and the bar's blanks would wipe the
// text.
void ShowNotice(Console& console, std::string_view message) {
  WriteVideo(console, FrameLine(kTopLeft, kHorizontal, kTopRight, kNoticeInside), kNoticeTop,
             kNoticeLeft, kBrightWhiteOnRed);
  WriteVideo(console, FrameLine(kVertical, ' ', kVertical, kNoticeInside), kNoticeMessageRow,
             kNoticeLeft, kBrightWhiteOnRed);
  WriteVideo(console, FrameLine(kBottomLeft, kHorizontal, kBottomRight, kNoticeInside),
             kNoticeMessageRow + 1, kNoticeLeft, kBrightWhiteOnRed);
  console.SetColour(colour::kBrightWhite, colour::kLightGrey);
  PrintCentered(console, kNoticeMessageRow, std::string(kNoticeBarWidth, ' '));
  // This colour also remains for the answer typed behind the message.
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PrintCentered(console, kNoticeMessageRow, message);
}

void WriteVideo(Console& console, std::string_view text, int row, int column,
                std::uint8_t attribute) {
  if (text.empty()) return;
  console.StoreCells(row, column, attribute, text);
}

}  // namespace km
