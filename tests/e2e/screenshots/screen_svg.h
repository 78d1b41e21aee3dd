#pragma once
// A picture of the 80 x 25 text page as the PC's VGA showed it, as an SVG
// document: each cell 9 x 16 pixels (the VGA's text cell), its background
// and its character's glyph in the 16 VGA colours, the character as code
// page 437 shows it, and the cursor as the DOS underline where it is
// visible. Blinking cells are drawn steady, as a still picture must.
//
// The document is small and always the same for the same page: one <rect>
// for the page's commonest background, one for each other run of a
// background (runs in the same columns of neighbouring rows as one), one
// <text> for each run of characters of one colour on a row (blanks between
// them included, stretched to the run's cells so that every glyph stands in
// its column), and no date, time or name of the machine.

#include <string>
#include <string_view>

#include "terminal/screen_image.h"

namespace km::e2e {

inline constexpr int kSvgCellWidth = 9;
inline constexpr int kSvgCellHeight = 16;

// The page as an SVG document titled `title`, ended by a line end.
std::string ScreenSvg(const ScreenImage& image, std::string_view title);

}  // namespace km::e2e
