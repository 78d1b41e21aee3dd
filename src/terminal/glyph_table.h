#pragma once
// How each code page 437 byte is sent to this terminal in this locale: in a
// UTF-8 locale as its Unicode character; elsewhere as ASCII, the box and
// block characters as the terminal's line-drawing set (its alternate
// character set) where its description has them, else as ASCII look-alikes.

#include <array>
#include <cstdint>
#include <string>

#include "terminal/terminfo_entry.h"

namespace km {

struct Glyph {
  std::string bytes;       // what is sent for the character
  bool alternate = false;  // sent in the alternate character set
  bool operator==(const Glyph&) const = default;
};

class GlyphTable {
 public:
  // The table for a locale that is UTF-8 or not, on the terminal `entry`
  // describes.
  GlyphTable(bool utf8, const TerminfoEntry& entry);

  const Glyph& For(std::uint8_t byte) const { return glyphs_[byte]; }
  // Whether any glyph needs the alternate character set.
  bool UsesAlternateSet() const { return uses_alternate_; }

 private:
  std::array<Glyph, 256> glyphs_{};
  bool uses_alternate_ = false;
};

}  // namespace km
