#include "terminal/escape_sequence.h"

#include <charconv>
#include <vector>

#include "terminal/key_decoder.h"

namespace km {

namespace {

constexpr char kEsc = 0x1B;

// Longer than any key's sequence: beyond this the bytes are no key at all.
constexpr std::size_t kLongestSequence = 32;
// Longer than any answer to the program's questions.
constexpr std::size_t kLongestString = 64;

// DECSCUSR's styles: 0 the terminal's default, 1-6 block, underline and bar,
// each blinking or steady.
constexpr int kHighestCursorStyle = 6;

EscapeReading Incomplete() { return {}; }
EscapeReading Complete(std::size_t length, std::optional<Key> key) {
  return {true, length, key, std::nullopt};
}
EscapeReading Answered(std::size_t length, TerminalAnswer answer) {
  return {true, length, std::nullopt, answer};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// Numbers separated by ';', an empty one as -1. False for anything else.
bool ReadParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    int number = -1;
    if (!part.empty()) {
      const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), number);
      if (error != std::errc() || last != part.data() + part.size()) return false;
    }
    numbers.push_back(number);
    if (end == text.size()) return true;
    start = end + 1;
  }
}

// The key of the VT220-style "ESC [ n ~" numbers.
std::optional<NamedKey> NumberedKey(int number) {
  switch (number) {
    case 1:
    case 7: return NamedKey::kHome;  // 7: rxvt
    case 2: return NamedKey::kIns;
    case 3: return NamedKey::kDel;
    case 4:
    case 8: return NamedKey::kEnd;  // 8: rxvt
    case 5: return NamedKey::kPgUp;
    case 6: return NamedKey::kPgDn;
    case 11: return NamedKey::kF1;
    case 12: return NamedKey::kF2;
    case 13: return NamedKey::kF3;
    case 14: return NamedKey::kF4;
    case 15: return NamedKey::kF5;
    case 17: return NamedKey::kF6;
    case 18: return NamedKey::kF7;
    case 19: return NamedKey::kF8;
    case 20: return NamedKey::kF9;
    case 21: return NamedKey::kF10;
    case 23: return NamedKey::kF11;
    case 24: return NamedKey::kF12;
    default: return std::nullopt;
  }
}

// The key of a final letter: cursor keys, and F1-F4 as xterm sends them.
std::optional<NamedKey> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A': return NamedKey::kUp;
    case 'B': return NamedKey::kDown;
    case 'C': return NamedKey::kRight;
    case 'D': return NamedKey::kLeft;
    case 'H': return NamedKey::kHome;
    case 'F': return NamedKey::kEnd;
    case 'P': return NamedKey::kF1;
    case 'Q': return NamedKey::kF2;
    case 'R': return NamedKey::kF3;
    case 'S': return NamedKey::kF4;
    default: return std::nullopt;
  }
}

// rxvt's own forms: lower-case letters for Shift (CSI) or Ctrl (SS3) with
// the arrows.
std::optional<NamedKey> RxvtArrow(char final_byte) {
  switch (final_byte) {
    case 'a': return NamedKey::kUp;
    case 'b': return NamedKey::kDown;
    case 'c': return NamedKey::kRight;
    case 'd': return NamedKey::kLeft;
    default: return std::nullopt;
  }
}

std::optional<Key> Modified(std::optional<NamedKey> key, int modifier) {
  if (!key) return std::nullopt;
  return ModifiedKey(*key, modifier < 0 ? kNoModifier : modifier);
}

