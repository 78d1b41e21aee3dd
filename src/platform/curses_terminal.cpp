#include "platform/curses_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process_environment.h"
#include "platform/terminal_signals.h"

namespace km {

namespace {

// How long the start waits for the terminal's answers at most: a terminal
// answers within a few milliseconds; one that never answers (a serial line,
// an odd emulator) costs no more than this.
constexpr int kAnswerWaitMilliseconds = 100;

}  // namespace

bool CursesTerminal::Start(std::string* error) {
  if (display_.Started()) return true;
  if (!StandardStreamsAreTerminals()) {
    if (error) *error = "standard input and output must be a terminal";
    return false;
  }
  if (!display_.Start(error)) return false;
  input_.emplace(STDIN_FILENO, RedrawRequestDescriptor(), display_.KeySequences());
  // The cursor style to give back, as the terminal has it now. Keys typed
  // meanwhile wait their turn; an answer that comes later still counts.
  if (display_.AskCursorStyle()) {
    input_->AwaitAnswers(kAnswerWaitMilliseconds);
    TakeReportedCursorStyle();
  }
  return true;
}

void CursesTerminal::TakeReportedCursorStyle() {
  if (const std::optional<int> style = input_->TakeReportedCursorStyle()) {
    display_.SetReportedCursorStyle(*style);
  }
}

void CursesTerminal::Present(const ScreenImage& image) { display_.Present(image); }

Key CursesTerminal::ReadKey() {
  if (!input_) return kEscKey;
  if (display_.Released()) display_.Resume();
  for (;;) {
    display_.RedrawIfAsked();
    const TerminalInput::Event event = input_->Next();
    TakeReportedCursorStyle();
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

void CursesTerminal::DiscardTypedAhead() {
  if (!input_) return;
  input_->DiscardTypedAhead();
  TakeReportedCursorStyle();
}

void CursesTerminal::Release() { display_.Release(); }
void CursesTerminal::Resume() { display_.Resume(); }

}  // namespace km
