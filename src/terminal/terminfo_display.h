#pragma once
// The screen side of the terminal: the DOS text page drawn on the terminal
// at standard output from the program's own image, through the terminal's
// terminfo description, in the colours and glyphs it has, with the cursor's
// shape. A frame sends only the cells that changed since the last one, in
// one write; the whole page is drawn anew only at the start, after a
// resize, after the size notice, after a stop and after the terminal was
// given back. Giving the terminal back (modes, colours, cursor and its
// style, keypad, the Alt mode) happens when the program ends, is killed,
// stops or hands over.

#include <memory>
#include <string>
#include <vector>

#include "terminal/screen_image.h"
#include "terminal/terminal_profile.h"

namespace km {

class TerminfoDisplay {
 public:
  TerminfoDisplay();
  ~TerminfoDisplay();
  TerminfoDisplay(const TerminfoDisplay&) = delete;
  TerminfoDisplay& operator=(const TerminfoDisplay&) = delete;

  // Takes over the terminal whose profile is given, which must outlive the
  // display: raw keys, no echo, the keypad in its application mode,
  // handlers that give the terminal back on fatal signals and on stop. The
  // alternate screen is never entered. Returns false with a reason when the
  // terminal's modes cannot be read.
  bool Start(const TerminalProfile& profile, std::string* error);
  bool Started() const;

  // Asks the terminal what it has, where that changes what is sent: whether
  // it has synchronized output (mode 2026); where its description has a
  // repeat code, whether it repeats a character of one byte and one of
  // several (a repeat tried at the start of the line, the cursor's position
  // asked after it, the line cleared again); where the program changes the
  // cursor's style, that style; and behind them DA1, which every terminal
  // answers. False when nothing is asked. The answers arrive among the keys.
  bool AskQuestions();
  // How many cursor positions AskQuestions asked for.
  int PositionsAsked() const;
  // The style (DECSCUSR's number) the terminal reported: the one it gets
  // back whenever the program gives the terminal back.
  void SetReportedCursorStyle(int style);
  // The terminal said it has synchronized output: from now on each frame is
  // drawn as one update, never seen half drawn.
  void UseSynchronizedOutput();
  // The columns the cursor positions asked for came back with, in order.
  void TakeReportedColumns(const std::vector<int>& columns);

  void Present(const ScreenImage& image);
  void Bell();
  // Redraws when a signal asked for it or the window changed size.
  void RedrawIfAsked();
  // While the window is too small the page is replaced by a notice, and
  // keys are refused.
  bool ShowingSizeNotice() const;

  void Release();
  void Resume();
  bool Released() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace km
