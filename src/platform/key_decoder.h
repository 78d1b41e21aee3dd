#pragma once
// Turns what the terminal library reports into BIOS key pairs (character
// code, scan code): named function and cursor keys, and typed characters.

#include <optional>
#include <span>
#include <string_view>

#include "platform/key.h"

namespace km {

// The key for a key name as curses spells it ("KEY_F(1)", "KEY_HOME",
// "kLFT5" ...). Nothing for a key the program has no pair for.
std::optional<Key> DecodeKeyName(std::string_view name);

// The key for a typed character: control characters as their Ctrl keys
// (CR and LF as Enter, 08h and 7Fh as Backspace, Tab, Esc), others as their
// code page 437 byte. Nothing for NUL, for a character code page 437 lacks
// and for the screen glyphs of the control positions (typing a smiley must
// not act as Ctrl-A).
std::optional<Key> DecodeCharacter(char32_t character);

// A sequence that common terminals send for a key although their terminfo
// entry may not say so, and the key name it stands for.
struct FallbackSequence {
  std::string_view sequence;
  std::string_view key_name;
};
std::span<const FallbackSequence> FallbackSequences();

}  // namespace km
