#pragma once
// The keyboard side of the terminal: waits for bytes on the terminal (and for
// a redraw request), takes a lone ESC as the Esc key after the Esc delay, and
// hands back keys one at a time. The wait blocks: no CPU is used while the
// operator thinks.

#include <deque>
#include <optional>
#include <vector>

#include "terminal/input_decoder.h"

namespace km {

class TerminalInput {
 public:
  // Reads `fd`; `wake_fd` (or -1) becomes readable when a redraw is asked for.
  // The Esc delay is ESCDELAY from the environment (milliseconds), else 25.
  TerminalInput(int fd, int wake_fd, std::vector<TerminalKey> terminal_keys);

  struct Event {
    enum class Kind {
      kKey,      // `key` arrived
      kRefused,  // something that is no key arrived: one bell
      kWake,     // a redraw was asked for
      kHangUp,   // the terminal is gone or cannot be read
    };
    Kind kind = Kind::kKey;
    Key key{};
  };

  // The next key, refusal, redraw request or hang-up.
  Event Next();

  // Drops every key that has arrived and not been handed back, with a
  // sequence begun (given the Esc delay to arrive whole); the terminal's
  // answers among them still count.
  void DiscardTypedAhead();

  // Reads what arrives until the terminal has answered DA1 or `milliseconds`
  // have passed; keys typed meanwhile wait for Next().
  void AwaitAnswers(int milliseconds);
  // The cursor style the terminal reported (at any time), once.
  std::optional<int> TakeReportedCursorStyle() { return decoder_.TakeReportedCursorStyle(); }
  // Whether the terminal reported synchronized output as a mode it has, once.
  bool TakeSynchronizedOutputReport() { return decoder_.TakeSynchronizedOutputReport(); }
  // Cursor position reports asked for, and the columns they gave.
  void ExpectCursorPositions(int count) { decoder_.ExpectCursorPositions(count); }
  std::vector<int> TakeReportedColumns() { return decoder_.TakeReportedColumns(); }

  // Whether keys typed ahead wait: bytes already read and not yet taken by
  // Next(), or bytes on the terminal not yet read.
  bool KeysWaiting();

 private:
  enum class Arrival { kBytes, kNothing, kWake, kHangUp };
  // Waits up to `milliseconds` (-1: for ever) and decodes what arrives;
  // without `with_wake` a redraw request does not end the wait.
  Arrival Take(int milliseconds, bool with_wake = true);

  int fd_;
  int wake_fd_;
  int esc_delay_;
  InputDecoder decoder_;
  std::deque<InputDecoder::Event> ready_;
};

}  // namespace km
