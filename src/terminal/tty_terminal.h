#pragma once
// The real terminal: the DOS text page drawn on the terminal at standard
// output through its terminfo description, keys read back from standard
// input as BIOS pairs.

#include <memory>
#include <optional>
#include <string>

#include "terminal/terminal.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminfo_display.h"

namespace km {

class TtyTerminal : public Terminal {
 public:
  // Takes over the terminal: raw keys, no echo, no alternate screen, handlers
  // that give the terminal back on fatal signals and on stop; asks the
  // terminal for its cursor style and for synchronized output (waiting
  // 100 ms at most). Returns false
  // with a reason when standard input and output are no terminal or the
  // terminal type is unknown.
  bool Start(std::string* error);

  void Present(const ScreenImage& image) override;
  // Keys that are no key here, and keys while the window is too small, ring
  // the bell and are not returned.
  Key ReadKey() override;
  bool KeysWaiting() override;
  void Bell() override;
  void DiscardTypedAhead() override;
  void Release() override;
  void Resume() override;

 private:
  // Passes what the terminal has reported of itself on to the display.
  void TakeReports();

  // What is known of the terminal: the display draws through it, the keys
  // are read by its sequences. Made before the display and gone after it.
  std::unique_ptr<TerminalProfile> profile_;
  TerminfoDisplay display_;
  std::optional<TerminalInput> input_;
};

}  // namespace km