// "ESC [" parameters final.
std::optional<Key> DecodeCsi(std::string_view parameters, char final_byte) {
  std::vector<int> numbers;
  if (!ReadParameters(parameters, numbers)) return std::nullopt;  // private forms, sub-parameters
  const int first = numbers.empty() ? -1 : numbers[0];
  switch (final_byte) {
    case '~':
      if (numbers.empty() || numbers.size() > 2) return std::nullopt;
      return Modified(NumberedKey(first), numbers.size() == 2 ? numbers[1] : kNoModifier);
    case '^':  // rxvt: Ctrl
    case '$':  // rxvt: Shift
    case '@':  // rxvt: Ctrl-Shift, which has no pair
      if (numbers.size() != 1) return std::nullopt;
      if (final_byte == '@') return std::nullopt;
      return Modified(NumberedKey(first), final_byte == '^' ? kCtrlModifier : kShiftModifier);
    case 'Z':
      if (!numbers.empty()) return std::nullopt;
      return ExtendedKey(scan::kShiftTab);
    default: break;
  }
  if (const std::optional<NamedKey> arrow = RxvtArrow(final_byte)) {
    if (!numbers.empty()) return std::nullopt;
    return Modified(arrow, kShiftModifier);
  }
  // "ESC [ 1 ; m X": the first number is always 1.
  if (numbers.size() > 2 || (first != -1 && first != 1)) return std::nullopt;
  return Modified(LetterKey(final_byte), numbers.size() == 2 ? numbers[1] : kNoModifier);
}

// "ESC O" parameters final: application-mode cursor keys, F1-F4, rxvt's
// Ctrl-arrows and the keypad in application mode.
std::optional<Key> DecodeSs3(std::string_view parameters, char final_byte) {
  std::vector<int> numbers;
  if (!ReadParameters(parameters, numbers) || numbers.size() > 1) return std::nullopt;
  const int modifier = numbers.empty() ? kNoModifier : numbers[0];
  if (const std::optional<NamedKey> arrow = RxvtArrow(final_byte)) {
    if (!numbers.empty()) return std::nullopt;
    return Modified(arrow, kCtrlModifier);
  }
  if (const std::optional<NamedKey> key = LetterKey(final_byte)) return Modified(key, modifier);
  if (!numbers.empty()) return std::nullopt;
  if (final_byte == 'M') return kEnterKey;
  if (final_byte == 'X') return Key{'=', 0};
  constexpr std::string_view kKeypad = "*+,-./0123456789";  // finals j..y
  if (final_byte >= 'j' && final_byte <= 'y') {
    return Key{static_cast<std::uint8_t>(kKeypad[final_byte - 'j']), 0};
  }
  return std::nullopt;
}

// Alt with a key sent as ESC before the key's own sequence: Alt-F1..F12
// have a pair, Alt with the cursor keys has none here.
std::optional<Key> AltForm(std::optional<Key> key) {
  if (!key) return std::nullopt;
  for (int n = static_cast<int>(NamedKey::kF1); n <= static_cast<int>(NamedKey::kF12); ++n) {
    const auto function_key = static_cast<NamedKey>(n);
    if (ModifiedKey(function_key, kNoModifier) == key) {
      return ModifiedKey(function_key, kAltModifier);
    }
  }
  return std::nullopt;
}

// Reads a control sequence from `start` (the first byte behind its
// introducer) to its final byte, `longest` bytes at most; `decode` turns
// parameters and final into the key. rxvt ends its Shift forms with '$',
// which is otherwise an intermediate byte.
template <typename Decode>
EscapeReading ReadToFinal(std::string_view bytes, std::size_t start, std::size_t longest,
                          bool at_end, bool dollar_ends, Decode decode) {
  bool intermediates = false;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (i >= longest) return Complete(i, std::nullopt);
    if (IsParameterByte(c) && !intermediates) continue;
    if (dollar_ends && c == '$' && i > start && !intermediates) {
      return Complete(i + 1, decode(bytes.substr(start, i - start), c));
    }
    if (IsIntermediateByte(c)) {
      intermediates = true;
      continue;
    }
    if (IsFinalByte(c)) {
      if (intermediates) return Complete(i + 1, std::nullopt);
      return Complete(i + 1, decode(bytes.substr(start, i - start), c));
    }
    // A control character or ESC breaks the sequence off; it starts anew.
    return Complete(i, std::nullopt);
  }
  return at_end ? Complete(bytes.size(), std::nullopt) : Incomplete();
}

// "ESC [ ?", numbers and 'c' are the primary device attributes, which the
// terminal sends only as an answer.
bool IsDeviceAttributes(std::string_view sequence) {
  if (sequence.size() < 5 || sequence[2] != '?' || sequence.back() != 'c') return false;
  const std::string_view numbers = sequence.substr(3, sequence.size() - 4);
  return numbers.find_first_not_of("0123456789;") == std::string_view::npos;
}

