#pragma once
// Code page 437, the character set of the DOS text screen, and its place in
// Unicode: one table for showing the screen and for reading typed keys back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace km {

// The Unicode character for a code page 437 byte: Unicode's mapping for 20h-7Eh
// and 80h-FFh, the IBM PC screen glyphs for 01h-1Fh and 7Fh (smileys, card
// suits, arrows, the house), U+0000 for 00h and the no-break space for FFh.
char32_t Cp437ToUnicode(std::uint8_t byte);

// Code page 437 bytes as UTF-8, each byte the character above.
std::string Utf8FromCp437(std::string_view cp437);

// What the screen shows for a byte: as above, except that 00h is a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte whose character this is, or nothing when code page
// 437 has no such character.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// How a byte is shown where the terminal has no Unicode (a locale that is not
// UTF-8): a line-drawing character of the terminal's alternate character set
// (`line_drawing`, the VT100 letter curses names it by, such as 'q' for the
// horizontal line), or else the ASCII look-alike `ascii`. Double lines become
// single ones, shades and blocks the checkerboard and the solid block.
struct Cp437Fallback {
  char line_drawing = 0;  // 0: none, use `ascii`
  char ascii = '?';       // always a printable ASCII character
};
Cp437Fallback Cp437FallbackFor(std::uint8_t byte);

}  // namespace km
