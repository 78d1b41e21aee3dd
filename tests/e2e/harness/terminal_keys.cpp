#include "e2e/harness/terminal_keys.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"

namespace km::e2e {

namespace {

using testing::KeyScriptError;

std::string Hex(std::uint8_t byte) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// The letter or digit of an Alt key, which the key carries by its scan code
// alone: the one the key script names it by.
std::optional<char> AltKeyCharacter(std::uint8_t scan_code) {
  for (const char c : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789")) {
    if (testing::ParseKeyScript(std::string("<a-") + c + ">").front().scan == scan_code) return c;
  }
  return std::nullopt;
}

// The function and cursor keys as each keyboard style sends them; nothing
// for a key that has no form.
std::optional<std::string> ExtendedKeyBytes(std::uint8_t scan_code, KeyStyle style,
                                            bool application_cursor) {
  const bool linux_console = style == KeyStyle::kLinuxConsole;
  const bool rxvt = style == KeyStyle::kRxvt;
  const bool vt_home_end = style == KeyStyle::kMultiplexer || linux_console;
  const std::string cursor_lead = application_cursor ? "\033O" : "\033[";
  switch (scan_code) {
    case scan::kF1: return linux_console ? "\033[[A" : rxvt ? "\033[11~" : "\033OP";
    case scan::kF1 + 1: return linux_console ? "\033[[B" : rxvt ? "\033[12~" : "\033OQ";
    case scan::kF1 + 2: return linux_console ? "\033[[C" : rxvt ? "\033[13~" : "\033OR";
    case scan::kF1 + 3: return linux_console ? "\033[[D" : rxvt ? "\033[14~" : "\033OS";
    case scan::kF1 + 4: return linux_console ? "\033[[E" : "\033[15~";
    case scan::kF1 + 5: return "\033[17~";
    case scan::kF1 + 6: return "\033[18~";
    case scan::kF1 + 7: return "\033[19~";
    case scan::kF1 + 8: return "\033[20~";
    case scan::kF10: return "\033[21~";
    case scan::kUp: return cursor_lead + "A";
    case scan::kDown: return cursor_lead + "B";
    case scan::kRight: return cursor_lead + "C";
    case scan::kLeft: return cursor_lead + "D";
    case scan::kHome: return rxvt ? "\033[7~" : vt_home_end ? "\033[1~" : cursor_lead + "H";
    case scan::kEnd: return rxvt ? "\033[8~" : vt_home_end ? "\033[4~" : cursor_lead + "F";
    case scan::kPgUp: return "\033[5~";
    case scan::kPgDn: return "\033[6~";
    case scan::kIns: return "\033[2~";
    case scan::kDel: return "\033[3~";
    // The Linux console sends no modifiers with the arrows; these are the
    // xterm forms for it too.
    case scan::kCtrlLeft: return rxvt ? "\033Od" : "\033[1;5D";
    case scan::kCtrlRight: return rxvt ? "\033Oc" : "\033[1;5C";
    case scan::kCtrlEnd: return rxvt ? "\033[8^" : "\033[1;5F";
    default: break;
  }
  // Alt with a key: ESC before it, as terminals that are asked to send it
  // so do (kmconfig asks xterm with mode 1036).
  if (const std::optional<char> c = AltKeyCharacter(scan_code)) return std::string("\033") + *c;
  return std::nullopt;
}

}  // namespace

std::string KeyBytes(Key key, KeyStyle style, bool application_cursor) {
  if (key.IsExtended()) {
    if (std::optional<std::string> bytes = ExtendedKeyBytes(key.scan, style, application_cursor)) {
      return *bytes;
    }
    throw KeyScriptError("no terminal sends the extended key with scan code " + Hex(key.scan) +
                         "h: send its bytes instead");
  }
  if (key == kEnterKey) return "\r";
  if (key == kEscKey) return "\033";
  if (key == kBackspaceKey) return "\x7f";
  if (key == kTabKey) return "\t";
  // Ctrl with a letter: the control character, with its letter's scan code.
  if (key.scan != 0) return std::string(1, static_cast<char>(key.character));
  if (key.character >= 0x20 && key.character < 0x7F) {
    return std::string(1, static_cast<char>(key.character));
  }
  // Any other character typed, as a terminal in a UTF-8 locale sends it.
  std::string typed;
  AppendUtf8(typed, Cp437ToUnicode(key.character));
  return typed;
}

std::string ScriptBytes(std::string_view script, KeyStyle style, bool application_cursor) {
  std::string bytes;
  for (const Key& key : testing::ParseKeyScript(script)) {
    bytes += KeyBytes(key, style, application_cursor);
  }
  return bytes;
}

}  // namespace km::e2e
