#include "terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace km {

namespace {

constexpr Key Extended(std::uint8_t scan_code) { return ExtendedKey(scan_code); }

// Scan codes of the letter keys A..Z, which the Ctrl-letters and the
// Alt-letters carry.
constexpr std::array<std::uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Control characters that are keys of their own rather than Ctrl-letters.
// Terminals send 7Fh or 08h for Backspace and the other for Ctrl-Backspace;
// both reach the editor as Backspace. In raw mode every terminal sends CR
// for Enter, so LF is Ctrl-J like any other Ctrl-letter.
struct ControlKey {
  char32_t character;
  Key key;
};
constexpr ControlKey kControlKeys[] = {
    {0x08, kBackspaceKey},
    {0x09, kTabKey},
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

// Alt with a key that is not a letter: the scan codes of the PC keyboard,
// the shifted symbol giving the same code as its key.
struct AltSymbol {
  char plain;
  char shifted;
  std::uint8_t scan;
};
constexpr AltSymbol kAltSymbols[] = {
    {'1', '!', 0x78},  {'2', '@', 0x79}, {'3', '#', 0x7A},  {'4', '$', 0x7B}, {'5', '%', 0x7C},
    {'6', '^', 0x7D},  {'7', '&', 0x7E}, {'8', '*', 0x7F},  {'9', '(', 0x80}, {'0', ')', 0x81},
    {'-', '_', 0x82},  {'=', '+', 0x83}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},
};

// Alt with the editing keys that have a code of their own.
constexpr ControlKey kAltControls[] = {
    {0x08, Extended(0x0E)},  // Alt-Backspace
    {0x7F, Extended(0x0E)},
    {0x0D, Extended(0x1C)},  // Alt-Enter
    {0x09, Extended(0xA5)},  // Alt-Tab
};

struct ModifiedScans {
  std::uint8_t plain;
  std::uint8_t shift;
  std::uint8_t ctrl;
  std::uint8_t alt;  // 0: none
};

// Per NamedKey, in its order. Shifted cursor keys give the plain key's pair,
// as the BIOS does for the grey keys.
// clang-format off
constexpr ModifiedScans kModifiedScans[] = {
    {scan::kUp, scan::kUp, 0x8D, 0},          {scan::kDown, scan::kDown, 0x91, 0},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, 0},
    {scan::kRight, scan::kRight, scan::kCtrlRight, 0},
    {scan::kHome, scan::kHome, scan::kCtrlHome, 0},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, 0},
    {scan::kPgUp, scan::kPgUp, scan::kCtrlPgUp, 0},
    {scan::kPgDn, scan::kPgDn, scan::kCtrlPgDn, 0},
    {scan::kIns, scan::kIns, 0, 0},           {scan::kDel, scan::kDel, 0, 0},
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};
// clang-format on

constexpr int kFunctionKeysPerGroup = 12;

struct NamedCapability {
  std::string_view name;
  NamedKey key;
  int modifier;
};

// Cursor and editing keys by terminfo name, the extended names with their
// modifier digit (kLFT5 is Ctrl-Left).
constexpr NamedCapability kNamedCapabilities[] = {
    {"kcuu1", NamedKey::kUp, kNoModifier},
    {"kcud1", NamedKey::kDown, kNoModifier},
    {"kcub1", NamedKey::kLeft, kNoModifier},
    {"kcuf1", NamedKey::kRight, kNoModifier},
    {"khome", NamedKey::kHome, kNoModifier},
    {"kend", NamedKey::kEnd, kNoModifier},
    {"kpp", NamedKey::kPgUp, kNoModifier},
    {"knp", NamedKey::kPgDn, kNoModifier},
    {"kich1", NamedKey::kIns, kNoModifier},
    {"kdch1", NamedKey::kDel, kNoModifier},
    // vt220-style Find and Select stand where Home and End are.
    {"kfnd", NamedKey::kHome, kNoModifier},
    {"kslt", NamedKey::kEnd, kNoModifier},
    // The corner keys of the keypad.
    {"ka1", NamedKey::kHome, kNoModifier},
    {"ka3", NamedKey::kPgUp, kNoModifier},
    {"kc1", NamedKey::kEnd, kNoModifier},
    {"kc3", NamedKey::kPgDn, kNoModifier},
    {"kri", NamedKey::kUp, kShiftModifier},
    {"kind", NamedKey::kDown, kShiftModifier},
    {"kUP", NamedKey::kUp, kShiftModifier},
    {"kDN", NamedKey::kDown, kShiftModifier},
    {"kLFT", NamedKey::kLeft, kShiftModifier},
    {"kRIT", NamedKey::kRight, kShiftModifier},
    {"kHOM", NamedKey::kHome, kShiftModifier},
    {"kEND", NamedKey::kEnd, kShiftModifier},
    {"kPRV", NamedKey::kPgUp, kShiftModifier},
    {"kNXT", NamedKey::kPgDn, kShiftModifier},
    {"kIC", NamedKey::kIns, kShiftModifier},
    {"kDC", NamedKey::kDel, kShiftModifier},
    {"kUP5", NamedKey::kUp, kCtrlModifier},
    {"kDN5", NamedKey::kDown, kCtrlModifier},
    {"kLFT5", NamedKey::kLeft, kCtrlModifier},
    {"kRIT5", NamedKey::kRight, kCtrlModifier},
    {"kHOM5", NamedKey::kHome, kCtrlModifier},
    {"kEND5", NamedKey::kEnd, kCtrlModifier},
    {"kPRV5", NamedKey::kPgUp, kCtrlModifier},
    {"kNXT5", NamedKey::kPgDn, kCtrlModifier},
};

