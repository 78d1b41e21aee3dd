#include "terminal/terminal_profile.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

#include "terminal/key_decoder.h"

namespace km {

namespace {

// DECSCUSR cursor styles; the DOS cursor blinks. 0 asks for the terminal's
// own default: whatever its user has set in most terminals, but a blinking
// block in rxvt-unicode and mlterm, which start with a steady block.
constexpr int kTerminalDefaultStyle = 0;
constexpr int kBlinkingBlock = 1;
constexpr int kSteadyBlock = 2;
constexpr int kBlinkingUnderline = 3;

// Terminal types that start with a steady block and read 0 as a blinking one.
constexpr std::string_view kSteadyBlockTerminals[] = {"rxvt-unicode", "mlterm"};

// Terminal types that set the cursor's style with DECSCUSR although their
// description has no Ss for it. GNU screen does not pass it on.
constexpr std::string_view kCursorStyleTerminals[] = {
    "xterm-kitty", "kitty", "mlterm", "rxvt-unicode", "foot", "alacritty", "wezterm",
};

// The terminal types of xterm and mlterm, which in their default settings
// send Alt with a letter as the letter with the eighth bit set, a character
// like any other. Mode 1036 ("meta sends escape") makes them send ESC before
// the key instead; they save the mode with s and restore it with r. The
// types are named one by one: others that call themselves xterm-something
// (xterm-kitty) send ESC first already, and some complain of the mode.
// clang-format off
constexpr std::string_view kEightBitAltTerminals[] = {
    "xterm", "xterm-256color", "xterm-88color", "xterm-16color", "xterm-8bit", "xterm-basic",
    "xterm-bold", "xterm-color", "xterm-debian", "xterm-direct", "xterm-direct2",
    "xterm-direct16", "xterm-direct256", "xterm-hp", "xterm-mono", "xterm-new", "xterm-nic",
    "xterm-noapp", "xterm-old", "xterm-pcolor", "xterm-r5", "xterm-r6", "xterm-sco", "xterm-sun",
    "xterm-utf8", "xterm-vt220", "xterm-vt52", "xterm-xfree86", "xterm-xi", "xterm-24",
    "xterm-1002", "xterm-1003", "xterm-1005", "xterm-1006", "xterm-x10mouse", "xterm-x11hilite",
    "xterm-x11mouse", "xterm-xf86-v32", "xterm-xf86-v33", "xterm-xf86-v333", "xterm-xf86-v40",
    "xterm-xf86-v43", "xterm-xf86-v44", "xterm-p370", "xterm-p371", "xterm1", "xterms", "xtermc",
    "xtermm",
    "mlterm", "mlterm-256color", "mlterm-direct", "mlterm2", "mlterm3",
};
// clang-format on
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeRestored = "\x1b[?1036r";

bool StartsWithAny(std::string_view type, std::span<const std::string_view> prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (type.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<TerminalProfile> TerminalProfile::Load(int fd, std::string* error) {
  const char* type = std::getenv("TERM");
  std::string type_name = type != nullptr && *type != '\0' ? type : "(TERM not set)";
  std::string why;
  std::unique_ptr<TerminfoEntry> entry = TerminfoEntry::Load(type != nullptr ? type : "", fd, &why);
  if (entry == nullptr) {
    if (error) *error = "unknown terminal type " + type_name;
    return nullptr;
  }
  if (!entry->Has("cup")) {
    if (error)
      *error = "terminal type " + type_name + " cannot place the cursor to show the screens";
    return nullptr;
  }
  return std::unique_ptr<TerminalProfile>(
      new TerminalProfile(std::move(entry), std::move(type_name)));
}

TerminalProfile::TerminalProfile(std::unique_ptr<TerminfoEntry> entry, std::string type)
    : entry_(std::move(entry)), type_(std::move(type)) {
  if (entry_->Has("Ss")) {
    style_control_ = StyleControl::kSs;
  } else if (StartsWithAny(type_, kCursorStyleTerminals)) {
    style_control_ = StyleControl::kDecscusr;
  }
  steady_block_at_start_ = StartsWithAny(type_, kSteadyBlockTerminals);
  alt_sends_eight_bits_ =
      std::find(std::begin(kEightBitAltTerminals), std::end(kEightBitAltTerminals), type_) !=
      std::end(kEightBitAltTerminals);
}

std::string TerminalProfile::CursorStyle(int style) {
  return "\x1b[" + std::to_string(style) + " q";
}

std::string TerminalProfile::CursorShapeBytes(CursorShape shape) const {
  if (!CanSetCursorStyle()) return {};
  const int style = shape == CursorShape::kInsert ? kBlinkingBlock : kBlinkingUnderline;
  return style_control_ == StyleControl::kSs ? entry_->Bytes("Ss", style) : CursorStyle(style);
}

std::string TerminalProfile::StartCursorStyle() const {
  if (!CanSetCursorStyle()) return {};
  return CursorStyle(steady_block_at_start_ ? kSteadyBlock : kTerminalDefaultStyle);
}

std::string TerminalProfile::AltSendsEscapeOn() const {
  return alt_sends_eight_bits_ ? std::string(kAltSendsEscapeOn) : std::string();
}

std::string TerminalProfile::AltSendsEscapeRestored() const {
  return alt_sends_eight_bits_ ? std::string(kAltSendsEscapeRestored) : std::string();
}

bool TerminalProfile::CanTryRepeat() const {
  return entry_->Has("rep") && entry_->Has("u7") && entry_->Has("cr") && entry_->Has("el");
}

std::vector<TerminalKey> TerminalProfile::KeySequences() const {
  std::vector<TerminalKey> keys;
  for (const KeyCapability& capability : KeyCapabilities()) {
    const std::string name(capability.name);
    const std::string sequence = entry_->Raw(name.c_str());
    if (!sequence.empty()) keys.push_back({sequence, capability.key});
  }
  return keys;
}

}  // namespace km