// "ESC [ ?", the mode, ';', its state, "$ y" is a private mode's report
// (DECRPM), which the terminal sends only as an answer.
std::optional<TerminalAnswer> ModeReport(std::string_view sequence) {
  constexpr std::string_view kStart = "\x1b[?";
  constexpr std::string_view kEnd = "$y";
  if (!sequence.starts_with(kStart) || !sequence.ends_with(kEnd)) return std::nullopt;
  std::vector<int> numbers;
  const std::string_view parameters =
      sequence.substr(kStart.size(), sequence.size() - kStart.size() - kEnd.size());
  if (!ReadParameters(parameters, numbers) || numbers.size() != 2 || numbers[0] < 0 ||
      numbers[1] < 0) {
    return std::nullopt;
  }
  TerminalAnswer answer;
  answer.kind = TerminalAnswer::Kind::kModeReport;
  answer.mode = numbers[0];
  answer.mode_state = numbers[1];
  return answer;
}

// The style in the text of a status string: "1$r" (the question was known),
// DECSCUSR's number and " q" (its own final bytes).
std::optional<int> ReportedCursorStyle(std::string_view text) {
  constexpr std::string_view kKnown = "1$r";
  constexpr std::string_view kStyleFinal = " q";
  if (text.size() <= kKnown.size() + kStyleFinal.size() || !text.starts_with(kKnown) ||
      !text.ends_with(kStyleFinal)) {
    return std::nullopt;
  }
  const std::string_view number =
      text.substr(kKnown.size(), text.size() - kKnown.size() - kStyleFinal.size());
  int style = -1;
  const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), style);
  if (error != std::errc() || last != number.data() + number.size()) return std::nullopt;
  if (style < 0 || style > kHighestCursorStyle) return std::nullopt;
  return style;
}

// "ESC P" begins a device control string, which only a terminal sends: its
// answer to DECRQSS is "ESC P 1 $ r", the setting and ST (ESC and a backslash), with 0
// for a question it does not know. ESC P with anything but a digit or '$'
// behind it is Alt-Shift-P.
EscapeReading ReadDeviceControlString(std::string_view bytes, bool at_end) {
  if (bytes.size() == 2) return at_end ? Complete(2, AltKey('P')) : Incomplete();
  if (!IsDigit(bytes[2]) && bytes[2] != '$') return Complete(2, AltKey('P'));
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (i >= kLongestString) return Complete(i, std::nullopt);
    const char c = bytes[i];
    if (c == kEsc) {
      if (i + 1 == bytes.size()) break;  // the terminator may be under way
      // Another ESC breaks the string off; it starts anew.
      if (bytes[i + 1] != '\\') return Complete(i, std::nullopt);
      const std::string_view text = bytes.substr(2, i - 2);
      return Answered(i + 2, {TerminalAnswer::Kind::kStatusString, ReportedCursorStyle(text)});
    }
    if (c < 0x20 || c > 0x7E) return Complete(i, std::nullopt);
  }
  return at_end ? Complete(bytes.size(), std::nullopt) : Incomplete();
}

EscapeReading ReadCsi(std::string_view bytes, bool at_end) {
  if (bytes.size() == 2) return at_end ? Complete(2, AltKey('[')) : Incomplete();
  if (bytes[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (bytes.size() == 3) return at_end ? Complete(3, std::nullopt) : Incomplete();
    const char c = bytes[3];
    if (!IsIntermediateByte(c) && !IsParameterByte(c) && !IsFinalByte(c)) {
      return Complete(3, std::nullopt);
    }
    if (c >= 'A' && c <= 'E') {
      return Complete(
          4, ModifiedKey(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (c - 'A')),
                         kNoModifier));
    }
    return Complete(4, std::nullopt);
  }
  // The private forms are answers, which can be long: xterm lists its
  // features in a DA1 answer of 35 bytes. Their '$' is an intermediate
  // byte, never the end of an rxvt key.
  const bool private_form = bytes[2] == '?';
  const std::size_t longest = private_form ? kLongestString : kLongestSequence;
  const EscapeReading reading =
      ReadToFinal(bytes, 2, longest, at_end, /*dollar_ends=*/!private_form, DecodeCsi);
  if (!reading.complete) return reading;
  const std::string_view sequence = bytes.substr(0, reading.length);
  if (IsDeviceAttributes(sequence)) {
    return Answered(reading.length, {TerminalAnswer::Kind::kDeviceAttributes, std::nullopt});
  }
  if (const std::optional<TerminalAnswer> report = ModeReport(sequence)) {
    return Answered(reading.length, *report);
  }
  return reading;
}

