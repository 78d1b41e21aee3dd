#include "platform/curses_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal_signals.h"

namespace km {

bool CursesTerminal::Start(std::string* error) {
  if (display_.Started()) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error) *error = "standard input and output must be a terminal";
    return false;
  }
  if (!display_.Start(error)) return false;
  input_.emplace(STDIN_FILENO, RedrawRequestDescriptor(), display_.KeySequences());
  return true;
}

void CursesTerminal::Present(const ScreenImage& image) { display_.Present(image); }

Key CursesTerminal::ReadKey() {
  if (!input_) return kEscKey;
  if (display_.Released()) display_.Resume();
  for (;;) {
    display_.RedrawIfAsked();
    const TerminalInput::Event event = input_->Next();
    switch (event.kind) {
      case TerminalInput::Event::Kind::kWake: continue;
      case TerminalInput::Event::Kind::kHangUp:
        (void)raise(SIGHUP);
        // SIGHUP is ignored (nohup): there is nobody left to answer, so end.
        display_.Release();
        _exit(EXIT_FAILURE);
      case TerminalInput::Event::Kind::kRefused: display_.Bell(); continue;
      case TerminalInput::Event::Kind::kKey: break;
    }
    if (display_.ShowingSizeNotice()) {
      display_.Bell();
      continue;
    }
    return event.key;
  }
}

void CursesTerminal::Bell() { display_.Bell(); }
void CursesTerminal::Release() { display_.Release(); }
void CursesTerminal::Resume() { display_.Resume(); }

}  // namespace km
