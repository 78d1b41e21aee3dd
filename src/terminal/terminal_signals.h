#pragma once
// Giving the terminal back when the program is killed or stopped, and taking
// it again when it continues. The handlers use only async-signal-safe calls:
// they write prepared byte strings and set prepared terminal modes.

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace km {

// How to give the terminal on `fd` back (`shell_modes`, then `release_bytes`:
// attributes, colours, cursor and keypad reset, cursor to the last row) and
// how to take it again (`program_modes`, then `resume_bytes`).
struct TerminalHandover {
  int fd = -1;
  termios shell_modes{};
  termios program_modes{};
  std::string_view release_bytes;
  std::string_view resume_bytes;
};

// Installs the handlers. SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV,
// SIGBUS and SIGFPE give the terminal back and then meet the action found
// before (normally death by that signal, so the exit status tells); SIGTSTP
// gives it back and stops; SIGCONT takes it again. SIGCONT and SIGWINCH
// (the window changed size) ask for a redraw. A signal that was ignored at
// start stays ignored. Call before the terminal library starts, so that it
// leaves these signals to us.
void InstallTerminalSignals();

// A descriptor that becomes readable when a redraw has been asked for, so
// that a wait for keys can wait for it too and miss none.
int RedrawRequestDescriptor();

// True, once, when a redraw has been asked for since the last call.
bool TakeRedrawRequest();

// Sets what the handlers restore; the bytes are copied.
void SetTerminalHandover(const TerminalHandover& handover);

// Whether the program holds the terminal; while it does not, the handlers
// leave the terminal alone.
void SetTerminalHeld(bool held);

// A child's process group of its own (the print spooler's), which no signal
// to this program's group reaches: the fatal signals end it (SIGKILL) before
// the program, so that it cannot outlive it. 0 for none; cleared before the
// child is reaped, so that a group id used again is never hit.
void SetChildGroupEndedWithProgram(pid_t group);

// Puts back the actions found by InstallTerminalSignals.
void RemoveTerminalSignals();

}  // namespace km
