#pragma once
// Colour numbers of the 16-colour text palette and the attribute bytes the
// screens use. An attribute is background * 16 + foreground, bit 7 blinks.

#include <cstdint>

namespace km {

namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;
}  // namespace colour

inline constexpr std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x07) << 4) | (foreground & 0x0F));
}

inline constexpr std::uint8_t kLightGreyOnBlack = 0x07;
inline constexpr std::uint8_t kYellowOnBlack = 0x0E;
inline constexpr std::uint8_t kBrightWhiteOnBlack = 0x0F;
inline constexpr std::uint8_t kLightGreyOnBlue = 0x17;
inline constexpr std::uint8_t kBrightWhiteOnBlue = 0x1F;
inline constexpr std::uint8_t kBrightWhiteOnRed = 0x4F;
inline constexpr std::uint8_t kLightBlueOnLightGrey = 0x79;
inline constexpr std::uint8_t kBlinkingBrightWhiteOnBlack = 0x8F;

}  // namespace km
