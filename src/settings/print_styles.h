#pragma once
// The six print styles: the characters with which the main program draws
// its printed headings, stored in the horizontal-line and filler slots.

#include <span>

namespace km {

// The characters of one print style, code page 437.
struct PrintStyle {
  char letter;
  char horizontal_line;  // slot::kLineCharacter
  char left_filler;      // slot::kLeftFiller
  char right_filler;     // slot::kRightFiller
};

// A to C use graphic characters, D to F plain text; F is the factory style.
std::span<const PrintStyle> PrintStyles();

}  // namespace km
