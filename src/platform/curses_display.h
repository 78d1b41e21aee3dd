#pragma once
// The screen side of the terminal: the DOS text page drawn through ncurses
// on the terminal at standard output, in the colours and glyphs the terminal
// has, with the cursor's shape; and giving the terminal back (modes, colours,
// cursor and its style, keypad, the Alt mode) when the program ends, is
// killed, stops or hands over.

#include <memory>
#include <string>
#include <vector>

#include "platform/escape_sequence.h"
#include "platform/screen_image.h"

namespace km {

class CursesDisplay {
 public:
  CursesDisplay();
  ~CursesDisplay();
  CursesDisplay(const CursesDisplay&) = delete;
  CursesDisplay& operator=(const CursesDisplay&) = delete;

  // Takes over the terminal: raw keys, no echo, no alternate screen, the
  // keypad in its application mode, handlers that give the terminal back on
  // fatal signals and on stop. Returns false with a reason when the terminal
  // type is unknown or cannot place the cursor.
  bool Start(std::string* error);
  bool Started() const;

  // Asks the terminal for its cursor style where the program changes it;
  // false when there is nothing to ask. The answer arrives among the keys.
  bool AskCursorStyle();
  // The style (DECSCUSR's number) the terminal reported: the one it gets
  // back whenever the program gives the terminal back.
  void SetReportedCursorStyle(int style);

  // The key sequences the terminal's description names.
  std::vector<TerminalKey> KeySequences() const;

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
