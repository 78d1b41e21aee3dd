#pragma once
// The BIOS key pairs (character code, scan code) of what a terminal sends:
// typed characters, Alt with a key, the keys that terminfo names, and the
// function and cursor keys with their Shift, Ctrl and Alt forms.

#include <optional>
#include <span>
#include <string_view>

#include "terminal/key.h"

namespace km {

// The key for a typed character: control characters as their Ctrl keys
// (CR as Enter, LF as Ctrl-J, 08h and 7Fh as Backspace, Tab, Esc), others
// as their code page 437 byte. Nothing for NUL, for a character code page 437
// lacks and for the screen glyphs of the control positions (typing a smiley
// must not act as Ctrl-A).
std::optional<Key> DecodeCharacter(char32_t character);

// Alt with the key that sends `character` (ESC and the character, as
// terminals send Alt): character 0 and the PC keyboard's scan code for Alt
// with that key. Nothing for a key without one (Alt-Space, Ctrl-Alt-letter).
std::optional<Key> AltKey(unsigned char character);

// The function and cursor keys that escape sequences name.
enum class NamedKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// The modifiers as xterm counts them in its sequences: 1 + Shift 1 + Alt 2 +
// Ctrl 4.
inline constexpr int kNoModifier = 1;
inline constexpr int kShiftModifier = 2;
inline constexpr int kAltModifier = 3;
inline constexpr int kCtrlModifier = 5;

// The pair of a named key with a modifier: Shift gives the plain cursor keys
// and the Shift-F keys, Ctrl the Ctrl forms the enhanced keyboard has, Alt the
// Alt-F keys. Nothing for the rest (Alt-Up, Ctrl-Shift-Left, Ctrl-Ins...).
std::optional<Key> ModifiedKey(NamedKey key, int modifier);

// Function key n (1..63) as terminfo numbers them: F13-F24 are Shift-F1..F12,
// F25-F36 Ctrl-F1..F12, F37-F48 Ctrl-Shift (no pair), F49-F60 Alt-F1..F12.
std::optional<Key> TerminfoFunctionKey(int number);

// The terminfo key capabilities that stand for a key the program tells
// apart ("kcuu1", "kf10", "kLFT5", "ka1"...), with that key. kel and ked
// are left out: entries bind them to different keys (rxvt Ctrl-End, st
// Shift-End), which their sequences themselves tell apart.
struct KeyCapability {
  std::string_view name;
  Key key;
};
std::span<const KeyCapability> KeyCapabilities();

}  // namespace km
