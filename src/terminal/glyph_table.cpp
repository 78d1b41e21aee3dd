#include "terminal/glyph_table.h"

#include <cwchar>

#include "text/cp437.h"
#include "text/utf8.h"

namespace km {

namespace {

// What curses too shows for a line-drawing character the terminal lacks: its
// ASCII stand-in, by the VT100 letter that names the character.
char LineDrawingStandIn(char letter) {
  switch (letter) {
    case 'l':  // the corners
    case 'm':
    case 'k':
    case 'j':
    case 'u':  // the tees
    case 't':
    case 'v':
    case 'w':
    case 'n':  // the cross
    case '`':  // diamond
      return '+';
    case 'q': return '-';
    case 'x': return '|';
    case 'o': return '~';
    case 's': return '_';
    case 'a': return ':';  // checkerboard
    case 'f': return '\'';
    case 'g':  // plus/minus
    case 'h':  // board
    case 'i':  // lantern
    case '0':  // solid block
      return '#';
    case '~': return 'o';
    case ',': return '<';
    case '+': return '>';
    case '.': return 'v';
    case '-': return '^';
    case 'p':
    case 'r': return '-';
    case 'y': return '<';
    case 'z': return '>';
    case '{': return '*';
    case '|': return '!';
    case '}': return 'f';
    default: return '?';
  }
}

}  // namespace

GlyphTable::GlyphTable(bool utf8, const TerminfoEntry& entry) {
  // acsc pairs each VT100 letter with what the terminal shows it by in its
  // alternate character set.
  std::array<char, 128> alternate_of{};
  const std::string pairs = entry.Raw("acsc");
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(pairs[i]);
    if (letter != 0 && letter < alternate_of.size()) alternate_of[letter] = pairs[i + 1];
  }

  for (int byte = 0; byte < 256; ++byte) {
    const auto cp437 = static_cast<std::uint8_t>(byte);
    Glyph& glyph = glyphs_[byte];
    const char32_t unicode = Cp437Glyph(cp437);
    if ((utf8 || unicode < 0x7F) && wcwidth(static_cast<wchar_t>(unicode)) == 1) {
      AppendUtf8(glyph.bytes, unicode);
      continue;
    }
    const Cp437Fallback fallback = Cp437FallbackFor(cp437);
    const auto letter = static_cast<unsigned char>(fallback.line_drawing);
    if (letter == 0) {
      glyph.bytes = std::string(1, fallback.ascii);
    } else if (letter < alternate_of.size() && alternate_of[letter] != 0) {
      glyph.bytes = std::string(1, alternate_of[letter]);
      glyph.alternate = true;
      uses_alternate_ = true;
    } else {
      glyph.bytes = std::string(1, LineDrawingStandIn(static_cast<char>(letter)));
    }
  }
}

}  // namespace km
