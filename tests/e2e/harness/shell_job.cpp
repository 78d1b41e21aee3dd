/*
 * Runs a program as a foreground job of a shell with job control, so that tests can stop, resume,
 * resize or kill it, and checks the state in which it leaves the terminal. StartProgram hands the
 * job script to the shell and finds the program's pid through /proc; signals, state and resizing
 * need that pid, while the exit status is read from what the shell prints. Separately,
 * ReadSettings replays the output bytes into a TerminalSettings, from which one function reports
 * what is still set at the end and another what was ever changed. Screenshots are compared cell by
 * cell.
 */
#include "e2e/harness/shell_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/strace_run.h"

namespace km::e2e {

namespace fs = std::filesystem;

namespace {

constexpr const char* kShell = "/usr/bin/dash";

// Runs "$@" as a foreground job. A stopped job (status 128 + SIGSTOP,
// SIGTSTP, SIGTTIN or SIGTTOU) is reported and resumed with fg once the
// continue file appears; the shell itself never reads the terminal, so it
// cannot take keys meant for kmconfig. A shell with job control takes a
// job killed by SIGINT as its own interrupt and quits at once; the trap
// (which its children do not inherit, unlike an ignored signal) keeps it on
// to print the status. No core files: QUIT, ABRT and SEGV are sent on
// purpose.
constexpr const char* kJobScript =
    "set -m\n"
    "trap : INT\n"
    "ulimit -c 0\n"
    "\"$@\"\n"
    "s=$?\n"
    "while [ \"$s\" -ge 147 ] && [ \"$s\" -le 150 ]; do\n"
    "  echo \"stopped=$s\"\n"
    "  while [ ! -e \"$KM_CONTINUE\" ]; do sleep 0.02; done\n"
    "  rm -f \"$KM_CONTINUE\"\n"
    "  fg >/dev/null\n"
    "  s=$?\n"
    "done\n"
    "echo \"status=$s\"\n";

struct ProcessInfo {
  pid_t parent = 0;
  char state = 0;
  std::string name;
};

// "pid (name) state ppid ..."; the name may hold blanks and parentheses.
std::optional<ProcessInfo> ReadProcess(pid_t pid) {
  // A process can end at any moment, so a file that cannot be opened or read is an ordinary
  // outcome and gives nullopt.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  const size_t open = line.find('(');
  // For "12 (a) b) S 7" the first opening and the last closing parenthesis give the name "a) b";
  // the first closing one would cut it short and shift the fields behind it.
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) {
    return std::nullopt;
  }
  ProcessInfo info;
  info.name = line.substr(open + 1, close - open - 1);
  // Skips the parenthesis and the blank behind it, so that the state letter and the parent's pid
  // come next. The length check above guarantees that the state letter is there.
  std::istringstream rest(line.substr(close + 2));
  rest >> info.state >> info.parent;
  return info;
}

// A process called `name` below `root`, or -1.
pid_t FindDescendant(pid_t root, const std::string& name) {
  // The process table is read in full before any parent is followed. Processes that vanish during
  // the scan are simply left out, and as the map is ordered, the match with the lowest pid wins.
  std::map<pid_t, ProcessInfo> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (const dirent* entry = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
    if (auto info = ReadProcess(pid)) processes[pid] = *info;
  }
  closedir(proc);
  for (const auto& [pid, info] : processes) {
    // The kernel cuts this name to 15 characters, so a longer `name` would find nothing. The root
    // itself is passed over even if it bears the name.
    if (info.name != name || pid == root) continue;
    // Climbs from the candidate towards `root`. With root 100, strace 101 and the program 102,
    // `up` is first 101, then 100, and 102 is returned. Reaching pid 1 or a parent absent from the
    // table ends the climb without a match.
    for (pid_t up = info.parent; up > 1;) {
      if (up == root) return pid;
      const auto found = processes.find(up);
      if (found == processes.end()) break;
      up = found->second.parent;
    }
  }
  return -1;
}

// --- Reading the terminal settings out of the byte stream -----------------

struct ModeInfo {
  // The state in which a mode counts as untouched; autowrap, for one, is on from the start, so
  // switching it off is the change.
  bool fresh_value;
  const char* meaning;
};

// DEC private modes and what a freshly started xterm has them at.
const std::map<int, ModeInfo>& DecModes() {
  static const std::map<int, ModeInfo> kModes = {
      {1, {false, "application cursor keys"}},
      {3, {false, "132 columns"}},
      {4, {false, "smooth scrolling"}},
      {5, {false, "reverse video"}},
      {6, {false, "origin mode"}},
      {7, {true, "autowrap"}},
      {8, {true, "autorepeat"}},
      {9, {false, "X10 mouse"}},
      {12, {false, "blinking cursor"}},
      {25, {true, "visible cursor"}},
      {40, {false, "80/132 switching"}},
      {45, {false, "reverse wrap"}},
      {47, {false, "alternate screen"}},
      {66, {false, "application keypad"}},
      {1000, {false, "mouse reports"}},
      {1001, {false, "mouse highlight"}},
      {1002, {false, "mouse motion"}},
      {1003, {false, "all mouse motion"}},
      {1004, {false, "focus reports"}},
      {1005, {false, "UTF-8 mouse"}},
      {1006, {false, "SGR mouse"}},
      {1015, {false, "urxvt mouse"}},
      {1034, {false, "eight-bit meta input"}},
      {1036, {false, "meta sends escape"}},
      {1047, {false, "alternate screen"}},
      {1049, {false, "alternate screen with saved cursor"}},
      {2004, {false, "bracketed paste"}},
      {2026, {false, "synchronized output"}},
  };
  return kModes;
}

// Kept apart from the DEC table because the numbers overlap: 4 is insert mode here and smooth
// scrolling there.
const std::map<int, ModeInfo>& AnsiModes() {
  static const std::map<int, ModeInfo> kModes = {
      {2, {false, "keyboard locked"}},
      {4, {false, "insert mode"}},
      {20, {false, "automatic newline"}},
  };
  return kModes;
}

// What the stream has set so far; `changed` remembers what ever left its
// fresh value.
struct TerminalSettings {
  // Holds only modes that the stream has set or restored to a known value. A mode that is absent
  // is at the terminal's own state and is not reported.
  std::map<int, bool> dec;
  std::map<int, bool> ansi;
  // DEC private modes saved by number (CSI ? Pm s); nothing: the stream had
  // not set the mode, so restoring it leaves the terminal's own.
  std::map<int, std::optional<bool>> saved_dec;
  bool application_keypad = false;
  std::optional<int> cursor_style;  // the last DECSCUSR
  bool scroll_region_set = false;
  // Pushes minus pops; it goes below zero if the stream pops more titles than it pushed.
  int title_pushes = 0;
  char g0 = 'B';
  bool shifted_out = false;
  std::set<std::string> sgr;  // attributes and colours in force
  std::set<std::string> changed;
};

// Empty parts are kept: "1;;3" gives "1", "" and "3", and an empty text gives one empty part.
// Callers can therefore use the first part without checking.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == ';') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// An omitted parameter takes the fallback, which differs by sequence. Reading stops at the first
// character that is not a digit.
int Number(const std::string& text, int fallback) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return fallback;
  return std::stoi(text);
}

