#pragma once
// The drawing operations every screen is built from. Rows and columns are
// 1-based; texts are code page 437 bytes.

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace km {

// The arguments of one DrawFrame call.
struct FrameBounds {
  int top;
  int left;
  int bottom;
  int right;
};

// Double-line frame by console output in the current colour, rows top..bottom,
// right edge in column right - 1, interior cleared. Hides the cursor.
void DrawFrame(Console& console, int top, int left, int bottom, int right);

// The error tone.
void Beep(Console& console);

// Column at which PrintCentered starts a text of `length` characters.
int PrintCenteredColumn(int length);
// Column at which PutText with column 0 starts a text of `length` characters.
int PutTextCenteredColumn(int length);

// Prints the text centred on the row in the current colour; the cursor is
// left visible right after it.
void PrintCentered(Console& console, int row, std::string_view text);

// Direct write of the text in its own attribute; column 0 centres it.
// Cursor and current colour are left alone.
void PutText(Console& console, int row, int column, std::uint8_t attribute, std::string_view text);

// Rows 24 and 25: the blue rule and the function-key line. Leaves the current
// colour bright white on black.
void ShowKeyHelp(Console& console);

// Where ShowNotice draws: a red box on rows 19 to 21 from column 17, 46 cells
// between its borders, and in it a grey bar of 44 cells centred on row 20,
// over which the message is centred.
inline constexpr int kNoticeTop = 19;
inline constexpr int kNoticeLeft = 17;
inline constexpr int kNoticeInside = 46;
inline constexpr int kNoticeBarWidth = 44;
inline constexpr int kNoticeMessageRow = kNoticeTop + 1;

// The red notice panel with the message centred on its row; leaves the
// current colour bright white on black and the cursor visible behind the
// message.
void ShowNotice(Console& console, std::string_view message);

// The border (overscan) colour a screen opens with: light blue, set again by
// the screens that set it themselves, or left as it is.
enum class Border { kLeftAsItIs, kLightBlue };

// How every blue screen opens: bright white on blue, the screen cleared, the
// key help on rows 24 and 25, then its first frame, a black box with a bright
// white double-line border. Leaves the current colour bright white on black
// and the cursor hidden.
void OpenBlueScreen(Console& console, FrameBounds first_frame, Border border);

// Stores the text's characters with the attribute into consecutive cells.
void WriteVideo(Console& console, std::string_view text, int row, int column,
                std::uint8_t attribute);

}  // namespace km
