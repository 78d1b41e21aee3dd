#include "terminal/input_decoder.h"

#include <utility>

#include "terminal/key_decoder.h"

namespace km {

namespace {
constexpr unsigned char kEsc = 0x1B;
// DECRPM's answers for a mode the terminal has: set or reset just now. 0 is
// a mode it does not know; 3 and 4 are modes it can never change.
constexpr int kSynchronizedOutputMode = 2026;
constexpr int kModeSet = 1;
constexpr int kModeReset = 2;
}  // namespace

InputDecoder::InputDecoder(std::vector<TerminalKey> terminal_keys) {
  for (TerminalKey& terminal_key : terminal_keys) {
    const std::string& sequence = terminal_key.sequence;
    if (sequence.empty()) continue;
    const auto first = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() >= 2 && first == kEsc) {
      terminal_keys_.push_back(std::move(terminal_key));
    } else if (sequence.size() == 1 && (first < 0x20 || first == 0x7F) && first != kEsc) {
      terminal_bytes_.push_back(std::move(terminal_key));
    }
  }
}

void InputDecoder::Add(unsigned char byte, std::vector<Event>& events) {
  if (!escape_.empty()) {
    if (escape_.size() == 1 && byte >= 0x80) {
      // Alt with a character of several bytes: read the character whole,
      // then refuse it with its ESC.
      escape_.clear();
      alt_character_ = true;
      AddTyped(byte, events);
      return;
    }
    escape_.push_back(static_cast<char>(byte));
    ReadEscape(/*at_end=*/false, events);
    return;
  }
  if (byte == kEsc && !typed_.Pending()) {
    escape_.push_back(static_cast<char>(byte));
    return;
  }
  AddTyped(byte, events);
}

void InputDecoder::AddTyped(unsigned char byte, std::vector<Event>& events) {
  const MultibyteDecoder::Step step = typed_.Add(byte);
  if (step.refused) {
    events.emplace_back(std::nullopt);
    alt_character_ = false;
  }
  if (!step.character) return;
  if (step.value == kEsc) {  // behind a character broken off
    alt_character_ = false;
    escape_.push_back(static_cast<char>(kEsc));
    return;
  }
  if (alt_character_) {
    alt_character_ = false;
    events.emplace_back(std::nullopt);
    return;
  }
  for (const TerminalKey& terminal_byte : terminal_bytes_) {
    if (static_cast<unsigned char>(terminal_byte.sequence[0]) == step.value) {
      events.emplace_back(terminal_byte.key);
      return;
    }
  }
  events.push_back(DecodeCharacter(step.value));
}

void InputDecoder::ReadEscape(bool at_end, std::vector<Event>& events) {
  while (!escape_.empty()) {
    const EscapeReading reading =
        ReadEscapeSequence(escape_, at_end, terminal_keys_, positions_due_ > 0);
    if (!reading.complete) return;
    if (!reading.answer) {
      events.push_back(reading.key);
    } else if (reading.answer->kind == TerminalAnswer::Kind::kDeviceAttributes) {
      device_attributes_answered_ = true;
      positions_due_ = 0;  // answered after them: none is coming any more
    } else if (reading.answer->kind == TerminalAnswer::Kind::kCursorPosition) {
      --positions_due_;
      reported_columns_.push_back(reading.answer->column);
    } else if (reading.answer->kind == TerminalAnswer::Kind::kModeReport) {
      if (reading.answer->mode == kSynchronizedOutputMode &&
          (reading.answer->mode_state == kModeSet || reading.answer->mode_state == kModeReset)) {
        synchronized_output_reported_ = true;
      }
    } else if (reading.answer->cursor_style) {
      reported_cursor_style_ = reading.answer->cursor_style;
    }
    const std::size_t used = reading.length > 0 ? reading.length : 1;
    const std::string rest = escape_.substr(std::min(used, escape_.size()));
    escape_.clear();
    // Bytes behind the sequence begin anew: typing, or the next sequence.
    for (const char c : rest) Add(static_cast<unsigned char>(c), events);
  }
}

std::optional<int> InputDecoder::TakeReportedCursorStyle() {
  return std::exchange(reported_cursor_style_, std::nullopt);
}

bool InputDecoder::TakeSynchronizedOutputReport() {
  return std::exchange(synchronized_output_reported_, false);
}

void InputDecoder::Flush(std::vector<Event>& events) {
  ReadEscape(/*at_end=*/true, events);
  if (typed_.Idle()) events.emplace_back(std::nullopt);  // a character begun, never finished
  alt_character_ = false;
}

}  // namespace km
