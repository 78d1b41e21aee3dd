#pragma once
// The classes of characters a field takes. A character belongs to exactly
// one class; a field names the classes it takes as bits.

#include <cstdint>

namespace km {

namespace allow {
inline constexpr int kLetters = 0x01;         // A to Z and a to z
inline constexpr int kDigits = 0x02;          // 0 to 9
inline constexpr int kPunctuation = 0x04;     // every other character 21h to 7Eh
inline constexpr int kHighCharacters = 0x10;  // 80h to FFh
inline constexpr int kBlank = 0x20;           // 20h
inline constexpr int kDigitsAndPunctuation = kDigits | kPunctuation;
inline constexpr int kEverything = -1;
}  // namespace allow

// The class bit of a character that can be typed (20h to 7Eh, 80h to FFh);
// control characters (00h to 1Fh, 7Fh) are in no class and never typed.
inline int CharacterClass(std::uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return allow::kLetters;
  if (c >= '0' && c <= '9') return allow::kDigits;
  if (c == ' ') return allow::kBlank;
  if (c >= 0x80) return allow::kHighCharacters;
  if (c > 0x20 && c < 0x7F) return allow::kPunctuation;
  return 0;
}

}  // namespace km
