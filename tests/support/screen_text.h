#pragma once
// The characters of a screen image, read back as text for the tests.

#include <string>

#include "terminal/screen_image.h"

namespace km::testing {

// Screen rows as text: characters only, code page 437 bytes as they are.
std::string RowText(const ScreenImage& image, int row);
// Characters of (row, column .. column + length - 1).
std::string TextAt(const ScreenImage& image, int row, int column, int length);
// The characters of the notice panel's grey bar, over which ShowNotice
// centres its message.
std::string NoticeBarText(const ScreenImage& image);

}  // namespace km::testing
