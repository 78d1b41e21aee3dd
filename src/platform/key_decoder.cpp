#include "platform/key_decoder.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "platform/cp437.h"

namespace km {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr Key Extended(std::uint8_t scan_code) {
  return ExtendedKey(scan_code);
}

// Scan codes of the enhanced keyboard for keys key.h does not name.
constexpr std::uint8_t kCtrlUpScan = 0x8D;
constexpr std::uint8_t kCtrlDownScan = 0x91;

// Shifted cursor keys give the plain key's pair, as the BIOS does for the grey
// keys. KEY_FIND/KEY_SELECT are what xterm's entry calls ESC[1~ and ESC[4~,
// which tmux and the Linux console send for Home and End.
constexpr NamedKey kNamedKeys[] = {
    {"KEY_UP", Extended(scan::kUp)},          {"KEY_DOWN", Extended(scan::kDown)},
    {"KEY_LEFT", Extended(scan::kLeft)},      {"KEY_RIGHT", Extended(scan::kRight)},
    {"KEY_HOME", Extended(scan::kHome)},      {"KEY_END", Extended(scan::kEnd)},
    {"KEY_PPAGE", Extended(scan::kPgUp)},     {"KEY_NPAGE", Extended(scan::kPgDn)},
    {"KEY_IC", Extended(scan::kIns)},         {"KEY_DC", Extended(scan::kDel)},
    {"KEY_FIND", Extended(scan::kHome)},      {"KEY_SELECT", Extended(scan::kEnd)},
    {"KEY_A1", Extended(scan::kHome)},        {"KEY_A3", Extended(scan::kPgUp)},
    {"KEY_C1", Extended(scan::kEnd)},         {"KEY_C3", Extended(scan::kPgDn)},
    {"KEY_SR", Extended(scan::kUp)},          {"KEY_SF", Extended(scan::kDown)},
    {"KEY_SLEFT", Extended(scan::kLeft)},     {"KEY_SRIGHT", Extended(scan::kRight)},
    {"KEY_SHOME", Extended(scan::kHome)},     {"KEY_SEND", Extended(scan::kEnd)},
    {"KEY_SPREVIOUS", Extended(scan::kPgUp)}, {"KEY_SNEXT", Extended(scan::kPgDn)},
    {"KEY_SIC", Extended(scan::kIns)},        {"KEY_SDC", Extended(scan::kDel)},
    {"KEY_BACKSPACE", kBackspaceKey},         {"KEY_ENTER", kEnterKey},
    {"KEY_BTAB", Extended(scan::kShiftTab)},  {"kLFT5", Extended(scan::kCtrlLeft)},
    {"kRIT5", Extended(scan::kCtrlRight)},    {"kEND5", Extended(scan::kCtrlEnd)},
    {"kHOM5", Extended(scan::kCtrlHome)},     {"kPRV5", Extended(scan::kCtrlPgUp)},
    {"kNXT5", Extended(scan::kCtrlPgDn)},     {"kUP5", Extended(kCtrlUpScan)},
    {"kDN5", Extended(kCtrlDownScan)},
};

// curses numbers the function keys on: F13-F24 are Shift-F1..F12, F25-F36
// Ctrl-F1..F12, F37-F48 Ctrl-Shift (no BIOS pair), F49-F60 Alt-F1..F12.
constexpr int kFunctionKeysPerGroup = 12;
constexpr std::array<std::array<std::uint8_t, kFunctionKeysPerGroup>, 5> kFunctionScans = {{
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
}};

std::optional<Key> DecodeFunctionKey(std::string_view name) {
  constexpr std::string_view kPrefix = "KEY_F(";
  if (!name.starts_with(kPrefix) || !name.ends_with(")")) return std::nullopt;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number < 1) {
    return std::nullopt;
  }
  const int group = (number - 1) / kFunctionKeysPerGroup;
  if (group >= static_cast<int>(kFunctionScans.size())) return std::nullopt;
  const std::uint8_t scan_code = kFunctionScans[group][(number - 1) % kFunctionKeysPerGroup];
  if (scan_code == 0) return std::nullopt;
  return Extended(scan_code);
}

// Scan codes of the letter keys A..Z, which the Ctrl-letters carry.
constexpr std::array<std::uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Control characters that are keys of their own rather than Ctrl-letters.
// Terminals send 7Fh or 08h for Backspace and the other for Ctrl-Backspace;
// both reach the editor as Backspace. LF comes from terminals that send it
// for Enter.
struct ControlKey {
  char32_t character;
  Key key;
};
constexpr ControlKey kControlKeys[] = {
    {0x08, kBackspaceKey},
    {0x09, kTabKey},
    {0x0A, kEnterKey},
    {0x0D, kEnterKey},
    {0x1B, kEscKey},
    {0x1C, {0x1C, 0x2B}},  // Ctrl-backslash
    {0x1D, {0x1D, 0x1B}},  // Ctrl-]
    {0x1E, {0x1E, 0x07}},  // Ctrl-^
    {0x1F, {0x1F, 0x0C}},  // Ctrl-_
    {0x7F, {0x7F, scan::kBackspace}},
};

