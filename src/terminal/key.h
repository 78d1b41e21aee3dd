#pragma once
// A key as the BIOS keyboard service reports it: a character code and a scan
// code. Extended keys (function and cursor keys) have character code 0.

#include <cstdint>

namespace km {

struct Key {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool IsExtended() const { return character == 0; }
  bool operator==(const Key&) const = default;
};

// Scan codes of the keys the program tells apart.
namespace scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kF1 = 0x3B;  // F2..F10 follow: 0x3C..0x44
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPgUp = 0x84;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
inline constexpr std::uint8_t kShiftTab = 0x0F;
}  // namespace scan

inline constexpr Key kEscKey{0x1B, scan::kEsc};
inline constexpr Key kEnterKey{0x0D, scan::kEnter};
inline constexpr Key kBackspaceKey{0x08, scan::kBackspace};
inline constexpr Key kTabKey{0x09, scan::kTab};
inline constexpr Key ExtendedKey(std::uint8_t scan_code) { return Key{0, scan_code}; }
inline constexpr Key FunctionKey(int n) {  // F1..F10
  return Key{0, static_cast<std::uint8_t>(scan::kF1 + n - 1)};
}

}  // namespace km
