#include "platform/curses_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace km {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// A child process on a new 80 x 25 pseudo-terminal (TERM=xterm-256color, a
// UTF-8 locale) running `body`, which reports to the test through a pipe.
// With `own_job` the child runs as a job of its own in the foreground, as
// under a shell, so that it can be stopped.
class PtyChild {
 public:
  PtyChild(const std::function<void(int report)>& body, bool own_job = false) {
    int report[2];
    if (pipe(report) != 0) return;
    winsize size{kScreenRows, kScreenColumns, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      close(report[0]);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("ESCDELAY");
      if (own_job) RunAsJob(report[1]);
      body(report[1]);
      _exit(0);
    }
    close(report[1]);
    report_ = report[0];
  }
  ~PtyChild() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (report_ >= 0) close(report_);
  }

  // Waits until the terminal has shown `text` after position `from`.
  bool WaitForOutput(std::string_view text, size_t from = 0) {
    return WaitUntil([&] { return output_.find(text, from) != std::string::npos; });
  }
  // Waits for `count` bytes of report and takes them.
  std::string TakeReport(size_t count) {
    if (!WaitUntil([&] { return reports_.size() >= count; })) return "(no report) " + reports_;
    std::string taken = reports_.substr(0, count);
    reports_.erase(0, count);
    return taken;
  }
  void Type(std::string_view bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void Resize(unsigned short rows, unsigned short columns) {
    winsize size{rows, columns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);  // the terminal's job gets SIGWINCH
  }
  void Signal(int signal_number) { killpg(tcgetpgrp(master_), signal_number); }
  void SetModes(const termios& modes) { tcsetattr(master_, TCSANOW, &modes); }
  termios Modes() const {
    termios modes{};
    tcgetattr(master_, &modes);
    return modes;
  }
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  // The child's wait status; -1 when it did not end in time.
  int WaitForExit() {
    int status = 0;
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      Pump(20);
    }
    return -1;
  }
  const std::string& Output() const { return output_; }

 private:
  // Forks again: the grandchild leads a process group that owns the
  // terminal; this process stays as its parent in the same session (so the
  // group is not orphaned and can stop), reports 'S' for every stop and
  // passes the grandchild's end on.
  static void RunAsJob(int report) {
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      (void)signal(SIGTTOU, SIG_IGN);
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
        _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
      }
    }
  }

  void Pump(int timeout_ms) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) <= 0) return;
    char buffer[4096];
    if (master_ >= 0 && (fds[0].revents & POLLIN) != 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) output_.append(buffer, static_cast<size_t>(got));
    }
    if ((fds[1].revents & POLLIN) != 0) {
      const ssize_t got = read(report_, buffer, sizeof buffer);
      if (got > 0) reports_.append(buffer, static_cast<size_t>(got));
    }
  }
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      Pump(20);
    }
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int report_ = -1;
  bool ended_ = false;
  std::string output_;
  std::string reports_;
};

ScreenImage Marked(std::string_view text, std::uint8_t attribute) {
  ScreenImage image;
  for (size_t i = 0; i < text.size(); ++i) {
    image.At(1, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(text[i]), attribute};
  }
  return image;
}

// Starts the terminal, shows "MARKER" with the cursor hidden, reports 'R' and
// then reads keys for ever, reporting each one's character code.
void ShowMarkerAndReadKeys(int report) {
  CursesTerminal terminal;
  std::string error;
  if (!terminal.Start(&error)) _exit(3);
  ScreenImage image = Marked("MARKER", 0x1F);
  image.cursor_visible = false;
  terminal.Present(image);
  (void)!write(report, "R", 1);
  for (;;) {
    const Key key = terminal.ReadKey();
    (void)!write(report, &key.character, 1);
  }
}

