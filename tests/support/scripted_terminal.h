#pragma once
// The terminal of the in-process tests: keys come from a key script, and the
// last presented screen and the bells are kept for the test to look at.

#include <deque>
#include <stdexcept>
#include <string_view>

#include "terminal/terminal.h"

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
  // Keys typed ahead wait from the start; a pressed key only once the
  // program has shown what came before it.
  bool KeysWaiting() override { return !keys_.empty() && keys_.front().typed_ahead; }
  void Bell() override { ++bells_; }
  // Drops the keys at the head of the script that were typed ahead.
  void DiscardTypedAhead() override;

  // Appends keys to the script: a key script in the notation of
  // key_script.h ("<home><c-end>1,5%<ret><f1>"), or one key. Each is
  // pressed when the program has shown what came before it, so no discard
  // drops it. A script that is not in the notation throws KeyScriptError
  // and appends nothing.
  void Press(std::string_view script);
  void Press(Key key) { keys_.push_back({key, false}); }
  // Appends keys typed ahead, while the program was busy: they wait to be
  // read, and a DiscardTypedAhead() that comes before they are read drops
  // them.
  void TypeAhead(std::string_view script);

  int Bells() const { return bells_; }
  void ResetBells() { bells_ = 0; }
  size_t KeysLeft() const { return keys_.size(); }
  int KeysDiscarded() const { return discarded_; }
  const ScreenImage& LastPresented() const { return last_; }

 private:
  struct ScriptKey {
    Key key;
    bool typed_ahead = false;
  };
  std::deque<ScriptKey> keys_;
  ScreenImage last_;
  int bells_ = 0;
  int discarded_ = 0;
};

}  // namespace km::testing