void ApplySgr(const std::string& parameters, TerminalSettings& s) {
  const std::vector<std::string> parts = SplitParameters(parameters);
  for (size_t i = 0; i < parts.size(); ++i) {
    // Colon sub-parameters (38:5:n) belong to their colour.
    const int p = Number(parts[i].substr(0, parts[i].find(':')), 0);
    // An omitted parameter counts as 0, so a bare ESC[m clears everything as ESC[0m does.
    if (p == 0) {
      s.sgr.clear();
    } else if (p == 22) {
      s.sgr.erase("bold");
      s.sgr.erase("dim");
    } else if (p >= 23 && p <= 29 && p != 26) {
      // Indexed from 23 on, so 24 gives "underline" and 27 "reverse". The empty entry only holds
      // the place of 26, which the condition excludes.
      static const char* const kOff[] = {"italic",  "underline", "blink",      "",
                                         "reverse", "invisible", "crossed out"};
      s.sgr.erase(kOff[p - 23]);
    } else if (p == 39) {
      s.sgr.erase("foreground");
    } else if (p == 49) {
      s.sgr.erase("background");
    } else if (p == 38 || p == 48) {
      s.sgr.insert(p == 38 ? "foreground" : "background");
      // With semicolons, the colour's details are parameters of their own and must be stepped
      // over: two for 38;5;n, four for 38;2;r;g;b. Otherwise the 5 and 1 of 38;5;1 would be taken
      // for blink and bold. In the colon form they are inside this part already.
      if (parts[i].find(':') == std::string::npos && i + 1 < parts.size()) {
        i += Number(parts[i + 1], 0) == 2 ? 4 : 2;
      }
    } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
      s.sgr.insert("foreground");
    } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
      s.sgr.insert("background");
    } else if (p >= 1 && p <= 9) {
      static const char* const kOn[] = {"bold",  "dim",     "italic",    "underline",  "blink",
                                        "blink", "reverse", "invisible", "crossed out"};
      s.sgr.insert(kOn[p - 1]);
    } else {
      // A code without a name here is kept under its number until a reset clears it, so it shows
      // up in the report and is not lost.
      s.sgr.insert("SGR " + std::to_string(p));
    }
  }
}

