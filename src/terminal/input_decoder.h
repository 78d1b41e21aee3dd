#pragma once
// Turns the bytes a terminal sends into keys, one byte at a time: typed
// characters in the locale's encoding, control characters, escape sequences
// and Alt with a key. Whatever is no key here (an unknown sequence, a byte
// that can be no character, Alt with a key that has no pair) comes out as
// one refusal, and none of its bytes is typed. The terminal's answers to the
// program's questions, early or late, are kept apart and come out as
// nothing.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/escape_sequence.h"
#include "terminal/key.h"
#include "terminal/multibyte_decoder.h"

namespace km {

class InputDecoder {
 public:
  // A key, or nothing for one refusal (the caller rings the bell once).
  using Event = std::optional<Key>;

  // `terminal_keys`: the sequences the terminal's description gives.
  explicit InputDecoder(std::vector<TerminalKey> terminal_keys = {});

  // Takes the next byte and appends what it completes.
  void Add(unsigned char byte, std::vector<Event>& events);

  // No byte followed within the Esc delay: what is pending is taken as it
  // stands (a lone ESC is the Esc key).
  void Flush(std::vector<Event>& events);

  // Whether begun bytes wait for more.
  bool Pending() const { return !escape_.empty() || typed_.Pending(); }

  // Whether the terminal has answered DA1, the question it answers last.
  bool DeviceAttributesAnswered() const { return device_attributes_answered_; }
  // The cursor style the terminal last reported and nobody has taken yet.
  std::optional<int> TakeReportedCursorStyle();
  // Whether the terminal has reported synchronized output (mode 2026) as a
  // mode it has, set or reset, since the last call.
  bool TakeSynchronizedOutputReport();
  // The program has asked for the cursor's position `count` times: reports
  // of that form are answers, not keys, until they have come or DA1 has.
  void ExpectCursorPositions(int count) { positions_due_ = count; }
  // The columns of the cursor positions reported since the last call, in
  // the order they came.
  std::vector<int> TakeReportedColumns() { return std::exchange(reported_columns_, {}); }

 private:
  void AddTyped(unsigned char byte, std::vector<Event>& events);
  void ReadEscape(bool at_end, std::vector<Event>& events);

  std::vector<TerminalKey> terminal_keys_;
  // Control characters the description names as keys (kbs: the Backspace
  // key's byte, whose other byte is then Ctrl-Backspace).
  std::vector<TerminalKey> terminal_bytes_;
  MultibyteDecoder typed_;
  std::string escape_;          // a begun escape sequence, from its ESC
  bool alt_character_ = false;  // the character being put together came behind ESC
  bool device_attributes_answered_ = false;
  std::optional<int> reported_cursor_style_;
  bool synchronized_output_reported_ = false;
  int positions_due_ = 0;
  std::vector<int> reported_columns_;
};

}  // namespace km
