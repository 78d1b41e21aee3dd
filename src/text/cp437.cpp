/*
 * Translates code page 437 bytes to Unicode and back, and picks plainer substitutes for output
 * without Unicode. The tables share one layout: the byte's high four bits choose the row, its low
 * four the column, so C9h is row 12, column 9. The Unicode table serves both directions, the
 * reverse one by searching it. The substitutes come from two parallel tables, whose blank rows are
 * handled before any lookup. All tables are constant and their row lengths are checked at compile
 * time.
 */
#include "text/cp437.h"

#include <array>
#include <string_view>

#include "text/utf8.h"

namespace km {

namespace {

// Sixteen characters a row, row n holding bytes n*16 .. n*16+15.
constexpr std::array<std::u32string_view, 16> kUnicodeRows = {
    std::u32string_view(U"\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼", 16),
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
    U" !\"#$%&'()*+,-./",
    U"0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNO",
    U"PQRSTUVWXYZ[\\]^_",
    U"`abcdefghijklmno",
    U"pqrstuvwxyz{|}~⌂",
    U"ÇüéâäàåçêëèïîìÄÅ",
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    U"áíóúñÑªº¿⌐¬½¼¡«»",
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    U"αßΓπΣσ\u00B5τΦΘΩδ∞φε∩",
    U"≡±≥≤⌠⌡÷≈°∙\u00B7√ⁿ²■\u00A0",
};

// A shorter row would let the column index run past its end. The first row states its length
// because its leading U+0000 would otherwise end the text at once.
constexpr bool RowsHoldSixteenEach() {
  for (std::u32string_view row : kUnicodeRows) {
    if (row.size() != 16) return false;
  }
  return true;
}
static_assert(RowsHoldSixteenEach());

// ASCII look-alikes, the same layout; rows 2 to 7 are ASCII itself.
constexpr std::array<std::string_view, 16> kAsciiRows = {
    " oo****.#o#????*",  // 00h-0Fh
    "><|!PS-|^v><L-^v",  // 10h-1Fh
    "",                  // 20h-2Fh
    "",                  // 30h-3Fh
    "",                  // 40h-4Fh
    "",                  // 50h-5Fh
    "",                  // 60h-6Fh
    "",                  // 70h-7Fh
    "CueaaaaceeeiiiAA",  // 80h-8Fh
    "EaAooouuyOUcLYPf",  // 90h-9Fh
    "aiounNao?--//!<>",  // A0h-AFh
    "###|++++++|+++++",  // B0h-BFh
    "++++-++++++++=++",  // C0h-CFh
    "+++++++++++#####",  // D0h-DFh
    "aBGpSsutFOOd8fen",  // E0h-EFh
    "=+><||/~o..vn2# ",  // F0h-FFh
};

// Alternate-character-set letters, blank where there is none.
constexpr std::array<std::string_view, 16> kLineDrawingRows = {
    "    `  ~        ",  // 00h-0Fh
    "+,        +,  -.",  // 10h-1Fh
    "",                  // 20h-2Fh
    "",                  // 30h-3Fh
    "",                  // 40h-4Fh
    "",                  // 50h-5Fh
    "",                  // 60h-6Fh
    "",                  // 70h-7Fh
    "                ",  // 80h-8Fh
    "            }   ",  // 90h-9Fh
    "                ",  // A0h-AFh
    "aaaxuuukkuxkjjjk",  // B0h-BFh
    "mvwtqntmmlvwtqnv",  // C0h-CFh
    "vwwmmllnnjl00000",  // D0h-DFh
    "   {            ",  // E0h-EFh
    " gzy    f~      ",  // F0h-FFh
};

constexpr bool RowsAreEmptyOrSixteen(const std::array<std::string_view, 16>& rows) {
  for (std::string_view row : rows) {
    if (!row.empty() && row.size() != 16) return false;
  }
  return true;
}
static_assert(RowsAreEmptyOrSixteen(kAsciiRows));
static_assert(RowsAreEmptyOrSixteen(kLineDrawingRows));

// An empty row gives 0 instead of being indexed.
char Pick(const std::array<std::string_view, 16>& rows, std::uint8_t byte) {
  std::string_view row = rows[byte / 16];
  return row.empty() ? 0 : row[byte % 16];
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kUnicodeRows[byte / 16][byte % 16]; }

std::string Utf8FromCp437(std::string_view cp437) {
  std::string utf8;
  for (const char byte : cp437) AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return utf8;
}

char32_t Cp437Glyph(std::uint8_t byte) { return byte == 0 ? U' ' : Cp437ToUnicode(byte); }

// Tries the bytes upwards, so U+2554 is found at C9h; U+0000 gives byte 0, not an empty result.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  for (int byte = 0; byte < 256; ++byte) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == character) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  return std::nullopt;
}

Cp437Fallback Cp437FallbackFor(std::uint8_t byte) {
  // These bytes stand for themselves; the tables leave their rows empty.
  if (byte >= 0x20 && byte < 0x7F) return {0, static_cast<char>(byte)};
  // 7Fh is a picture in code page 437 but the control DEL in ASCII, so it cannot be sent as
  // itself.
  if (byte == 0x7F) return {0, '^'};
  const char line_drawing = Pick(kLineDrawingRows, byte);
  // A blank means "none" only in the line-drawing table; in the ASCII one it is a real space. C9h
  // gives 'l' and '+', 00h gives '\0' and ' '.
  return {line_drawing == ' ' ? '\0' : line_drawing, Pick(kAsciiRows, byte)};
}

}  // namespace km
