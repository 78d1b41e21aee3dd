#pragma once
// Runs a program in a pseudo-terminal of its own and reads its screen back
// through libvterm, as an operator's terminal would show it: cells with their
// colours, the cursor, the bell, the pty's modes, and the files the program
// leaves in its working folder.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/terminal_keys.h"
#include "support/temp_folder.h"
#include "terminal/screen_image.h"
#include "terminal/vga_colours.h"

struct VTerm;
struct VTermScreen;

namespace km::e2e {

using std::chrono::milliseconds;

// Long enough for a sanitizer build on a busy machine; a passing wait ends
// as soon as its condition holds.
inline constexpr milliseconds kDefaultTimeout{10000};

// Longer than the program's Esc delay (25 ms) even on a busy machine: what
// follows a pause this long is a key of its own.
inline constexpr milliseconds kEscPause{150};

// A colour that no SGR request has set: the terminal's own default.
inline constexpr int kDefaultColour = -1;
// A colour requested by its value (SGR 38;2 / 48;2), not from the palette.
inline constexpr int kDirectColour = -2;

// One character cell as the terminal shows it.
struct Cell {
  std::string text;                 // UTF-8; a blank for an empty cell
  int foreground = kDefaultColour;  // palette index 0-255, or one of the two above
  int background = kDefaultColour;
  Rgb foreground_rgb;  // the value, where the colour is kDirectColour
  Rgb background_rgb;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  // The foreground an 8-colour terminal shows: bold lifts colours 0-7 to 8-15.
  int ShownForeground() const {
    return bold && foreground >= 0 && foreground < 8 ? foreground + 8 : foreground;
  }
};

// A cell's colour for messages: "default", the palette index, or "#RRGGBB".
std::string DescribeColour(int colour, Rgb value = {});

// How the program ended.
struct ExitStatus {
  bool exited = false;  // through exit(); `code` holds the status
  int code = -1;
  int signal = 0;  // the signal that ended it, 0 when it exited
};
std::string Describe(const ExitStatus& status);

// How the terminal answers the program's questions. libvterm itself answers
// DA1 at once and DECRQSS for the cursor style with its own; the harness
// passes DA1 on and by default leaves DECRQSS unanswered, as the terminals
// that take CSI 0 SP q for their user's style do.
struct TerminalAnswers {
  std::optional<int> cursor_style;  // DECRQSS for DECSCUSR answered with this style
  bool device_attributes = true;    // DA1 answered
  // DA1 answered with these bytes instead of libvterm's "CSI ? 1 ; 2 c" (a
  // real terminal lists more features).
  std::string device_attributes_reply;
  // DECRQM for synchronized output (mode 2026) answered with this state (1
  // set, 2 reset) instead of libvterm's 0 (a mode it does not know), or
  // kNoAnswer: not answered at all, as tmux 3.3a does.
  std::optional<int> synchronized_output;
  milliseconds delay{0};  // every answer held back this long
};
inline constexpr int kNoAnswer = -1;

struct RunOptions {
  std::string term = "xterm-256color";
  TerminalAnswers answers;
  int rows = kScreenRows;
  int cols = kScreenColumns;
  KeyStyle keys = KeyStyle::kXterm;
  // Added to, or replacing, the defaults: TERM, PATH (the stand-in folder
  // first, then /usr/bin:/bin), LC_ALL=C.UTF-8, HOME (the working folder)
  // and DBUS_SYSTEM_BUS_ADDRESS (testing::kNoSystemBus, or a test's private bus: the
  // machine's own time service would set the real clock whatever setpriv
  // takes away).
  std::map<std::string, std::string> env;
  bool stand_in_folder_on_path = true;
};

// Two pty modes are the same when every flag, control character and speed is.
bool SameModes(const termios& a, const termios& b);
std::string DescribeModes(const termios& modes);

// What a run without a terminal produced.
struct PipedResult {
  ExitStatus status;
  std::string out;
  std::string err;
  bool finished = false;  // false: killed after the timeout
};

class PtyTerminal {
 public:
  // Creates a fresh working folder and a stand-in program folder under /tmp.
  PtyTerminal();
  // Ends a program still running (its process group) and removes both folders.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // --- Folders and files -------------------------------------------------
  const std::filesystem::path& Folder() const { return work_; }
  const std::filesystem::path& StandInFolder() const { return bin_; }
  // Writes a file in the working folder (name relative to it).
  void WriteFile(const std::string& name, std::string_view bytes, mode_t mode = 0644) const;
  // Reads a file of the working folder whole; false when it cannot be read.
  bool ReadFile(const std::string& name, std::string* bytes) const;
  bool FileExists(const std::string& name) const;
  // Writes an executable script into the working folder (or, with
  // `on_path`, into the stand-in folder first on PATH).
  void WriteScript(const std::string& name, std::string_view body, bool on_path = false) const;
  // A stand-in main program "KM" in the working folder: it writes
  // StandInRecordPath() (started, pid, cwd, argv, the pty modes it found),
  // then exits with `exit_code`. With `on_path` it goes into the stand-in
  // folder instead.
  void WriteStandInKm(int exit_code = 0, bool on_path = false) const;
  std::filesystem::path StandInRecordPath() const { return top_.Path() / "km-record"; }
  // The stand-in's record, one "key=value" a line; empty when it never ran.
  std::string StandInRecord() const;
  // The value of the record's first line "key=...", or nullopt.
  std::optional<std::string> StandInValue(const std::string& key) const;