std::optional<Key> DecodeControl(char32_t character) {
  for (const ControlKey& control : kControlKeys) {
    if (control.character == character) return control.key;
  }
  // NUL (Ctrl-Space, Ctrl-@) has no pair of its own that the program knows.
  if (character < 0x01 || character > 0x1A) return std::nullopt;
  const auto letter = static_cast<std::uint8_t>(character);
  return Key{letter, kLetterScans[letter - 1]};
}

constexpr FallbackSequence kFallbackSequences[] = {
    // Cursor keys in normal and application mode, whichever the entry lacks.
    {"\x1b[A", "KEY_UP"},
    {"\x1b[B", "KEY_DOWN"},
    {"\x1b[C", "KEY_RIGHT"},
    {"\x1b[D", "KEY_LEFT"},
    {"\x1bOA", "KEY_UP"},
    {"\x1bOB", "KEY_DOWN"},
    {"\x1bOC", "KEY_RIGHT"},
    {"\x1bOD", "KEY_LEFT"},
    // Home and End: xterm, tmux and the Linux console, rxvt.
    {"\x1b[H", "KEY_HOME"},
    {"\x1b[F", "KEY_END"},
    {"\x1bOH", "KEY_HOME"},
    {"\x1bOF", "KEY_END"},
    {"\x1b[1~", "KEY_HOME"},
    {"\x1b[4~", "KEY_END"},
    {"\x1b[7~", "KEY_HOME"},
    {"\x1b[8~", "KEY_END"},
    // The editing block.
    {"\x1b[2~", "KEY_IC"},
    {"\x1b[3~", "KEY_DC"},
    {"\x1b[5~", "KEY_PPAGE"},
    {"\x1b[6~", "KEY_NPAGE"},
    // Ctrl with cursor keys: xterm and tmux, then rxvt.
    {"\x1b[1;5D", "kLFT5"},
    {"\x1b[1;5C", "kRIT5"},
    {"\x1b[1;5F", "kEND5"},
    {"\x1b[1;5H", "kHOM5"},
    {"\x1b[1;5A", "kUP5"},
    {"\x1b[1;5B", "kDN5"},
    {"\x1b[5;5~", "kPRV5"},
    {"\x1b[6;5~", "kNXT5"},
    {"\x1bOd", "kLFT5"},
    {"\x1bOc", "kRIT5"},
    {"\x1bOa", "kUP5"},
    {"\x1bOb", "kDN5"},
    {"\x1b[7^", "kHOM5"},
    {"\x1b[8^", "kEND5"},
    {"\x1b[5^", "kPRV5"},
    {"\x1b[6^", "kNXT5"},
    // F1-F4: SS3 (xterm), PuTTY and rxvt, then the Linux console's F1-F5.
    {"\x1bOP", "KEY_F(1)"},
    {"\x1bOQ", "KEY_F(2)"},
    {"\x1bOR", "KEY_F(3)"},
    {"\x1bOS", "KEY_F(4)"},
    {"\x1b[11~", "KEY_F(1)"},
    {"\x1b[12~", "KEY_F(2)"},
    {"\x1b[13~", "KEY_F(3)"},
    {"\x1b[14~", "KEY_F(4)"},
    {"\x1b[[A", "KEY_F(1)"},
    {"\x1b[[B", "KEY_F(2)"},
    {"\x1b[[C", "KEY_F(3)"},
    {"\x1b[[D", "KEY_F(4)"},
    {"\x1b[[E", "KEY_F(5)"},
    // F5-F12 as the VT220 family sends them.
    {"\x1b[15~", "KEY_F(5)"},
    {"\x1b[17~", "KEY_F(6)"},
    {"\x1b[18~", "KEY_F(7)"},
    {"\x1b[19~", "KEY_F(8)"},
    {"\x1b[20~", "KEY_F(9)"},
    {"\x1b[21~", "KEY_F(10)"},
    {"\x1b[23~", "KEY_F(11)"},
    {"\x1b[24~", "KEY_F(12)"},
};

}  // namespace

std::optional<Key> DecodeKeyName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return DecodeFunctionKey(name);
}

std::optional<Key> DecodeCharacter(char32_t character) {
  if (character < 0x20 || character == 0x7F) return DecodeControl(character);
  const std::optional<std::uint8_t> byte = UnicodeToCp437(character);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return Key{*byte, 0};
}

std::span<const FallbackSequence> FallbackSequences() {
  return kFallbackSequences;
}

}  // namespace km
