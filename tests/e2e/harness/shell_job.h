#pragma once
// kmconfig started the way an operator's shell starts it: as a foreground
// job of a job-control shell on the pty, so that a stop really stops it and
// the shell reports the status it sees ($?). Beside it the checks the
// robustness cases make: the process's state, the window size, the private
// terminal modes the byte stream leaves on, and whole-screen comparisons.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.h"

namespace km::e2e {

struct ShellJobOptions {
  RunOptions run;
  // Under strace, every fsync held up this long (microseconds), so that a
  // save takes long enough for a signal to land in its middle. 0: no strace.
  long fsync_delay_us = 0;
};

// A kmconfig job of a POSIX shell (dash) with job control. The shell prints
// "stopped=N" when the job stops with status N and resumes it with `fg`
// once ContinueFromShell() is called; when the job ends it prints "status=N" and
// ends itself.
class ShellJob {
 public:
  explicit ShellJob(PtyTerminal& terminal) : terminal_(terminal) {}
  // Kills the job's process group if it is still there (a failed case must
  // not leave a stopped kmconfig holding the pty).
  ~ShellJob();
  ShellJob(const ShellJob&) = delete;
  ShellJob& operator=(const ShellJob&) = delete;

  // Writes the stand-in KM, starts the shell and kmconfig, and waits for the
  // main menu.
  ::testing::AssertionResult Start(const ShellJobOptions& options = {});
  // Starts `program` as the job instead and waits until the process called
  // `name` runs below the shell.
  ::testing::AssertionResult StartProgram(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& name,
                                          const ShellJobOptions& options = {});
  pid_t Pid() const { return pid_; }

  // Sends the signal to kmconfig alone.
  void Signal(int signal_number) const;
  // The one-letter state /proc gives (R, S, T, t, Z ...); 0 when it is gone.
  char State() const;
  // Lets the shell resume the stopped job in the foreground, as `fg` does.
  void ContinueFromShell() const;

  // The status the shell printed once the job ended, nullopt before that.
  std::optional<int> ShellStatus() const;
  // Waits for the shell to end and returns the job's status as it saw it.
  std::optional<int> WaitForShellStatus();

  // Changes the pty's window size, as a terminal window being resized does:
  // the foreground job gets SIGWINCH.
  bool Resize(int rows, int cols) const;

 private:
  PtyTerminal& terminal_;
  pid_t pid_ = -1;
  std::string continue_path_;
};

// Files of the working folder whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const PtyTerminal& terminal, const std::string& prefix);
// Every name in the working folder, sorted.
std::vector<std::string> FolderListing(const PtyTerminal& terminal);

// The terminal settings in `output` that are not back at a fresh xterm's
// defaults at its end: DEC private modes (cursor keys, cursor visibility,
// alternate screen, autowrap, mouse ...; a mode restored as saved is back),
// ANSI modes, the keypad mode, the cursor style (once sent, the last one
// must be `own_cursor_style`, the DECSCUSR number of the terminal's own
// style; 0 asks for its default), the scroll region, the title stack, the
// character set and the SGR attributes. A mode whose default this list does
// not know counts as left on, so that a new one is looked at rather than
// passed over.
std::vector<std::string> SettingsLeftOn(const std::string& output, int own_cursor_style = 0);

// The private modes `output` ever turns away from the default, for the report.
std::vector<std::string> SettingsEverChanged(const std::string& output);

// Every cell of the top-left `rows` x `cols` of the screen.
struct ScreenShot {
  int rows = 0;
  int cols = 0;
  std::vector<Cell> cells;
  std::string dump;
};
ScreenShot TakeScreenShot(const PtyTerminal& terminal, int rows = kScreenRows,
                          int cols = kScreenColumns);
// Whether the screen shows the shot again, cell for cell: text, colours,
// bold, blink and reverse.
::testing::AssertionResult ShowsAgain(const PtyTerminal& terminal, const ScreenShot& shot);
// Waits until it does.
::testing::AssertionResult WaitUntilShownAgain(PtyTerminal& terminal, const ScreenShot& shot);

}  // namespace km::e2e
