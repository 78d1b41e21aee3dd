/*
 * Runs a program on the far side of a pseudo-terminal and plays the terminal on the near side,
 * with libvterm keeping the screen. Start forks the child onto the pty; Pump then does the
 * reading: it feeds the output to libvterm, keeps a raw copy, sends held answers and collects the
 * child's end. No thread works in the background, so the screen moves on while a caller is inside
 * a wait, a pause or typed keys. One object runs one program, and its destructor kills what is
 * left. RunWithoutTerminal stands apart and uses pipes in place of a pty.
 */
#include "e2e/harness/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/private_system_bus.h"
#include "support/temp_folder.h"
#include "text/utf8.h"

namespace km::e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Every run goes through this, so that the program under test cannot set the
// machine's clock whatever it tries.
constexpr const char* kSetpriv = "/usr/bin/setpriv";
// The bounding set limits what an exec can gain, even as root. The inheritable set is cut as well,
// because a file's own inheritable capabilities are not held to the bounding set.
constexpr const char* kNoClockSetting[] = {"--bounding-set=-sys_time", "--inh-caps=-sys_time"};

// argv and envp for execve, built before fork so the child only execs.
struct ExecArgs {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  // Rebuilt at each call, since a moved or copied ExecArgs would leave pointers into the old
  // strings. The result holds until the strings change.
  char** Get() {
    pointers.clear();
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers.data();
  }
};

ExecArgs SetprivArgv(const std::string& program, const std::vector<std::string>& args) {
  ExecArgs argv;
  argv.strings.push_back("setpriv");
  for (const char* option : kNoClockSetting) argv.strings.push_back(option);
  argv.strings.push_back(program);
  argv.strings.insert(argv.strings.end(), args.begin(), args.end());
  return argv;
}

ExecArgs Environment(const std::map<std::string, std::string>& variables) {
  ExecArgs env;
  for (const auto& [name, value] : variables)
    env.strings.push_back(std::string(name).append("=").append(value));
  return env;
}

// The child side after fork: signals as a fresh process has them.
void ResetSignals() {
  // A blocked or ignored signal stays so across exec, so whatever the test runner had set would
  // otherwise reach the program under test.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU}) {
    (void)signal(s, SIG_DFL);
  }
}

[[noreturn]] void ExecOrDie(ExecArgs& argv, ExecArgs& env) {
  execve(kSetpriv, argv.Get(), env.Get());
  // Reached when execve fails. The message goes to the pty or the pipe, where the test can see it,
  // and _exit keeps the copied test process from running its own exit handlers.
  const char message[] = "pty_terminal: cannot exec setpriv\n";
  (void)!write(STDERR_FILENO, message, sizeof message - 1);
  _exit(127);
}

// Forks again: the grandchild leads a process group that owns the terminal
// and returns to run the body; this process stays as its parent in the same
// session (so the group is not orphaned and can stop), reports 'S' for every
// stop and passes the grandchild's end on.
void RunAsJob(int report) {
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    (void)signal(SIGTTOU, SIG_IGN);
    // The new group is still in the background here, and tcsetpgrp from there raises SIGTTOU,
    // which would stop the job before it began; hence the signal is ignored for this one call.
    tcsetpgrp(STDIN_FILENO, getpid());
    (void)signal(SIGTTOU, SIG_DFL);
    return;
  }
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) _exit(1);
    if (WIFSTOPPED(status)) {
      (void)!write(report, "S", 1);
    } else {
      // As a shell does it: a job killed by signal 9 becomes exit code 137, so the test sees an
      // exit and no signal.
      _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }
  }
}