// Records the mode's latest state, and adds the sequence to `changed` if it departs from the fresh
// value. For a mode missing from `known` there is nothing to compare with, so setting it either
// way counts as a change.
void SetMode(std::map<int, bool>& modes, const std::map<int, ModeInfo>& known, int mode, bool on,
             const std::string& form, TerminalSettings& s) {
  modes[mode] = on;
  const auto info = known.find(mode);
  if (info == known.end() || info->second.fresh_value != on) s.changed.insert(form);
}

// Sorts a control sequence by its final byte, its intermediates and a leading '?', which together
// tell apart sequences sharing a final byte: r restores modes with '?' and sets the scroll region
// without. Sequences that match no branch leave the settings alone.
void ApplyCsi(const std::string& parameters, const std::string& intermediates, char final, int rows,
              TerminalSettings& s) {
  const bool dec = !parameters.empty() && parameters[0] == '?';
  const std::string plain = dec ? parameters.substr(1) : parameters;
  if ((final == 'h' || final == 'l') && intermediates.empty()) {
    // One sequence may name several modes; ESC[?1;1049h is recorded as ESC[?1h and ESC[?1049h.
    for (const std::string& part : SplitParameters(plain)) {
      const int mode = Number(part, -1);
      if (mode < 0) continue;
      const std::string form = std::string(dec ? "ESC[?" : "ESC[") + part + final;
      SetMode(dec ? s.dec : s.ansi, dec ? DecModes() : AnsiModes(), mode, final == 'h', form, s);
    }
  } else if (dec && (final == 's' || final == 'r') && intermediates.empty()) {
    for (const std::string& part : SplitParameters(plain)) {
      const int mode = Number(part, -1);
      if (mode < 0) continue;
      const auto set = s.dec.find(mode);
      if (final == 's') {
        // Saving a mode that the stream has not set stores nullopt, which differs from having no
        // entry at all, the case of a mode that was never saved.
        s.saved_dec[mode] = set == s.dec.end() ? std::nullopt : std::optional(set->second);
        continue;
      }
      const auto saved = s.saved_dec.find(mode);
      if (saved == s.saved_dec.end()) continue;  // nothing saved: nothing restored
      // Restoring adds nothing to `changed`: a stored value was set by the stream earlier, and any
      // departure from the fresh state was noted then.
      if (saved->second) {
        s.dec[mode] = *saved->second;
      } else {
        s.dec.erase(mode);
      }
    }
  } else if (final == 'q' && intermediates == " ") {
    s.cursor_style = Number(plain, 0);
    // Style 0 asks for the default, so it does not count as a change; SettingsLeftOn may still
    // report it if the terminal's own style is another.
    if (*s.cursor_style != 0) s.changed.insert("ESC[" + plain + " q (cursor style)");
  } else if (final == 'r' && intermediates.empty() && !dec) {
    const std::vector<std::string> parts = SplitParameters(plain);
    // Omitted margins mean the whole screen, so ESC[r gives 1 and `rows` and ends the region,
    // while ESC[5;20r sets one.
    const int top = Number(parts[0], 1);
    const int bottom = parts.size() > 1 ? Number(parts[1], rows) : rows;
    s.scroll_region_set = top > 1 || bottom < rows;
    if (s.scroll_region_set) s.changed.insert("ESC[" + plain + "r (scroll region)");
  } else if (final == 't' && intermediates.empty() && !dec) {
    const int operation = Number(SplitParameters(plain)[0], 0);
    // Operation 22 pushes the window title on the terminal's stack and 23 pops it, so a balanced
    // pair brings the count back to 0.
    if (operation == 22) ++s.title_pushes;
    if (operation == 23) --s.title_pushes;
  } else if (final == 'm' && intermediates.empty() && !dec) {
    ApplySgr(plain, s);
  }
}

