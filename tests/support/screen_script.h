#pragma once
// Running one screen procedure on a key script, and the key-case tables of
// the screen tests.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>

#include "support/key_script.h"
#include "support/screen_picture.h"
#include "support/screen_text.h"
#include "support/scripted_terminal.h"
#include "support/test_session.h"

namespace km::testing {

// What a screen test runs: a screen, a function of the main menu or the whole
// program; whatever it returns is not looked at.
using Procedure = std::function<void(Session&)>;

// Runs the procedure on the keys scripted so far. Returns true when it
// returned to its caller, false when it was still waiting for a key as the
// script ran out (its last screen is then the terminal's LastPresented()).
inline bool RunScreen(Session& session, const Procedure& screen) {
  try {
    screen(session);
  } catch (const ScriptExhausted&) {
    return false;
  }
  return true;
}
inline bool RunScreen(TestSession& t, const Procedure& screen) {
  return RunScreen(t.session, screen);
}

// A case of a screen's key-script table: the keys (see key_script.h), then
// the slots and the number of bells expected once the screen has returned.
struct ScreenKeyCase {
  const char* name;
  std::string keys;
  std::map<int, std::string> slots;
  int bells;
};

// Runs every case on a fresh session: `prepare` fills the settings (and may
// script keys that come first), then the case's keys, then the screen, which
// must return having used every key.
inline void ExpectKeyCases(std::span<const ScreenKeyCase> cases,
                           const std::function<void(TestSession&)>& prepare,
                           const Procedure& screen) {
  for (const ScreenKeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    TestSession t;
    prepare(t);
    t.terminal.Press(c.keys);
    ASSERT_TRUE(RunScreen(t, screen)) << ScreenDump(t.terminal.LastPresented());
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
    for (const auto& [slot, text] : c.slots) EXPECT_EQ(t.session.settings[slot], text) << slot;
    EXPECT_EQ(t.terminal.Bells(), c.bells);
  }
}

}  // namespace km::testing
