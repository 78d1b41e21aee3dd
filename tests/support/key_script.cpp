/*
 * Turns a line of test script into the keys it stands for. ParseKeyScript walks the text once: a
 * printable byte becomes a key with scan code 0, and a name in angle brackets goes to NamedKeyFor,
 * which tries the table of fixed names first and then the patterns for function keys, Ctrl, Alt
 * and raw bytes. An unknown name comes back empty, with a hint where there is one, and Refuse
 * throws with the script and the byte offset, so a caller gets the whole list of keys or an
 * exception.
 */
#include "support/key_script.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace km::testing {

namespace {

// Scan codes of the PC keyboard's letter keys A..Z: the Ctrl-letters carry
// them, and Alt with a letter is the extended key with that code.
constexpr std::array<std::uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
// Alt-1 .. Alt-9, then Alt-0.
constexpr std::uint8_t kAltOneScan = 0x78;
// Alt-9 is 78h + 8 = 80h, so Alt-0 follows it at 81h.
constexpr std::uint8_t kAltZeroScan = 0x81;

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"up", ExtendedKey(scan::kUp)},
    {"down", ExtendedKey(scan::kDown)},
    {"left", ExtendedKey(scan::kLeft)},
    {"right", ExtendedKey(scan::kRight)},
    {"home", ExtendedKey(scan::kHome)},
    {"end", ExtendedKey(scan::kEnd)},
    {"pgup", ExtendedKey(scan::kPgUp)},
    {"pgdn", ExtendedKey(scan::kPgDn)},
    {"ins", ExtendedKey(scan::kIns)},
    {"del", ExtendedKey(scan::kDel)},
    {"c-left", ExtendedKey(scan::kCtrlLeft)},
    {"c-right", ExtendedKey(scan::kCtrlRight)},
    {"c-end", ExtendedKey(scan::kCtrlEnd)},
    {"ret", kEnterKey},
    {"esc", kEscKey},
    {"bs", kBackspaceKey},
    {"tab", kTabKey},
    {"lt", Key{'<', 0}},
};

// The control characters that are keys with names of their own, and must be
// written by them.
struct NamedControl {
  char letter;
  std::string_view name;
};
constexpr NamedControl kNamedControls[] = {{'h', "<bs>"}, {'i', "<tab>"}, {'m', "<ret>"}};

// Exactly two digits in either case, else nothing: "0f" gives 0 * 16 + 0, then 0 * 16 + 15 = 15.
std::optional<int> HexByte(std::string_view digits) {
  if (digits.size() != 2) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    value *= 16;
    if (c >= '0' && c <= '9') {
      value += c - '0';
    } else if (c >= 'a' && c <= 'f') {
      value += c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      value += c - 'A' + 10;
    } else {
      return std::nullopt;
    }
  }
  return value;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The key a name between '<' and '>' stands for; nothing for an unknown
// name. `why` may receive a hint.
std::optional<Key> NamedKeyFor(std::string_view name, std::string* why) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (name.size() >= 2 && name[0] == 'f') {
    const std::string_view number = name.substr(1);
    // Compared whole, so that f0, f11 and f01 are unknown instead of reaching FunctionKey.
    if (number == "10") return FunctionKey(10);
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') {
      return FunctionKey(number[0] - '0');
    }
    return std::nullopt;
  }
  if (name.size() == 3 && name.starts_with("c-") && IsLetter(name[2])) {
    // These three would give a character that a named key also gives, but with another scan code:
    // <c-m> would be 0Dh with 32h, while <ret> is 0Dh with 1Ch.
    for (const NamedControl& control : kNamedControls) {
      if (control.letter == name[2]) {
        *why = " (write " + std::string(control.name) + ")";
        return std::nullopt;
      }
    }
    // For <c-q> the letter is 16: character 11h and scan code 10h.
    const int letter = name[2] - 'a';
    return Key{static_cast<std::uint8_t>(letter + 1), kLetterScans[letter]};
  }
  if (name.size() == 3 && name.starts_with("a-")) {
    if (IsLetter(name[2])) return ExtendedKey(kLetterScans[name[2] - 'a']);
    // Tested before the other digits, because '0' - '1' would land one below Alt-1.
    if (name[2] == '0') return ExtendedKey(kAltZeroScan);
    if (IsDigit(name[2])) {
      return ExtendedKey(static_cast<std::uint8_t>(kAltOneScan + (name[2] - '1')));
    }
    return std::nullopt;
  }
  if (name.size() == 3 && (name[0] == 'x' || name[0] == 's')) {
    const std::optional<int> byte = HexByte(name.substr(1));
    if (!byte) return std::nullopt;
    const auto value = static_cast<std::uint8_t>(*byte);
    return name[0] == 'x' ? Key{value, 0} : ExtendedKey(value);
  }
  return std::nullopt;
}

// Never returns, so ParseKeyScript may use the optional key after its check.
[[noreturn]] void Refuse(std::string_view script, size_t at, const std::string& what) {
  throw KeyScriptError("key script \"" + std::string(script) + "\", at offset " +
                       std::to_string(at) + ": " + what);
}

}  // namespace

std::vector<Key> ParseKeyScript(std::string_view script) {
  std::vector<Key> keys;
  for (size_t at = 0; at < script.size();) {
    // Unsigned, or a byte such as 82h could be negative and print with extra digits in the
    // message.
    const auto byte = static_cast<std::uint8_t>(script[at]);
    if (byte != '<') {
      if (byte < 0x20 || byte > 0x7E) {
        char hex[8];
        (void)std::snprintf(hex, sizeof hex, "%02X", byte);
        Refuse(script, at,
               "byte " + std::string(hex) + "h is not printable ASCII: name it, as <x" + hex +
                   "> or <ret>, <esc>, <c-q>...");
      }
      keys.push_back(Key{byte, 0});
      ++at;
      continue;
    }
    // A '>' matters only after a '<'; elsewhere it types itself, as in "<lt>x>".
    const size_t close = script.find('>', at);
    if (close == std::string_view::npos) Refuse(script, at, "'<' without '>' (write <lt> for '<')");
    const std::string_view name = script.substr(at + 1, close - at - 1);
    std::string why;
    const std::optional<Key> key = NamedKeyFor(name, &why);
    if (!key) Refuse(script, at, "unknown key <" + std::string(name) + ">" + why);
    keys.push_back(*key);
    at = close + 1;
  }
  return keys;
}

// A count of zero or less gives an empty script.
std::string Repeat(std::string_view script, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += script;
  return repeated;
}

}  // namespace km::testing