// Goes through the bytes once, with `i` at the next unread one. Plain text and escape sequences
// without a branch of their own change no setting, so the result depends only on the sequences
// handled below and their order.
TerminalSettings ReadSettings(const std::string& out, int rows) {
  TerminalSettings s;
  size_t i = 0;
  while (i < out.size()) {
    const char c = out[i];
    // 0x0e switches to character set G1 and 0x0f back to G0; they are single control bytes, not
    // escape sequences.
    if (c == 0x0e || c == 0x0f) {
      s.shifted_out = c == 0x0e;
      if (s.shifted_out) s.changed.insert("SO (shift out)");
      ++i;
      continue;
    }
    if (c != '\033' || i + 1 >= out.size()) {
      ++i;
      continue;
    }
    const char kind = out[i + 1];
    i += 2;
    if (kind == '[') {
      // Parameters are the bytes 0x30 to 0x3f, intermediates 0x20 to 0x2f, and one final byte ends
      // the sequence. ESC[2 q thus splits into "2", a blank and q.
      std::string parameters, intermediates;
      while (i < out.size() && out[i] >= 0x30 && out[i] <= 0x3f) parameters += out[i++];
      while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x2f) intermediates += out[i++];
      // The output ended in the middle of a sequence; without its final byte it has no effect.
      if (i >= out.size()) break;
      ApplyCsi(parameters, intermediates, out[i++], rows, s);
    } else if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
      // Strings end at BEL or ST.
      while (i < out.size() && out[i] != '\007' &&
             !(out[i] == '\033' && i + 1 < out.size() && out[i + 1] == '\\')) {
        ++i;
      }
      // ST is two bytes, ESC and a backslash, while BEL is one. If the string never ended, `i` is
      // merely moved beyond the end and the loop stops.
      i += i < out.size() && out[i] == '\033' ? 2 : 1;
    } else if (kind == '(') {
      if (i < out.size()) s.g0 = out[i++];
      if (s.g0 != 'B') s.changed.insert(std::string("ESC(") + s.g0 + " (character set)");
    } else if (kind == ')' || kind == '*' || kind == '+') {
      ++i;  // G1 to G3 only matter once shifted to, which SO shows
    } else if (kind == '=' || kind == '>') {
      s.application_keypad = kind == '=';
      if (s.application_keypad) s.changed.insert("ESC= (application keypad)");
    } else if (kind == 'c') {
      // ESC c resets the terminal, so all settings go back to fresh, but `changed` is a history
      // and has to survive the reset.
      const std::set<std::string> changed = s.changed;
      s = TerminalSettings{};
      s.changed = changed;
    }
  }
  return s;
}

}  // namespace

ShellJob::~ShellJob() {
  if (pid_ <= 0) return;
  const auto info = ReadProcess(pid_);
  // A process that is gone or a zombie needs no signal.
  if (!info || info->state == 'Z') return;
  // Killing the whole group also takes a strace that runs in the same job. A failed getpgid gives
  // -1, and kill with -1 would reach every process this user may signal, so the check below lets
  // only groups above 1 through.
  const pid_t group = getpgid(pid_);
  // Only the job's own group, never this test's.
  if (group > 1 && group != getpgrp()) kill(-group, SIGKILL);
}

::testing::AssertionResult ShellJob::Start(const ShellJobOptions& options) {
  terminal_.WriteStandInKm();
  const auto started = StartProgram(KMCONFIG_BINARY, {}, "kmconfig", options);
  if (!started) return started;
  return WaitForMainMenu(terminal_);
}