bool Raw(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (modes.c_iflag & IXON) == 0;
}
bool Cooked(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(CursesTerminal, DrawsOnTheNormalScreenReadsRawKeysAndLeavesTheScreenAsItIs) {
  PtyChild child([](int report) {
    CursesTerminal terminal;
    std::string error;
    if (!terminal.Start(&error)) _exit(3);
    ScreenImage image = Marked("KMCONFIG \xC9\xCD\xBB", 0x1F);
    image.cursor_row = 3;
    image.cursor_column = 5;
    image.cursor_shape = CursorShape::kInsert;
    terminal.Present(image);
    (void)!write(report, "R", 1);
    for (int i = 0; i < 8; ++i) {
      const Key key = terminal.ReadKey();
      const char pair[2] = {static_cast<char>(key.character), static_cast<char>(key.scan)};
      (void)!write(report, pair, sizeof pair);
    }
    terminal.Release();
    (void)!write(report, "E", 1);
  });
  ASSERT_EQ(child.TakeReport(1), "R");
  EXPECT_TRUE(Raw(child.Modes()));

  // Ctrl-Left as xterm sends it, Ctrl-S and Ctrl-C (keys, not flow control or
  // a signal), F1 as the Linux console sends it, Ins, a typed é, Backspace
  // and a lone Esc.
  child.Type("\x1b[1;5D\x13\x03\x1b[[A\x1b[2~\xC3\xA9\x7f\x1b");
  const std::string expected_keys = std::string("\x00\x73", 2) + "\x13\x1f" + "\x03\x2e" +
                                    std::string("\x00\x3b", 2) + std::string("\x00\x52", 2) +
                                    std::string("\x82\x00", 2) + "\x08\x0e" + "\x1b\x01";
  EXPECT_EQ(child.TakeReport(expected_keys.size()), expected_keys);
  EXPECT_EQ(child.TakeReport(1), "E");
  EXPECT_EQ(child.WaitForExit(), 0);
  EXPECT_TRUE(Cooked(child.Modes()));

  const std::string& bytes = child.Output();
  const size_t drawn = bytes.find("KMCONFIG \u2554\u2550\u2557");
  ASSERT_NE(drawn, std::string::npos) << "the page was not drawn in Unicode";
  // Whatever curses does on start, the page is drawn on the normal screen,
  // and nothing switches screens or erases after it.
  EXPECT_EQ(Count(bytes, "\x1b[?1049h"), Count(bytes, "\x1b[?1049l"));
  EXPECT_EQ(bytes.find("\x1b[?1049", drawn), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[?47", drawn), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[2J", drawn), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[K", bytes.find("\x1b[1 q", drawn)), std::string::npos);
  // Insert mode shows the block cursor; giving the terminal back asks for
  // the terminal's own default shape.
  const size_t block = bytes.find("\x1b[1 q", drawn);
  EXPECT_NE(block, std::string::npos);
  EXPECT_NE(bytes.find("\x1b[0 q", block), std::string::npos);
}

TEST(CursesTerminal, ResumeAfterReleaseTakesTheTerminalAgainAndDrawsTheScreenAnew) {
  PtyChild child([](int report) {
    CursesTerminal terminal;
    std::string error;
    if (!terminal.Start(&error)) _exit(3);
    terminal.Present(Marked("MARKER", 0x1F));
    terminal.Release();
    (void)!write(report, "L", 1);
    char go = 0;
    (void)!read(STDIN_FILENO, &go, 1);  // the shell's turn: a line of its own
    terminal.Resume();
    (void)!write(report, "R", 1);
    const Key key = terminal.ReadKey();
    (void)!write(report, &key.scan, 1);
  });
  ASSERT_EQ(child.TakeReport(1), "L");
  EXPECT_TRUE(Cooked(child.Modes()));
  const size_t released = child.Output().size();
  child.Type("\n");
  ASSERT_EQ(child.TakeReport(1), "R");
  EXPECT_TRUE(child.WaitForOutput("MARKER", released));
  EXPECT_TRUE(Raw(child.Modes()));
  child.Type("OA");  // Up in the keypad mode the terminal is put in again
  EXPECT_EQ(child.TakeReport(1), "H");
  EXPECT_NE(child.Output().find("[?1h", released), std::string::npos);
}

TEST(CursesTerminal, SigtermGivesTheTerminalBackAndEndsTheProgramWithIt) {
  PtyChild child(ShowMarkerAndReadKeys);
  ASSERT_EQ(child.TakeReport(1), "R");
  const size_t before = child.Output().size();
  child.Signal(SIGTERM);
  const int status = child.WaitForExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(Cooked(child.Modes()));
  EXPECT_TRUE(child.WaitForOutput("\x1b[?25h", before)) << "the cursor stayed hidden";
}

TEST(CursesTerminal, StopGivesTheTerminalBackAndContinueDrawsTheScreenAgain) {
  PtyChild child(ShowMarkerAndReadKeys, /*own_job=*/true);
  ASSERT_EQ(child.TakeReport(1), "R");
  child.Signal(SIGTSTP);
  ASSERT_EQ(child.TakeReport(1), "S");
  EXPECT_TRUE(Cooked(child.Modes()));

  const size_t before = child.Output().size();
  child.Signal(SIGCONT);
  EXPECT_TRUE(child.WaitForOutput("MARKER", before));
  EXPECT_TRUE(Raw(child.Modes()));
  child.Type("k");
  EXPECT_EQ(child.TakeReport(1), "k");

  // A stop the program cannot catch, during which the shell changes the
  // modes: continuing sets them again and draws the screen anew.
  child.Signal(SIGSTOP);
  ASSERT_EQ(child.TakeReport(1), "S");
  termios shell_modes = child.Modes();
  shell_modes.c_lflag |= ICANON | ECHO | ISIG;
  child.SetModes(shell_modes);
  const size_t stopped = child.Output().size();
  child.Signal(SIGCONT);
  EXPECT_TRUE(child.WaitForOutput("MARKER", stopped));
  EXPECT_TRUE(Raw(child.Modes()));
}

TEST(CursesTerminal, TooSmallAWindowShowsANoticeUntilItGrows) {
  PtyChild child(ShowMarkerAndReadKeys);
  ASSERT_EQ(child.TakeReport(1), "R");
  child.Resize(kScreenRows - 1, kScreenColumns);
  EXPECT_TRUE(child.WaitForOutput("please enlarge the window"));
  const size_t small = child.Output().size();
  child.Type("x");  // refused with the bell while the page cannot be seen
  EXPECT_TRUE(child.WaitForOutput("\a", small));

  const size_t before = child.Output().size();
  child.Resize(kScreenRows, kScreenColumns);
  EXPECT_TRUE(child.WaitForOutput("MARKER", before));
  child.Type("y");
  EXPECT_EQ(child.TakeReport(1), "y");
}

TEST(CursesTerminal, AHungUpTerminalEndsTheWaitInsteadOfSpinning) {
  PtyChild child([](int report) {
    (void)signal(SIGHUP, SIG_IGN);  // as under nohup
    ShowMarkerAndReadKeys(report);
  });
  ASSERT_EQ(child.TakeReport(1), "R");
  child.HangUp();
  const int status = child.WaitForExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_FAILURE) << status;
}

}  // namespace
}  // namespace km
