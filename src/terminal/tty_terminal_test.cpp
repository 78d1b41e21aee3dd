#include "terminal/tty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/harness/pty_terminal.h"

namespace km {
namespace {

using e2e::ExitStatus;
using e2e::PtyTerminal;
using e2e::RunOptions;

// The pty of these cases: 80 x 25, TERM=xterm-256color and a UTF-8 locale,
// a terminal that answers none of the program's questions, so that the keys
// a case types are all that the program reads.
RunOptions SilentTerminal() {
  RunOptions options;
  options.answers.device_attributes = false;
  return options;
}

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
  TtyTerminal terminal;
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

bool Raw(const std::optional<termios>& modes) {
  return modes && (modes->c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
         (modes->c_iflag & IXON) == 0;
}
bool Cooked(const std::optional<termios>& modes) {
  return modes && (modes->c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG);
}

size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(TtyTerminal, DrawsOnTheNormalScreenReadsRawKeysAndLeavesTheScreenAsItIs) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(
      [](int report) {
        TtyTerminal terminal;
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
      },
      SilentTerminal()));
  ASSERT_EQ(child.TakeReport(1), "R");
  EXPECT_TRUE(Raw(child.CurrentModes()));

  // Ctrl-Left as xterm sends it, Ctrl-S and Ctrl-C (keys, not flow control or
  // a signal), F1 as the Linux console sends it, Ins, a typed é, Backspace
  // and a lone Esc.
  child.SendKeys("\x1b[1;5D\x13\x03\x1b[[A\x1b[2~\xC3\xA9\x7f\x1b");
  const std::string expected_keys = std::string("\x00\x73", 2) + "\x13\x1f" + "\x03\x2e" +
                                    std::string("\x00\x3b", 2) + std::string("\x00\x52", 2) +
                                    std::string("\x82\x00", 2) + "\x08\x0e" + "\x1b\x01";
  EXPECT_EQ(child.TakeReport(expected_keys.size()), expected_keys);
  EXPECT_EQ(child.TakeReport(1), "E");
  const std::optional<ExitStatus> end = child.WaitForExit();
  ASSERT_TRUE(end) << "still running";
  EXPECT_TRUE(end->exited && end->code == 0) << Describe(*end);
  EXPECT_TRUE(Cooked(child.CurrentModes()));

  const std::string& bytes = child.Output();
  const size_t drawn = bytes.find("KMCONFIG \u2554\u2550\u2557");
  ASSERT_NE(drawn, std::string::npos) << "the page was not drawn in Unicode";
  // Whatever the start sends, the page is drawn on the normal screen,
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

TEST(TtyTerminal, ResumeAfterReleaseTakesTheTerminalAgainAndDrawsTheScreenAnew) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(
      [](int report) {
        TtyTerminal terminal;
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
      },
      SilentTerminal()));
  ASSERT_EQ(child.TakeReport(1), "L");
  EXPECT_TRUE(Cooked(child.CurrentModes()));
  const size_t released = child.Output().size();
  child.SendKeys("\n");
  ASSERT_EQ(child.TakeReport(1), "R");
  EXPECT_TRUE(child.WaitForOutput("MARKER", released));
  EXPECT_TRUE(Raw(child.CurrentModes()));
  child.SendKeys("OA");  // Up in the keypad mode the terminal is put in again
  EXPECT_EQ(child.TakeReport(1), "H");
  EXPECT_NE(child.Output().find("[?1h", released), std::string::npos);
}

TEST(TtyTerminal, SigtermGivesTheTerminalBackAndEndsTheProgramWithIt) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(ShowMarkerAndReadKeys, SilentTerminal()));
  ASSERT_EQ(child.TakeReport(1), "R");
  const size_t before = child.Output().size();
  child.SignalForeground(SIGTERM);
  const std::optional<ExitStatus> end = child.WaitForExit();
  ASSERT_TRUE(end) << "still running";
  EXPECT_EQ(end->signal, SIGTERM) << Describe(*end);
  EXPECT_TRUE(Cooked(child.CurrentModes()));
  EXPECT_TRUE(child.WaitForOutput("\x1b[?25h", before)) << "the cursor stayed hidden";
}

TEST(TtyTerminal, StopGivesTheTerminalBackAndContinueDrawsTheScreenAgain) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(ShowMarkerAndReadKeys, SilentTerminal(), /*own_job=*/true));
  ASSERT_EQ(child.TakeReport(1), "R");
  child.SignalForeground(SIGTSTP);
  ASSERT_EQ(child.TakeReport(1), "S");
  EXPECT_TRUE(Cooked(child.CurrentModes()));

  const size_t before = child.Output().size();
  child.SignalForeground(SIGCONT);
  EXPECT_TRUE(child.WaitForOutput("MARKER", before));
  EXPECT_TRUE(Raw(child.CurrentModes()));
  child.SendKeys("k");
  EXPECT_EQ(child.TakeReport(1), "k");

  // A stop the program cannot catch, during which the shell changes the
  // modes: continuing sets them again and draws the screen anew.
  child.SignalForeground(SIGSTOP);
  ASSERT_EQ(child.TakeReport(1), "S");
  termios shell_modes = child.CurrentModes().value();
  shell_modes.c_lflag |= ICANON | ECHO | ISIG;
  child.SetModes(shell_modes);
  const size_t stopped = child.Output().size();
  child.SignalForeground(SIGCONT);
  EXPECT_TRUE(child.WaitForOutput("MARKER", stopped));
  EXPECT_TRUE(Raw(child.CurrentModes()));
}

TEST(TtyTerminal, TooSmallAWindowShowsANoticeUntilItGrows) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(ShowMarkerAndReadKeys, SilentTerminal()));
  ASSERT_EQ(child.TakeReport(1), "R");
  child.Resize(kScreenRows - 1, kScreenColumns);
  EXPECT_TRUE(child.WaitForOutput("please enlarge the window"));
  const size_t small = child.Output().size();
  child.SendKeys("x");  // refused with the bell while the page cannot be seen
  EXPECT_TRUE(child.WaitForOutput("\a", small));

  const size_t before = child.Output().size();
  child.Resize(kScreenRows, kScreenColumns);
  EXPECT_TRUE(child.WaitForOutput("MARKER", before));
  child.SendKeys("y");
  EXPECT_EQ(child.TakeReport(1), "y");
}

TEST(TtyTerminal, AHungUpTerminalEndsTheWaitInsteadOfSpinning) {
  PtyTerminal child;
  ASSERT_TRUE(child.RunFunction(
      [](int report) {
        (void)signal(SIGHUP, SIG_IGN);  // as under nohup
        ShowMarkerAndReadKeys(report);
      },
      SilentTerminal()));
  ASSERT_EQ(child.TakeReport(1), "R");
  child.HangUp();
  const std::optional<ExitStatus> end = child.WaitForExit();
  ASSERT_TRUE(end) << "still running";
  EXPECT_TRUE(end->exited && end->code == EXIT_FAILURE) << Describe(*end);
}

}  // namespace
}  // namespace km
