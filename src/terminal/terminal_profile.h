#pragma once
// What the program knows of the terminal it runs on, apart from how cells
// are painted on it: its type's terminfo description, the quirks of terminal
// types that their descriptions do not tell (which set the cursor's style
// without saying so, which start with a steady block, which send Alt as an
// eight-bit character), the cursor's styles and the key sequences the
// description names. The display draws through it; the key reading takes
// the key sequences from it.

#include <memory>
#include <string>
#include <vector>

#include "terminal/escape_sequence.h"
#include "terminal/screen_image.h"
#include "terminal/terminfo_entry.h"

namespace km {

class TerminalProfile {
 public:
  // The profile of the terminal type TERM names, for the terminal on `fd`.
  // Nothing, with the reason, when the type is unknown or its description
  // cannot place the cursor: the page could only be printed as a stream of
  // blanks on a dumb or hard-copy terminal.
  static std::unique_ptr<TerminalProfile> Load(int fd, std::string* error);

  const TerminfoEntry& Entry() const { return *entry_; }
  // TERM as it was set, or "(TERM not set)".
  const std::string& Type() const { return type_; }

  // Whether the program can set the cursor's style: by the description's Ss,
  // or by DECSCUSR where the terminal has it without saying so.
  bool CanSetCursorStyle() const { return style_control_ != StyleControl::kNone; }
  // The bytes that give the cursor `shape` (insert: a blinking block;
  // otherwise the DOS cursor, a blinking underline) where the style can be
  // set; empty where it cannot.
  std::string CursorShapeBytes(CursorShape shape) const;
  // The style the terminal is taken to have at the start, given back when
  // the program gives the terminal back unless it reports its own: the
  // terminal's default, or a steady block where the default is no steady
  // block. Empty where the style cannot be set.
  std::string StartCursorStyle() const;
  // DECSCUSR for `style` (its number), as a style reported is given back.
  static std::string CursorStyle(int style);

  // Mode 1036 ("meta sends escape") on, the terminal's own saved first, and
  // that mode restored: for the types that send Alt with a letter as the
  // letter with the eighth bit set. Empty for every other type.
  std::string AltSendsEscapeOn() const;
  std::string AltSendsEscapeRestored() const;

  // Whether the start can try whether the terminal repeats characters:
  // the description has a repeat (rep), the question for the cursor's
  // position (u7), a carriage return and a clear to the end of the line.
  bool CanTryRepeat() const;

  // The key sequences the description names, for the keys the program
  // tells apart.
  std::vector<TerminalKey> KeySequences() const;

 private:
  enum class StyleControl { kNone, kSs, kDecscusr };
  TerminalProfile(std::unique_ptr<TerminfoEntry> entry, std::string type);

  std::unique_ptr<TerminfoEntry> entry_;
  std::string type_;
  StyleControl style_control_ = StyleControl::kNone;
  bool steady_block_at_start_ = false;
  bool alt_sends_eight_bits_ = false;
};

}  // namespace km
