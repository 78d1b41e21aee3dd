#pragma once
// Running one screen procedure on a key script, and the keys the screen
// tests press most.

#include "platform/key.h"
#include "support/scripted_terminal.h"

namespace km::testing {

inline constexpr Key kUpKey = ExtendedKey(scan::kUp);
inline constexpr Key kDownKey = ExtendedKey(scan::kDown);
inline constexpr Key kPgUpKey = ExtendedKey(scan::kPgUp);
inline constexpr Key kPgDnKey = ExtendedKey(scan::kPgDn);

// Empties the field being edited: Home, then delete to the end.
inline void ClearField(ScriptedTerminal& keys) {
  keys.Press({ExtendedKey(scan::kHome), ExtendedKey(scan::kCtrlEnd)});
}

// Presses `key` `times` times.
inline void PressTimes(ScriptedTerminal& keys, Key key, int times) {
  for (int i = 0; i < times; ++i) keys.Press(key);
}

// Runs the screen on the keys scripted so far. Returns true when it returned
// to its caller, false when it was still waiting for a key as the script ran
// out (its last screen is then in LastPresented()).
inline bool RunScreen(TestSession& t, void (*screen)(Session&)) {
  try {
    screen(t.session);
  } catch (const ScriptExhausted&) {
    return false;
  }
  return true;
}

}  // namespace km::testing