ExitStatus FromWaitStatus(int status) {
  ExitStatus result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string Utf8(uint32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

// Cells a UTF-8 text takes, one per code point.
int CellCount(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx and are left out: the three bytes E2 95 94 of a box
  // corner count as one.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// libvterm keeps SGR colours as palette indexes, and a direct request (SGR
// 38;2) as the value itself, which stays apart from the palette.
int PaletteIndex(const VTermColor& colour, bool foreground, Rgb* value) {
  // The default is a flag beside the colour's kind in libvterm, so it is asked first; otherwise
  // the fallback colour would pass for one the program chose.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  *value = Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  return kDirectColour;
}

void WriteAll(int fd, std::string_view bytes) {
  // The master is non-blocking, so a full pty takes a part or nothing; the rest is tried again
  // once poll sees room or 100 ms have passed. Any other error drops the rest.
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

int MillisecondsLeft(Clock::time_point deadline, milliseconds cap) {
  // A deadline already past gives 0 and never a negative number, which poll would take as waiting
  // without end.
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp(left, milliseconds(0), cap).count());
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // A quote inside closes the string, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// libvterm's screen calls back into the terminal through these.
struct ScreenHooks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->in_alt_screen_ = value->boolean != 0;
      if (value->boolean) self->alt_screen_entered_ = true;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  // Answers to the program's queries (cursor position, device attributes)
  // go back to it, as a real terminal's do; libvterm gives each in one call.
  static void Reply(const char* bytes, size_t length, void* user) {
    static_cast<PtyTerminal*>(user)->Answer(std::string_view(bytes, length));
  }
};

namespace {
// The null entries are events nobody needs here, because CellAt asks libvterm for the cells when
// they are wanted. The entries must keep the order of the library's struct.
const VTermScreenCallbacks kScreenCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = ScreenHooks::SetTermProp,
    .bell = ScreenHooks::Bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};
}  // namespace

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exit " + std::to_string(status.code);
  if (status.signal != 0) {
    return "signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) + ")";
  }
  return "unknown end";
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// In the form `stty -g` prints, so that a mode seen by a child shell script
// compares with one read here.
std::string DescribeModes(const termios& modes) {
  char buffer[64];
  (void)std::snprintf(
      buffer, sizeof buffer, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(modes.c_iflag),
      static_cast<unsigned long>(modes.c_oflag), static_cast<unsigned long>(modes.c_cflag),
      static_cast<unsigned long>(modes.c_lflag));
  std::string out = buffer;
  // All control characters go in, used or not, as in stty's line; an interrupt character of Ctrl-C
  // adds ":3".
  for (int i = 0; i < NCCS; ++i) {
    (void)std::snprintf(buffer, sizeof buffer, ":%lx", static_cast<unsigned long>(modes.c_cc[i]));
    out += buffer;
  }
  return out;
}

PtyTerminal::PtyTerminal() {
  work_ = top_.Path() / "work";
  bin_ = top_.Path() / "bin";
  fs::create_directory(work_);
  fs::create_directory(bin_);
}

// The killing comes before the closing: the foreground group is asked for through the master, and
// the child is reaped so that no zombie outlives the object.
PtyTerminal::~PtyTerminal() {
  if (own_job_ && master_ >= 0) {
    // The job leads a process group of its own, which the kill below misses.
    const pid_t job = tcgetpgrp(master_);
    if (job > 0 && job != pid_) kill(-job, SIGKILL);
  }
  if (pid_ > 0 && !status_) {
    kill(-pid_, SIGKILL);  // the program's own process group, made by setsid
    Reap(true);
  } else if (pid_ > 0 && !output_ended_) {
    // The program has gone but something it started still holds the pty:
    // that can only be a member of its process group.
    kill(-pid_, SIGKILL);
  }
  if (master_ >= 0) close(master_);
  if (report_ >= 0) close(report_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

void PtyTerminal::WriteFile(const std::string& name, std::string_view bytes, mode_t mode) const {
  const fs::path path = work_ / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
  chmod(path.c_str(), mode);
}

bool PtyTerminal::ReadFile(const std::string& name, std::string* bytes) const {
  std::ifstream in(work_ / name, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

bool PtyTerminal::FileExists(const std::string& name) const {
  std::error_code ignored;
  return fs::exists(work_ / name, ignored);
}

void PtyTerminal::WriteScript(const std::string& name, std::string_view body, bool on_path) const {
  const fs::path path = (on_path ? bin_ : work_) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "#!/bin/sh\n" << body;
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
  chmod(path.c_str(), 0755);
}

// The braces send all the lines through one redirection that starts the file afresh, so the record
// tells of the latest start. The cwd line has symbolic links resolved, and the modes are those of
// standard input at that moment, or empty without a terminal.
void PtyTerminal::WriteStandInKm(int exit_code, bool on_path) const {
  WriteScript("KM",
              "{\n"
              "  echo started=yes\n"
              "  echo pid=$$\n"
              "  echo cwd=$(pwd -P)\n"
              "  echo argc=$#\n"
              "  for a in \"$@\"; do echo arg=$a; done\n"
              "  echo modes=$(stty -g 2>/dev/null)\n"
              "  if [ -e KM.CNF ]; then echo cnf=present; else echo cnf=missing; fi\n"
              "} > " +
                  ShellQuote(StandInRecordPath().string()) + "\n" + "exit " +
                  std::to_string(exit_code) + "\n",
              on_path);
}

std::string PtyTerminal::StandInRecord() const { return testing::ReadBytes(StandInRecordPath()); }

std::optional<std::string> PtyTerminal::StandInValue(const std::string& key) const {
  std::istringstream lines(StandInRecord());
  for (std::string line; std::getline(lines, line);) {
    // The equals sign belongs to the match, so "arg" does not find argc=2. With several arg lines
    // the first one is returned.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

std::map<std::string, std::string> PtyTerminal::RunEnvironment(const RunOptions& options) const {
  std::map<std::string, std::string> variables = {
      {"TERM", options.term},
      {"PATH", (options.stand_in_folder_on_path ? bin_.string() + ":" : "") + "/usr/bin:/bin"},
      {"LC_ALL", "C.UTF-8"},
      {"HOME", work_.string()},
      {"DBUS_SYSTEM_BUS_ADDRESS", km::testing::kNoSystemBus},
  };
  for (const auto& [name, value] : options.env) variables[name] = value;
  return variables;
}

::testing::AssertionResult PtyTerminal::Start(const RunOptions& options,
                                              const std::function<void()>& child_side) {
  if (pid_ > 0) return ::testing::AssertionFailure() << "a program was already run";
  rows_ = options.rows;
  cols_ = options.cols;
  key_style_ = options.keys;
  answers_ = options.answers;

  vterm_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, ScreenHooks::Reply, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Without its own buffer libvterm ignores the switch; with it, leaving the
  // alternate screen shows what was there before, as xterm does.
  vterm_screen_enable_altscreen(screen_, 1);
  // Set before the reset, which reports the starting properties: that the cursor is visible
  // arrives through SetTermProp.
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    return ::testing::AssertionFailure() << "openpty: " << std::strerror(errno);
  }
  // Neither end may leak into a program that another terminal starts.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // login_tty duplicates this end onto descriptors 0 to 2, and duplicates lose the flag, so the
  // program still keeps its terminal.
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  // Read before the child exists, so nothing it does can race the reading.
  tcgetattr(slave, &start_modes_);
  const std::string folder = work_.string();

  pid_ = fork();
  if (pid_ < 0) return ::testing::AssertionFailure() << "fork: " << std::strerror(errno);
  if (pid_ == 0) {
    ResetSignals();
    close(master_);
    // login_tty starts a new session with the pty as its controlling terminal, which also makes
    // pid_ the number of the process group; the destructor counts on that. Code 126 tells a failed
    // setup from 127, a failed exec.
    if (login_tty(slave) != 0 || chdir(folder.c_str()) != 0) _exit(126);
    child_side();
    _exit(127);
  }
  close(slave);  // the child holds the only copies: its end ends the output
  // Pump reads until nothing is left, which on a blocking descriptor would hang on a silent
  // program.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PtyTerminal::Run(const std::string& program,
                                            const std::vector<std::string>& args,
                                            const RunOptions& options) {
  ExecArgs argv = SetprivArgv(program, args);
  ExecArgs env = Environment(RunEnvironment(options));
  return Start(options, [&] { ExecOrDie(argv, env); });
}

::testing::AssertionResult PtyTerminal::RunFunction(const std::function<void(int report)>& body,
                                                    const RunOptions& options, bool own_job) {
  if (pid_ > 0) return ::testing::AssertionFailure() << "a program was already run";
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return ::testing::AssertionFailure() << "pipe: " << std::strerror(errno);
  }
  ExecArgs env = Environment(RunEnvironment(options));
  const ::testing::AssertionResult started = Start(options, [&] {
    close(report[0]);
    clearenv();
    // putenv keeps the pointer and makes no copy, so the strings must outlive the body; they do,
    // as this function leaves through _exit.
    for (std::string& variable : env.strings) putenv(variable.data());
    // With a job of its own the body runs in the grandchild, while pid_ stays the process watching
    // it: Signal reaches the watcher, SignalForeground the job.
    if (own_job) RunAsJob(report[1]);
    body(report[1]);
    _exit(0);
  });
  // As long as the test held a writing end too, the report pipe would never read as ended.
  close(report[1]);
  if (!started) {
    close(report[0]);
    return started;
  }
  report_ = report[0];
  fcntl(report_, F_SETFL, fcntl(report_, F_GETFL) | O_NONBLOCK);
  own_job_ = own_job;
  return started;
}

void PtyTerminal::Feed(const char* bytes, size_t length) {
  arrivals_.emplace_back(output_.size(), Clock::now());
  output_.append(bytes, length);
  // libvterm may call Reply, and so Answer, from inside this call; the raw copy is complete by
  // then.
  vterm_input_write(vterm_, bytes, length);
}

std::optional<Clock::time_point> PtyTerminal::ArrivalOf(size_t offset) const {
  if (offset >= output_.size()) return std::nullopt;
  // Finds the piece after the wanted one and steps back. With pieces starting at 0 and 100, offset
  // 99 belongs to the first and 100 to the second. The first piece starts at 0, so there is one to
  // step back to.
  const auto later =
      std::upper_bound(arrivals_.begin(), arrivals_.end(), offset,
                       [](size_t wanted, const auto& arrival) { return wanted < arrival.first; });
  return std::prev(later)->second;
}

void PtyTerminal::Answer(std::string_view reply) {
  std::string answer(reply);
  // Replies are told apart by their form: a status string for the cursor style, ESC [ ? ... c for
  // the device attributes, ESC [ ? 2026 ; for synchronized output. A cursor position report passes
  // through as libvterm wrote it.
  const bool status_string = reply.starts_with("\033P");
  const bool device_attributes = reply.starts_with("\033[?") && reply.ends_with("c");
  if (status_string && reply.ends_with(" q\033\\")) {
    if (!answers_.cursor_style) return;
    answer = "\033P1$r" + std::to_string(*answers_.cursor_style) + " q\033\\";
  } else if (device_attributes) {
    if (!answers_.device_attributes) return;
    if (!answers_.device_attributes_reply.empty()) answer = answers_.device_attributes_reply;
  } else if (reply.starts_with("\033[?2026;") && answers_.synchronized_output) {
    // Unlike the cursor style, where an unset option means silence, an unset option here leaves
    // libvterm's own reply in place, and kNoAnswer silences it. A value of 2 gives ESC [ ? 2026 ;
    // 2 $ y.
    if (*answers_.synchronized_output == kNoAnswer) return;
    answer = "\033[?2026;" + std::to_string(*answers_.synchronized_output) + "$y";
  }
  if (answers_.delay > milliseconds(0)) {
    held_answers_.emplace_back(Clock::now() + answers_.delay, answer);
  } else if (master_ >= 0) {
    WriteAll(master_, answer);
  }
}

milliseconds PtyTerminal::SendDueAnswers(milliseconds cap) {
  const auto now = Clock::now();
  milliseconds wait = cap;
  for (auto held = held_answers_.begin(); held != held_answers_.end();) {
    if (held->first <= now) {
      if (master_ >= 0) WriteAll(master_, held->second);
      held = held_answers_.erase(held);
    } else {
      // Rounded up, because a last fraction of a millisecond rounded to 0 would make poll return
      // at once again and again. With a cap of 50 ms, an answer due in 3.2 ms gives a wait of 4.
      wait = std::min(wait, std::chrono::ceil<milliseconds>(held->first - now));
      ++held;
    }
  }
  return wait;
}

void PtyTerminal::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) status_ = FromWaitStatus(status);
}

void PtyTerminal::Pump(milliseconds timeout) {
  if (master_ < 0 || output_ended_) {
    // Nothing more can arrive; only the child's end is still to be seen.
    if (!status_) poll(nullptr, 0, static_cast<int>(std::min(timeout, milliseconds(10)).count()));
    ReadReports();
    Reap(false);
    return;
  }
  pollfd ready[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
  const milliseconds wait = SendDueAnswers(timeout);
  // The events are compared with 0 rather than POLLIN, since a closed far end shows as a hang-up,
  // which has to reach the read below.
  if (poll(ready, report_ >= 0 ? 2 : 1, static_cast<int>(wait.count())) > 0 &&
      ready[0].revents != 0) {
    char buffer[8192];
    for (;;) {
      // Reading goes on until EAGAIN, so that a predicate tested after this sees all that has
      // arrived and not a frame cut at the buffer's size.
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        Feed(buffer, static_cast<size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // EIO (or 0): every holder of the pty's other end has closed it.
        if (n == 0 || errno != EAGAIN) output_ended_ = true;
        break;
      }
    }
  }
  ReadReports();
  Reap(false);
}

void PtyTerminal::ReadReports() {
  while (report_ >= 0) {
    char buffer[256];
    const ssize_t n = read(report_, buffer, sizeof buffer);
    if (n > 0) {
      reports_.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || errno != EAGAIN) {  // the body and its job have ended
        // Closed at once, since an ended pipe makes every poll return immediately and the waits
        // would spin.
        close(report_);
        report_ = -1;
      }
      return;
    }
  }
}

::testing::AssertionResult PtyTerminal::WaitFor(const std::function<bool()>& predicate,
                                                const std::string& what, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the end and the deadline are looked at, so output that came just before the
    // program ended counts, and a timeout of 0 still gets one test.
    if (predicate()) return ::testing::AssertionSuccess();
    // Both are needed: a program that has ended may have left output still to be read.
    if (status_ && output_ended_) {
      return ::testing::AssertionFailure()
             << "the program ended (" << Describe(*status_) << ") before " << what << "\n"
             << ScreenDump();
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
             << ScreenDump();
    }
    // At most 50 ms a turn, so a predicate on something other than output, such as a file, is
    // tested again without any bytes arriving.
    Pump(milliseconds(MillisecondsLeft(deadline, milliseconds(50))));
  }
}

::testing::AssertionResult PtyTerminal::WaitForText(int row, int col, const std::string& text,
                                                    milliseconds timeout) {
  const int length = CellCount(text);
  return WaitFor(
      [&] { return TextAt(row, col, length) == text; },
      "\"" + text + "\" at row " + std::to_string(row) + " column " + std::to_string(col), timeout);
}

::testing::AssertionResult PtyTerminal::WaitForScreenText(const std::string& text,
                                                          milliseconds timeout) {
  return WaitFor(
      [&] {
        // Row by row, so a text that wraps onto the next row is not found.
        for (int row = 1; row <= rows_; ++row) {
          if (RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      "\"" + text + "\" on the screen", timeout);
}

::testing::AssertionResult PtyTerminal::WaitForOutput(std::string_view text, size_t from,
                                                      milliseconds timeout) {
  return WaitFor([&] { return output_.find(text, from) != std::string::npos; },
                 "\"" + std::string(text) + "\" in the output from byte " + std::to_string(from),
                 timeout);
}

std::string PtyTerminal::TakeReport(size_t count, milliseconds timeout) {
  const ::testing::AssertionResult arrived =
      WaitFor([&] { return reports_.size() >= count; }, std::to_string(count) + " bytes of report",
              timeout);
  // This text stands in the report's place, so that the caller's comparison shows why it failed.
  // The bytes that did arrive stay for the next call.
  if (!arrived) return "(no report) " + reports_ + "\n" + arrived.message();
  std::string taken = reports_.substr(0, count);
  reports_.erase(0, count);
  return taken;
}

std::optional<ExitStatus> PtyTerminal::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Waits for the end of the output too, so the screen is final once both are seen. When time runs
  // out, the status may still be set if something else holds the pty open.
  while (!(status_ && output_ended_) && Clock::now() < deadline) {
    Pump(milliseconds(MillisecondsLeft(deadline, milliseconds(20))));
  }
  return status_;
}

void PtyTerminal::SendKeys(std::string_view bytes) {
  if (master_ >= 0) WriteAll(master_, bytes);
}

void PtyTerminal::Type(std::string_view script) {
  const std::vector<km::Key> keys = km::testing::ParseKeyScript(script);
  for (size_t i = 0; i < keys.size(); ++i) {
    Pump(milliseconds(0));  // the cursor mode the program has set so far
    SendKeys(KeyBytes(keys[i], key_style_, ApplicationCursorKeys()));
    // An Esc with the next key's bytes right behind it would look like the start of an escape
    // sequence; after the last key there is nothing to keep apart.
    if (keys[i] == km::kEscKey && i + 1 < keys.size()) Pause(kEscPause);
  }
}

void PtyTerminal::Pause(milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline && !(status_ && output_ended_)) {
    // Pumping instead of sleeping keeps the output read and the held answers going; a program
    // facing a full pty would block.
    Pump(milliseconds(MillisecondsLeft(deadline, duration)));
  }
}

void PtyTerminal::Resize(int rows, int cols) {
  if (master_ < 0) return;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
    ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
    return;
  }
  // The kernel's SIGWINCH is already on its way, but nothing is read before libvterm has the new
  // size, so the redraw is laid out for it. After a failed ioctl both keep the old size.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vterm_, rows, cols);
}

void PtyTerminal::HangUp() {
  if (master_ < 0) return;
  // Takes in what was written so far, which closing the master would lose.
  Pump(milliseconds(0));
  close(master_);
  master_ = -1;
  output_ended_ = true;
}

void PtyTerminal::Signal(int signal_number) {
  if (Running()) kill(pid_, signal_number);
}

void PtyTerminal::SignalForeground(int signal_number) {
  if (master_ < 0) return;
  const pid_t job = tcgetpgrp(master_);
  if (job > 0) killpg(job, signal_number);
}

std::string DescribeColour(int colour, Rgb value) {
  if (colour == kDefaultColour) return "default";
  if (colour == kDirectColour) {
    char name[16];
    (void)std::snprintf(name, sizeof name, "#%02X%02X%02X", value.red, value.green, value.blue);
    return name;
  }
  return std::to_string(colour);
}

Cell PtyTerminal::CellAt(int row, int col) const {
  Cell cell;
  if (screen_ == nullptr || row < 1 || row > rows_ || col < 1 || col > cols_) return cell;
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
    cell.text += Utf8(raw.chars[i]);
  }
  // A cell nothing was written to has no characters; the space keeps the columns of RowText in
  // step.
  if (cell.text.empty()) cell.text = " ";
  cell.foreground = PaletteIndex(raw.fg, true, &cell.foreground_rgb);
  cell.background = PaletteIndex(raw.bg, false, &cell.background_rgb);
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  return cell;
}

std::string PtyTerminal::RowText(int row) const { return TextAt(row, 1, cols_); }

std::string PtyTerminal::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= cols_; ++c) text += CellAt(row, c).text;
  return text;
}