// "ESC [", the row, ';', the column and 'R': the cursor's position (CPR).
// Nothing when the bytes cannot be one; incomplete while they may become one.
std::optional<EscapeReading> ReadPositionReport(std::string_view bytes, bool at_end) {
  constexpr std::string_view kStart = "\x1b[";
  if (bytes.size() < kStart.size()) return at_end ? std::nullopt : std::optional(Incomplete());
  if (!bytes.starts_with(kStart)) return std::nullopt;
  const std::size_t end = bytes.find_first_not_of("0123456789;", kStart.size());
  if (end == std::string_view::npos) {
    return at_end || bytes.size() > kLongestSequence ? std::nullopt : std::optional(Incomplete());
  }
  if (bytes[end] != 'R') return std::nullopt;
  std::vector<int> numbers;
  if (!ReadParameters(bytes.substr(kStart.size(), end - kStart.size()), numbers) ||
      numbers.size() != 2 || numbers[0] < 1 || numbers[1] < 1) {
    return std::nullopt;
  }
  TerminalAnswer answer;
  answer.kind = TerminalAnswer::Kind::kCursorPosition;
  answer.row = numbers[0];
  answer.column = numbers[1];
  return Answered(end + 1, answer);
}

EscapeReading ReadSs3(std::string_view bytes, bool at_end) {
  if (bytes.size() == 2) return at_end ? Complete(2, AltKey('O')) : Incomplete();
  return ReadToFinal(bytes, 2, kLongestSequence, at_end, /*dollar_ends=*/false, DecodeSs3);
}

}  // namespace

EscapeReading ReadEscapeSequence(std::string_view bytes, bool at_end,
                                 std::span<const TerminalKey> terminal_keys, bool position_due) {
  if (bytes.empty() || bytes[0] != kEsc) return Complete(bytes.empty() ? 0 : 1, std::nullopt);
  if (position_due) {
    if (const std::optional<EscapeReading> report = ReadPositionReport(bytes, at_end)) {
      return *report;
    }
  }

  // The terminal's own description first: it knows what it sends.
  bool longer_one_possible = false;
  for (const TerminalKey& terminal_key : terminal_keys) {
    const std::string_view sequence = terminal_key.sequence;
    if (sequence == bytes) return Complete(bytes.size(), terminal_key.key);
    if (sequence.size() > bytes.size() && sequence.starts_with(bytes)) longer_one_possible = true;
  }
  if (longer_one_possible && !at_end) return Incomplete();

  if (bytes.size() == 1) return at_end ? Complete(1, kEscKey) : Incomplete();
  const char second = bytes[1];
  if (second == kEsc) {
    // ESC ESC and a key's sequence is Alt with that key; ESC ESC and
    // anything else, or nothing, is Esc pressed twice.
    if (bytes.size() == 2) return at_end ? Complete(1, kEscKey) : Incomplete();
    if (bytes[2] != '[' && bytes[2] != 'O') return Complete(1, kEscKey);
    const EscapeReading inner = ReadEscapeSequence(bytes.substr(1), at_end, terminal_keys);
    if (!inner.complete) return Incomplete();
    // Esc pressed just before an answer arrived.
    if (inner.answer) return Complete(1, kEscKey);
    return Complete(inner.length + 1, AltForm(inner.key));
  }
  if (second == 'P') return ReadDeviceControlString(bytes, at_end);
  if (second == '[') return ReadCsi(bytes, at_end);
  if (second == 'O') return ReadSs3(bytes, at_end);
  return Complete(2, AltKey(static_cast<unsigned char>(second)));
}

}  // namespace km
