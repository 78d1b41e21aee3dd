#pragma once
// Running one screen procedure on a key script, and the keys the screen
// tests press most.

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>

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

// A case of a screen's key-script table: the keys, then the slots and the
// number of bells expected once the screen has returned.
struct ScreenKeyCase {
  const char* name;
  void (*keys)(ScriptedTerminal&);
  std::map<int, std::string> slots;
  int bells;
};

// Runs every case on a fresh session: `prepare` fills the settings (and may
// script keys that come first), then the case's keys, then the screen, which
// must return having used every key.
inline void ExpectKeyCases(std::span<const ScreenKeyCase> cases, void (*prepare)(TestSession&),
                           void (*screen)(Session&)) {
  for (const ScreenKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestSession t;
    prepare(t);
    c.keys(t.terminal);
    ASSERT_TRUE(RunScreen(t, screen)) << ScreenDump(t.terminal.LastPresented());
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
    for (const auto& [slot, text] : c.slots) EXPECT_EQ(t.session.settings[slot], text) << slot;
    EXPECT_EQ(t.terminal.bells(), c.bells);
  }
}

}  // namespace km::testing