std::string PtyTerminal::ScreenDump() const {
  std::ostringstream dump;
  dump << "screen " << rows_ << " x " << cols_ << ", cursor at row " << CursorRow() << " column "
       << CursorCol() << (cursor_visible_ ? " (visible)" : " (hidden)") << ", bells " << bells_
       << ":\n";
  for (int row = 1; row <= rows_; ++row) {
    char number[16];
    (void)std::snprintf(number, sizeof number, "%2d|", row);
    dump << number << RowText(row) << "|\n";
  }
  return dump.str();
}

::testing::AssertionResult PtyTerminal::ColoursAt(int row, int col, int length, int foreground,
                                                  int background) const {
  for (int c = col; c < col + length; ++c) {
    const Cell cell = CellAt(row, c);
    if (cell.foreground != foreground || cell.background != background) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << c << " (\"" << cell.text << "\") is "
             << DescribeColour(cell.foreground, cell.foreground_rgb) << " on "
             << DescribeColour(cell.background, cell.background_rgb) << (cell.bold ? " bold" : "")
             << ", expected " << DescribeColour(foreground) << " on " << DescribeColour(background)
             << "\n"
             << ScreenDump();
    }
  }
  return ::testing::AssertionSuccess();
}

int PtyTerminal::CursorRow() const {
  if (vterm_ == nullptr) return 0;
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorCol() const {
  if (vterm_ == nullptr) return 0;
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

// The last DEC private mode request that names mode 1 decides, as in the
// terminal: ESC [ ? 1 h sets it, ESC [ ? 1 l resets it, among other modes too.
bool PtyTerminal::ApplicationCursorKeys() const {
  bool on = false;
  for (size_t at = output_.find("\033[?"); at != std::string::npos;
       at = output_.find("\033[?", at + 1)) {
    size_t end = at + 3;
    while (end < output_.size() &&
           (std::isdigit(static_cast<unsigned char>(output_[end])) || output_[end] == ';')) {
      ++end;
    }
    // Skips a sequence cut off at the end of the output and those that end otherwise, such as the
    // query ESC [ ? 2026 $ p.
    if (end >= output_.size() || (output_[end] != 'h' && output_[end] != 'l')) continue;
    std::istringstream params(output_.substr(at + 3, end - at - 3));
    for (std::string param; std::getline(params, param, ';');) {
      // Whole parameters are compared: ?1;25h switches the mode on, ?12h leaves it.
      if (param == "1") on = output_[end] == 'h';
    }
  }
  return on;
}

std::optional<termios> PtyTerminal::CurrentModes() const {
  termios modes{};
  // Asked on the master, which shares its modes with the program's end, so changes the program
  // made are seen; after HangUp there is nothing to ask.
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) return std::nullopt;
  return modes;
}

void PtyTerminal::SetModes(const termios& modes) {
  if (master_ >= 0) tcsetattr(master_, TCSANOW, &modes);
}

PipedResult RunWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                               const fs::path& folder, milliseconds timeout,
                               const std::map<std::string, std::string>& extra_env) {
  PipedResult result;
  ExecArgs argv = SetprivArgv(program, args);
  std::map<std::string, std::string> variables = {
      {"TERM", "xterm-256color"},
      {"PATH", "/usr/bin:/bin"},
      {"LC_ALL", "C.UTF-8"},
      {"HOME", folder.string()},
      {"DBUS_SYSTEM_BUS_ADDRESS", km::testing::kNoSystemBus}};
  for (const auto& [name, value] : extra_env) variables[name] = value;
  ExecArgs env = Environment(variables);
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  const std::string directory = folder.string();
  const pid_t pid = fork();
  if (pid == 0) {
    ResetSignals();
    setsid();  // no controlling terminal: /dev/tty cannot be opened either
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
        dup2(err[1], STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) {
      _exit(126);
    }
    // These pipes are not close-on-exec, so the originals are closed by hand; the program keeps
    // its copies on 0 to 2.
    for (int fd : {null, out[0], out[1], err[0], err[1]}) close(fd);
    ExecOrDie(argv, env);
  }
  // With a writing end still open here, the pipes would never read as ended.
  close(out[1]);
  close(err[1]);
  const auto deadline = Clock::now() + timeout;
  // Both pipes are polled together: reading one to its end first could leave the program blocked
  // on the other once that is full.
  std::vector<pollfd> open_pipes = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  while (!open_pipes.empty() && Clock::now() < deadline) {
    if (poll(open_pipes.data(), open_pipes.size(), MillisecondsLeft(deadline, timeout)) <= 0) {
      continue;
    }
    for (size_t i = 0; i < open_pipes.size();) {
      char buffer[4096];
      const ssize_t n =
          open_pipes[i].revents != 0 ? read(open_pipes[i].fd, buffer, sizeof buffer) : -1;
      if (n > 0) {
        (open_pipes[i].fd == out[0] ? result.out : result.err)
            .append(buffer, static_cast<size_t>(n));
      }
      if (open_pipes[i].revents != 0 && n <= 0 && !(n < 0 && errno == EINTR)) {
        open_pipes.erase(open_pipes.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  pid_t got = 0;
  // A program can close its output and run on, so its end is awaited apart, every 10 ms and within
  // the same deadline.
  while (got == 0 && Clock::now() < deadline) {
    got = waitpid(pid, &status, WNOHANG);
    if (got == 0) poll(nullptr, 0, 10);
  }
  result.finished = got == pid;
  if (!result.finished) {
    // The program is killed and then waited for without a limit, so no zombie stays; the status
    // then usually shows signal 9, while finished stays false.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.status = FromWaitStatus(status);
  return result;
}

}  // namespace km::e2e