::testing::AssertionResult ShellJob::StartProgram(const std::string& program,
                                                  const std::vector<std::string>& program_args,
                                                  const std::string& name,
                                                  const ShellJobOptions& options) {
  continue_path_ = (terminal_.StandInFolder() / "continue").string();
  // Behind -c and the script, the shell takes the next argument as its own name, $0, and the rest
  // as "$@". The job therefore begins with what is added after "kmconfig-job".
  std::vector<std::string> args = {"-c", kJobScript, "kmconfig-job"};
  if (options.fsync_delay_us > 0) {
    // Without this check a missing strace would show only as a program that never appears, after
    // the whole wait.
    if (access(kStrace, X_OK) != 0) {
      return ::testing::AssertionFailure()
             << kStrace << " is needed to slow a save down (Debian package strace)";
    }
    // Only fsync stops the traced program, so that its other calls keep
    // their usual pace and a stop for a signal is told from a held-up save.
    for (const char* arg :
         {kStrace, "-f", "-qq", "--seccomp-bpf", "-o", "/dev/null", "-e", "trace=fsync", "-e"}) {
      args.push_back(arg);
    }
    // The delay is in microseconds and comes before the call is carried out: 500000 holds each
    // fsync up for half a second.
    args.push_back("inject=fsync:delay_enter=" + std::to_string(options.fsync_delay_us));
  }
  args.push_back(program);
  args.insert(args.end(), program_args.begin(), program_args.end());
  // Works on a copy, so the caller's options stay as they are.
  RunOptions run = options.run;
  run.env["KM_CONTINUE"] = continue_path_;
  // A sanitizer build answers SIGSEGV with its own report and exit status
  // 1. The cases send SEGV on purpose, to see the program's own handling
  // and the death by that signal, so the sanitizer leaves it alone here.
  run.env.emplace("ASAN_OPTIONS", "handle_segv=0");
  const auto started = terminal_.Run(kShell, args, run);
  if (!started) return started;
  const pid_t shell = terminal_.Pid();
  // The shell first forks and then executes the program, so the name shows up only after a while
  // and has to be polled for. With strace in front, the search by name still picks the traced
  // program. If it never appears, pid_ stays -1 and Signal and the destructor do nothing.
  return terminal_.WaitFor(
      [&] {
        pid_ = FindDescendant(shell, name);
        return pid_ > 0;
      },
      name + " started by the shell");
}

void ShellJob::Signal(int signal_number) const {
  // Signals the program alone, not its group. The check on pid_ matters because kill gives zero
  // and negative numbers a wider meaning.
  if (pid_ > 0 && State() != 0 && State() != 'Z') kill(pid_, signal_number);
}

// Gives the state letter from /proc, such as T for stopped or Z for a zombie, or 0 once the
// process is gone.
char ShellJob::State() const {
  const auto info = ReadProcess(pid_);
  return info ? info->state : 0;
}

// The script removes the file before it resumes the job, so each stop needs a call of its own. A
// file created before the job stops stays there and resumes it at once.
void ShellJob::ContinueFromShell() const { std::ofstream(continue_path_) << "go\n"; }

std::optional<int> ShellJob::ShellStatus() const {
  const std::string& out = terminal_.Output();
  const size_t at = out.rfind("status=");
  if (at == std::string::npos) return std::nullopt;
  size_t end = at + 7;
  while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
  // The digits must be followed by a line end. Output that has arrived only as far as "status=13"
  // could still become "status=139", so until then there is no status.
  if (end == at + 7 || end >= out.size() || (out[end] != '\r' && out[end] != '\n')) {
    return std::nullopt;
  }
  return std::stoi(out.substr(at + 7, end - at - 7));
}

// nullopt means either that the shell did not end in time or that it ended without printing a
// whole status line.
std::optional<int> ShellJob::WaitForShellStatus() {
  if (!terminal_.WaitForExit()) return std::nullopt;
  return ShellStatus();
}

