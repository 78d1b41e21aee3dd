#include "terminal/tty_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "system/process_environment.h"
#include "terminal/terminal_signals.h"

namespace km {

namespace {

// How long the start waits for the terminal's answers at most: a terminal
// answers within a few milliseconds; one that never answers (a serial line,
// an odd emulator) costs no more than this.
constexpr int kAnswerWaitMilliseconds = 100;

}  // namespace

bool TtyTerminal::Start(std::string* error) {
  if (display_.Started()) return true;
  if (!StandardStreamsAreTerminals()) {
    if (error) *error = "standard input and output must be a terminal";
    return false;
  }
  profile_ = TerminalProfile::Load(STDOUT_FILENO, error);
  if (profile_ == nullptr) return false;
  if (!display_.Start(*profile_, error)) return false;
  input_.emplace(STDIN_FILENO, RedrawRequestDescriptor(), profile_->KeySequences());
  // The cursor style to give back, as the terminal has it now, and whether
  // frames can be drawn as one update. Keys typed meanwhile wait their
  // turn; an answer that comes later still counts.
  if (display_.AskQuestions()) {
    input_->ExpectCursorPositions(display_.PositionsAsked());
    input_->AwaitAnswers(kAnswerWaitMilliseconds);
    TakeReports();
  }
  return true;
}

void TtyTerminal::TakeReports() {
  if (const std::optional<int> style = input_->TakeReportedCursorStyle()) {
    display_.SetReportedCursorStyle(*style);
  }
  if (input_->TakeSynchronizedOutputReport()) display_.UseSynchronizedOutput();
  const std::vector<int> columns = input_->TakeReportedColumns();
  if (!columns.empty()) display_.TakeReportedColumns(columns);
}

void TtyTerminal::Present(const ScreenImage& image) { display_.Present(image); }

Key TtyTerminal::ReadKey() {
  if (!input_) return kEscKey;
  if (display_.Released()) display_.Resume();
  for (;;) {
    display_.RedrawIfAsked();
    const TerminalInput::Event event = input_->Next();
    TakeReports();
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

bool TtyTerminal::KeysWaiting() { return input_ && input_->KeysWaiting(); }

void TtyTerminal::Bell() { display_.Bell(); }

void TtyTerminal::DiscardTypedAhead() {
  if (!input_) return;
  input_->DiscardTypedAhead();
  TakeReports();
}

void TtyTerminal::Release() { display_.Release(); }
void TtyTerminal::Resume() { display_.Resume(); }

}  // namespace km
