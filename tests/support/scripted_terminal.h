#pragma once
// The terminal of the in-process tests: keys come from a key script, and the
// last presented screen and the bells are kept for the test to look at.

#include <deque>
#include <stdexcept>
#include <string_view>

#include "platform/terminal.h"

namespace km::testing {

// Thrown by ScriptedTerminal::ReadKey when the script has run out, so that a
// procedure under test that still waits for a key ends the test.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedTerminal : public Terminal {
 public:
  void Present(const ScreenImage& image) override { last_ = image; }
  Key ReadKey() override;
  void Bell() override { ++bells_; }

  // Appends keys to the script: a key script in the notation of
  // key_script.h ("<home><c-end>1,5%<ret><f1>"), or one key. A script that
  // is not in the notation throws KeyScriptError and appends nothing.
  void Press(std::string_view script);
  void Press(Key key) { keys_.push_back(key); }

  int Bells() const { return bells_; }
  void ResetBells() { bells_ = 0; }
  size_t KeysLeft() const { return keys_.size(); }
  const ScreenImage& LastPresented() const { return last_; }

 private:
  std::deque<Key> keys_;
  ScreenImage last_;
  int bells_ = 0;
};

}  // namespace km::testing
