#pragma once
// Reading the escape sequences terminals send for keys: the forms of xterm
// and the terminals that follow it, rxvt, the Linux console and tmux, Alt
// as ESC before a key, and the sequences the terminal's own description
// names. A sequence the program has no key for is read to its end all the
// same, so that none of its bytes is taken for typing. The terminal's
// answers to the program's questions arrive among the keys and are read the
// same way, as answers rather than keys.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "terminal/key.h"

namespace km {

// A sequence the terminal's description gives for a key.
struct TerminalKey {
  std::string sequence;
  Key key;
};

// A terminal's answer to a question: the primary device attributes (DA1),
// which every terminal answers, a status string (DECRPSS), which may report
// the cursor's style (DECSCUSR's number), or the state of a private mode
// (DECRPM: 0 not known, 1 set, 2 reset, 3 always set, 4 always reset), or
// the cursor's position (CPR).
struct TerminalAnswer {
  enum class Kind { kDeviceAttributes, kStatusString, kModeReport, kCursorPosition };
  Kind kind = Kind::kDeviceAttributes;
  std::optional<int> cursor_style;
  int mode = 0;
  int mode_state = 0;
  int row = 0;  // 1-based, as the terminal counts
  int column = 0;
};

// What the bytes of a begun sequence come to.
struct EscapeReading {
  bool complete = false;                 // false: more bytes may follow
  std::size_t length = 0;                // bytes that belong to it; the rest start anew
  std::optional<Key> key;                // nothing: a sequence with no key here, one refusal
  std::optional<TerminalAnswer> answer;  // an answer: no key and no refusal
};

// Reads `bytes`, which begin with ESC. With `at_end` no further byte is
// coming (the Esc delay ran out): what stands is taken as it is, a lone ESC
// as the Esc key. The terminal's own sequences are matched first, except
// that while a cursor position report is due (`position_due`) its form
// "ESC [ row ; column R" is that answer, though a key (Shift-F3) shares it.
EscapeReading ReadEscapeSequence(std::string_view bytes, bool at_end,
                                 std::span<const TerminalKey> terminal_keys,
                                 bool position_due = false);

}  // namespace km