std::vector<KeyCapability> BuildKeyCapabilities() {
  // The function key names need storage of their own.
  static std::array<std::string, 63> function_names;
  std::vector<KeyCapability> capabilities;
  for (const NamedCapability& named : kNamedCapabilities) {
    if (const std::optional<Key> key = ModifiedKey(named.key, named.modifier)) {
      capabilities.push_back({named.name, *key});
    }
  }
  capabilities.push_back({"kbs", kBackspaceKey});
  capabilities.push_back({"kent", kEnterKey});
  capabilities.push_back({"kcbt", Extended(scan::kShiftTab)});
  for (int number = 1; number <= static_cast<int>(function_names.size()); ++number) {
    const std::optional<Key> key = TerminfoFunctionKey(number);
    if (!key) continue;
    function_names[number - 1] = "kf" + std::to_string(number);
    capabilities.push_back({function_names[number - 1], *key});
  }
  return capabilities;
}

}  // namespace

std::optional<Key> DecodeCharacter(char32_t character) {
  if (character < 0x20 || character == 0x7F) return DecodeControl(character);
  const std::optional<std::uint8_t> byte = UnicodeToCp437(character);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return std::nullopt;
  return Key{*byte, 0};
}

std::optional<Key> AltKey(unsigned char character) {
  if (character >= 'a' && character <= 'z') return Extended(kLetterScans[character - 'a']);
  if (character >= 'A' && character <= 'Z') return Extended(kLetterScans[character - 'A']);
  for (const AltSymbol& symbol : kAltSymbols) {
    if (character == static_cast<unsigned char>(symbol.plain) ||
        character == static_cast<unsigned char>(symbol.shifted)) {
      return Extended(symbol.scan);
    }
  }
  for (const ControlKey& control : kAltControls) {
    if (control.character == character) return control.key;
  }
  return std::nullopt;
}

std::optional<Key> ModifiedKey(NamedKey key, int modifier) {
  const ModifiedScans& scans = kModifiedScans[static_cast<int>(key)];
  std::uint8_t scan_code = 0;
  switch (modifier) {
    case kNoModifier: scan_code = scans.plain; break;
    case kShiftModifier: scan_code = scans.shift; break;
    case kCtrlModifier: scan_code = scans.ctrl; break;
    case kAltModifier: scan_code = scans.alt; break;
    default: break;
  }
  if (scan_code == 0) return std::nullopt;
  return Extended(scan_code);
}

std::optional<Key> TerminfoFunctionKey(int number) {
  constexpr int kModifierOfGroup[] = {kNoModifier, kShiftModifier, kCtrlModifier, 0, kAltModifier};
  if (number < 1) return std::nullopt;
  const int group = (number - 1) / kFunctionKeysPerGroup;
  if (group >= static_cast<int>(std::size(kModifierOfGroup))) return std::nullopt;
  const auto key =
      static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (number - 1) % kFunctionKeysPerGroup);
  return ModifiedKey(key, kModifierOfGroup[group]);
}

std::span<const KeyCapability> KeyCapabilities() {
  static const std::vector<KeyCapability> kCapabilities = BuildKeyCapabilities();
  return kCapabilities;
}

}  // namespace km
