#pragma once
// The real terminal: the DOS text page shown through ncurses on the terminal
// at standard input and output, keys read back as BIOS pairs.

#include <memory>
#include <optional>
#include <string>

#include "platform/curses_display.h"
#include "platform/terminal.h"
#include "platform/terminal_input.h"

namespace km {

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal: raw keys, no echo, no alternate screen, handlers
  // that give the terminal back on fatal signals and on stop; asks the
  // terminal for its cursor style (waiting 100 ms at most). Returns false
  // with a reason when standard input and output are no terminal or the
  // terminal type is unknown.
  bool Start(std::string* error);

  void Present(const ScreenImage& image) override;
  // Keys that are no key here, and keys while the window is too small, ring
  // the bell and are not returned.
  Key ReadKey() override;
  void Bell() override;
  void DiscardTypedAhead() override;
  void Release() override;
  void Resume() override;

 private:
  // Passes a cursor style the terminal has reported on to the display.
  void TakeReportedCursorStyle();

  CursesDisplay display_;
  std::optional<TerminalInput> input_;
};

}  // namespace km