bool ShellJob::Resize(int rows, int cols) const {
  // Opens the terminal that is the program's standard input, through /proc, so this fails once the
  // process is gone. O_NOCTTY keeps the test from taking it as its own controlling terminal. The
  // kernel tells the foreground job of a new size with SIGWINCH.
  const int fd = open(("/proc/" + std::to_string(pid_) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return false;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  const bool done = ioctl(fd, TIOCSWINSZ, &size) == 0;
  close(fd);
  return done;
}

std::vector<std::string> FilesStartingWith(const PtyTerminal& terminal, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : FolderListing(terminal)) {
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

std::vector<std::string> FolderListing(const PtyTerminal& terminal) {
  std::vector<std::string> names;
  // With an error code given, a folder that cannot be read yields an empty list and no exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(terminal.Folder(), error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> SettingsLeftOn(const std::string& output, int own_cursor_style) {
  const TerminalSettings s = ReadSettings(output, kScreenRows);
  std::vector<std::string> left;
  const auto check_modes = [&](const std::map<int, bool>& modes,
                               const std::map<int, ModeInfo>& known, const char* lead) {
    for (const auto& [mode, on] : modes) {
      const auto info = known.find(mode);
      const std::string form = lead + std::to_string(mode) + (on ? "h" : "l");
      // For an unknown mode there is no fresh value to judge by, so it is reported whether it
      // ended on or off.
      if (info == known.end()) {
        left.push_back(form + " (a mode this check does not know)");
      } else if (info->second.fresh_value != on) {
        left.push_back(form + " (" + info->second.meaning + ")");
      }
    }
  };
  check_modes(s.dec, DecModes(), "ESC[?");
  check_modes(s.ansi, AnsiModes(), "ESC[");
  if (s.application_keypad) left.push_back("ESC= (application keypad)");
  // If the stream sent no style, the terminal still has its own and nothing is reported.
  if (s.cursor_style && *s.cursor_style != own_cursor_style) {
    left.push_back("ESC[" + std::to_string(*s.cursor_style) + " q (cursor style)");
  }
  if (s.scroll_region_set) left.push_back("scroll region");
  // Too many pops are reported as well: a single pop without a push gives -1.
  if (s.title_pushes != 0) {
    left.push_back("title stack (" + std::to_string(s.title_pushes) + " pushes unpopped)");
  }
  if (s.g0 != 'B') left.push_back(std::string("G0 character set ") + s.g0);
  if (s.shifted_out) left.push_back("shifted out (SO)");
  for (const std::string& attribute : s.sgr) left.push_back("SGR " + attribute);
  return left;
}

std::vector<std::string> SettingsEverChanged(const std::string& output) {
  const TerminalSettings s = ReadSettings(output, kScreenRows);
  // The entries come from a set, so they are distinct and in sorted order, not in the order in
  // which they were sent.
  return {s.changed.begin(), s.changed.end()};
}

// Stores the cells row by row, the layout on which ShowsAgain relies, and keeps the dump so that a
// later mismatch can show the old screen beside the new one.
ScreenShot TakeScreenShot(const PtyTerminal& terminal, int rows, int cols) {
  ScreenShot shot;
  shot.rows = rows;
  shot.cols = cols;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) shot.cells.push_back(terminal.CellAt(row, col));
  }
  shot.dump = terminal.ScreenDump();
  return shot;
}

namespace {

// Compares what is visible in a cell; the cursor is not part of it.
bool SameCell(const Cell& a, const Cell& b) {
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background &&
         a.foreground_rgb == b.foreground_rgb && a.background_rgb == b.background_rgb &&
         a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse;
}

std::string DescribeCell(const Cell& cell) {
  std::ostringstream text;
  text << "\"" << cell.text << "\" " << DescribeColour(cell.foreground, cell.foreground_rgb)
       << " on " << DescribeColour(cell.background, cell.background_rgb)
       << (cell.bold ? " bold" : "") << (cell.blink ? " blink" : "")
       << (cell.reverse ? " reverse" : "");
  return text.str();
}

}  // namespace

::testing::AssertionResult ShowsAgain(const PtyTerminal& terminal, const ScreenShot& shot) {
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.cols; ++col) {
      // Rows and columns count from 1, the vector from 0: with 80 columns, row 2 column 3 is at 80
      // + 2 = 82.
      const Cell& expected = shot.cells[static_cast<size_t>((row - 1) * shot.cols + col - 1)];
      const Cell now = terminal.CellAt(row, col);
      // Stops at the first difference, reading from the top left; the two dumps show the rest.
      if (!SameCell(expected, now)) {
        return ::testing::AssertionFailure()
               << "row " << row << " column " << col << " shows " << DescribeCell(now)
               << ", before " << DescribeCell(expected) << "\nbefore:\n"
               << shot.dump << "now:\n"
               << terminal.ScreenDump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WaitUntilShownAgain(PtyTerminal& terminal, const ScreenShot& shot) {
  const auto shown = terminal.WaitFor([&] { return static_cast<bool>(ShowsAgain(terminal, shot)); },
                                      "the screen drawn again as before");
  if (shown) return shown;
  // The wait only knows that the screens differed, so they are compared once more to name the
  // cell. Should the screen have become right in the meantime, this last comparison counts and the
  // step succeeds.
  return ShowsAgain(terminal, shot) << "\n" << shown.message();
}

}  // namespace km::e2e