  // --- Running -----------------------------------------------------------
  // Starts the program in the working folder on a new pty, under setpriv so
  // that it cannot set the machine's clock. False (with a message) on failure.
  ::testing::AssertionResult Run(const std::string& program,
                                 const std::vector<std::string>& args = {},
                                 const RunOptions& options = {});
  // Runs `body` in a child process on a new pty instead of a program, for
  // the tests of the terminal code itself: the child has the environment and
  // the working folder a program would have, and a pipe to tell the test
  // what it has done (`body` writes to `report`, TakeReport reads). With
  // `own_job` the body runs as a job of its own in the foreground, as under
  // a shell, so that it can be stopped: its parent stays in the session and
  // reports 'S' for every stop. The body is the test's own code, not run
  // under setpriv.
  ::testing::AssertionResult RunFunction(const std::function<void(int report)>& body,
                                         const RunOptions& options = {}, bool own_job = false);
  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !status_; }

  // Reads what has arrived within `timeout` and feeds it to the screen.
  void Pump(milliseconds timeout);
  // Pumps until the predicate holds; on failure the message names `what` and
  // shows the screen.
  ::testing::AssertionResult WaitFor(const std::function<bool()>& predicate,
                                     const std::string& what,
                                     milliseconds timeout = kDefaultTimeout);
  // Waits until `text` stands at row, column (1-based).
  ::testing::AssertionResult WaitForText(int row, int col, const std::string& text,
                                         milliseconds timeout = kDefaultTimeout);
  // Waits until `text` shows anywhere on the screen.
  ::testing::AssertionResult WaitForScreenText(const std::string& text,
                                               milliseconds timeout = kDefaultTimeout);
  // Waits until `text` has been written from output byte `from` on.
  ::testing::AssertionResult WaitForOutput(std::string_view text, size_t from = 0,
                                           milliseconds timeout = kDefaultTimeout);
  // Waits for `count` bytes of a RunFunction body's report and takes them;
  // what has come, after "(no report) ", when they do not come.
  std::string TakeReport(size_t count, milliseconds timeout = kDefaultTimeout);
  // Waits until the program has ended and all its output has been read;
  // nullopt when it is still running after `timeout`.
  std::optional<ExitStatus> WaitForExit(milliseconds timeout = kDefaultTimeout);

