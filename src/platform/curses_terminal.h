#pragma once
// The real terminal: the DOS text page shown through ncurses on the terminal
// at standard input and output, keys read back as BIOS pairs.

#include <memory>
#include <string>

#include "platform/terminal.h"

namespace km {

class CursesTerminal : public Terminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Takes over the terminal: raw keys, no echo, no alternate screen, handlers
  // that give the terminal back on fatal signals and on stop. Returns false
  // with a reason when standard input and output are no terminal or the
  // terminal type is unknown.
  bool Start(std::string* error);

  void Present(const ScreenImage& image) override;
  Key ReadKey() override;
  void Bell() override;
  void Release() override;
  void Resume() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace km