  // --- Input -------------------------------------------------------------
  // Types the keys of a key script (tests/support/key_script.h) as the run's
  // keyboard style and the current cursor mode send them, each key in a
  // write of its own. An Esc with keys behind it is followed by kEscPause,
  // as a typist's is, so that it cannot be taken for Alt with the next key.
  // Throws testing::KeyScriptError.
  void Type(std::string_view script);
  // Sends bytes as they are: for a form that no key script names, such as
  // another terminal's sequence for a key, or bytes that are no key at all.
  void SendKeys(std::string_view bytes);
  void Signal(int signal_number);
  // Sends the signal to the terminal's foreground job, as the terminal's
  // keys (Ctrl-C, Ctrl-Z) do.
  void SignalForeground(int signal_number);
  // Changes the window size as a terminal window does: the pty's size, and
  // with it SIGWINCH to the program; the screen keeps what fits.
  void Resize(int rows, int cols);
  // Closes the terminal's end of the pty, as closing the window does: the
  // program gets SIGHUP and its input ends. Nothing can be read or sent after.
  void HangUp();
  // Sends nothing for this long while reading output: a typist's pause, so
  // that a lone Esc is not taken for the start of a longer key.
  void Pause(milliseconds duration);

  // --- The screen --------------------------------------------------------
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  Cell CellAt(int row, int col) const;
  // The row's full width of cells as UTF-8.
  std::string RowText(int row) const;
  // `length` cells from row, column.
  std::string TextAt(int row, int col, int length) const;
  // The screen as text, one numbered line a row, for failure messages.
  std::string ScreenDump() const;
  // Checks `length` cells from row, column against palette colours
  // (kDefaultColour allowed; a direct colour never matches). A screen's colours are checked with
  // the pictures of emulated_screen.h; this is for what they cannot show.
  ::testing::AssertionResult ColoursAt(int row, int col, int length, int foreground,
                                       int background) const;

  int CursorRow() const;  // 1-based
  int CursorCol() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreenEverEntered() const { return alt_screen_entered_; }
  bool InAltScreen() const { return in_alt_screen_; }
  int Bells() const { return bells_; }
  // Whether the program has switched the arrows to application mode.
  bool ApplicationCursorKeys() const;
  // Every byte the program wrote to the terminal.
  const std::string& Output() const { return output_; }
  // When the output byte at `offset` was read; nullopt before it was.
  std::optional<std::chrono::steady_clock::time_point> ArrivalOf(size_t offset) const;

  // The pty's modes before the program started, and as they are now (after
  // the program ended: as it left them).
  const termios& StartModes() const { return start_modes_; }
  std::optional<termios> CurrentModes() const;
  // Sets the pty's modes, as a shell does while the program is stopped.
  void SetModes(const termios& modes);

 private:
  // Opens the pty and forks; the child, on the pty in the working folder,
  // runs `child_side`, which must not return.
  ::testing::AssertionResult Start(const RunOptions& options,
                                   const std::function<void()>& child_side);
  // The environment of a run: the defaults and the options' own.
  std::map<std::string, std::string> RunEnvironment(const RunOptions& options) const;
  void Feed(const char* bytes, size_t length);
  void ReadReports();
  void Reap(bool block);
  // libvterm's answer to a question, as the run's options have it answered.
  void Answer(std::string_view reply);
  // Sends the held-back answers that are due; returns how long until the
  // next one is (or `cap`).
  milliseconds SendDueAnswers(milliseconds cap);
  friend struct ScreenHooks;

  testing::ScratchFolder top_{"e2e"};
  std::filesystem::path work_, bin_;
  int rows_ = kScreenRows, cols_ = kScreenColumns;
  KeyStyle key_style_ = KeyStyle::kXterm;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int report_ = -1;  // a RunFunction body's report, while it is open
  std::string reports_;
  bool own_job_ = false;
  pid_t pid_ = -1;
  bool output_ended_ = false;
  std::optional<ExitStatus> status_;
  termios start_modes_{};
  std::string output_;
  // Where each piece of output began and when it was read.
  std::vector<std::pair<size_t, std::chrono::steady_clock::time_point>> arrivals_;
  TerminalAnswers answers_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> held_answers_;
  int bells_ = 0;
  bool cursor_visible_ = true;
  bool alt_screen_entered_ = false;
  bool in_alt_screen_ = false;
};

// Runs the program without a terminal: standard input from /dev/null, output
// into pipes, in a session of its own, under setpriv, in `folder`, with the
// environment of a run's defaults (no system bus either) and `env` beside
// them.
PipedResult RunWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& folder,
                               milliseconds timeout = kDefaultTimeout,
                               const std::map<std::string, std::string>& env = {});

}  // namespace km::e2e
