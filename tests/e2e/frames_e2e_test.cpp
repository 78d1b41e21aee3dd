// What the program sends the terminal, end to end: each frame in one write,
// keys typed ahead answered by one frame at the end, the same pictures under
// every kind of terminal and locale, and synchronized output only for a
// terminal that said it has it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/shell_job.h"
#include "e2e/harness/strace_run.h"
#include "e2e/harness/terminal_keys.h"
#include "support/key_script.h"
#include "support/main_menu_pictures.h"
#include "support/screen_picture.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;

// kmconfig itself: the process strace traces where it runs under strace.
pid_t Program(const PtyTerminal& terminal) {
  const pid_t traced = TracedProgram(terminal.Pid());
  return traced > 0 ? traced : terminal.Pid();
}

// The program's read() calls so far.
long long ReadsOf(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value) {
    if (name == "syscr:") return value;
  }
  return 0;
}

// Waits until the program waits for a key with all it wrote read.
::testing::AssertionResult WaitUntilIdle(PtyTerminal& terminal) {
  const auto idle = terminal.WaitFor([&] { return WaitsWithoutTimeLimit(Program(terminal)); },
                                     "the program waiting for a key");
  terminal.Pump(20ms);
  return idle;
}

// Sends a key, then waits until the program has read it and waits for the
// next: a typist slower than the screen.
::testing::AssertionResult TypeAndWait(PtyTerminal& terminal, Key key) {
  const long long reads = ReadsOf(Program(terminal));
  terminal.SendKeys(KeyBytes(key, KeyStyle::kXterm, terminal.ApplicationCursorKeys()));
  const auto read = terminal.WaitFor(
      [&] {
        const pid_t program = Program(terminal);
        return ReadsOf(program) > reads && WaitsWithoutTimeLimit(program);
      },
      "the key read and the program waiting for the next");
  terminal.Pump(20ms);
  return read;
}

// Starts kmconfig under strace, which logs each write() to the terminal (its
// standard output) as it is made, and waits for the menu.
std::filesystem::path WritesLog(const PtyTerminal& terminal) {
  return terminal.StandInFolder() / "writes.log";
}
::testing::AssertionResult StartCountingWrites(PtyTerminal& terminal) {
  terminal.WriteStandInKm();
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
  const auto started = terminal.Run(kStrace, {"-qq", "-e", "trace=write", "-e", "signal=none", "-o",
                                              WritesLog(terminal).string(), KMCONFIG_BINARY});
  if (!started) return started;
  return WaitForMainMenu(terminal);
}
// The writes to the terminal so far.
long long TerminalWrites(const PtyTerminal& terminal) {
  std::ifstream log(WritesLog(terminal));
  long long writes = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.starts_with("write(1,")) ++writes;
  }
  return writes;
}

// --- One write a frame ------------------------------------------------------

TEST(Frames, EachFrameGoesOutInOneWrite) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartCountingWrites(terminal));
  ASSERT_TRUE(WaitUntilIdle(terminal));
  EXPECT_LE(TerminalWrites(terminal), 2) << "the start's questions, then the first frame";

  struct Step {
    const char* keys;
    const char* what;
  };
  const Step steps[] = {
      {"c", "the menu to the sales categories"},
      {"<home>", "the cursor to the start of the field"},
      {"x", "a typed key echoed"},
      {"<f1>", "back to the menu"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const long long before = TerminalWrites(terminal);
    const size_t mark = terminal.Output().size();
    terminal.Type(step.keys);
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Output().size() > mark; }, step.what));
    ASSERT_TRUE(WaitUntilIdle(terminal));
    EXPECT_EQ(TerminalWrites(terminal) - before, 1);
    if (std::string(step.keys) == "x") {
      // In the field's colours, with the cursor already there: the key alone.
      EXPECT_EQ(terminal.Output().substr(mark), "x");
    }
  }
  EXPECT_TRUE(TextIs(terminal, testing::kMenuText));
}

// --- Keys typed ahead ---------------------------------------------------------

// Editing, moving and screens opened and left: every key the program has a
// use for, none that beeps, no Esc (which a typist follows with a pause).
constexpr const char* kTypedAhead =
    "c<home>Bolts<down><home>Nuts<ins>XY<ins><bs><down><home><c-end>Q<pgdn><up><home><right>z<f1>"
    "t<down><down><c-end>NET 30<ret><c-end>NET 60<f1>"
    "ph<home>ACME<down><home>12 MAIN ST<f1><f1>"
    "c<down><down><down><home>Tools<f1>";

TEST(Frames, KeysTypedAheadEndWhereTheSameKeysTypedOneByOneEnd) {
  PtyTerminal slow;
  PtyTerminal fast;
  slow.WriteFile("KM.CNF", FactoryDefaultFile());
  ASSERT_TRUE(StartKmconfig(slow));
  ASSERT_TRUE(StartCountingWrites(fast));
  ASSERT_TRUE(WaitUntilIdle(fast));

  for (const Key key : testing::ParseKeyScript(kTypedAhead)) ASSERT_TRUE(TypeAndWait(slow, key));
  EXPECT_EQ(slow.Bells(), 0) << "a key of the script is refused";
  const ScreenShot typed = TakeScreenShot(slow);

  const long long before = TerminalWrites(fast);
  fast.SendKeys(ScriptBytes(kTypedAhead, KeyStyle::kXterm, fast.ApplicationCursorKeys()));
  ASSERT_TRUE(WaitUntilShownAgain(fast, typed));
  ASSERT_TRUE(WaitUntilIdle(fast));
  EXPECT_EQ(fast.Bells(), 0);
  EXPECT_EQ(fast.CursorRow(), slow.CursorRow());
  EXPECT_EQ(fast.CursorCol(), slow.CursorCol());
  // One frame at the end; a burst that the terminal hands over in pieces
  // may show a screen on the way, far from a frame a key.
  EXPECT_LE(TerminalWrites(fast) - before, 3) << "the keys typed ahead were drawn one by one";

  std::string slow_file;
  std::string fast_file;
  ASSERT_TRUE(SaveAndReadFile(slow, &slow_file));
  ASSERT_TRUE(SaveAndReadFile(fast, &fast_file));
  EXPECT_EQ(fast_file, slow_file);
  EXPECT_NE(fast_file, FactoryDefaultFile()) << "the keys changed nothing";
}

// --- The same pictures everywhere ---------------------------------------

// Screens of every kind: the menu, settings screens with fields, the
// printed-output sub-menu and its screens, a notice, the erase questions.
const char* const kWalk[] = {
    "c",    "<home>x", "<ins>yz", "<down>", "<f1>", "n",      "<ret>",   "<f1>", "s",
    "y",    "<pgdn>",  "<f1>",    "<f1>",   "t",    "<down>", "<c-end>", "<f1>", "p",
    "g",    "c",       "<f1>",    "h",      "<f1>", "f",      "<f1>",    "e",    "a",
    "<f1>", "<f1>",    "e",       "c",      "c",    "n",
};

// How xterm-256color shows the walk's graphic characters in a locale that
// is not UTF-8, read back as code page 437: the frames' double lines as its
// single ones, the shade and the single line as themselves, from its line
// drawing set; the block, which that set lacks, and the triple bar, which
// no set has, as ASCII. Nothing: a character the walk was not known to show.
std::optional<std::uint8_t> WithoutUnicode(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  switch (byte) {
    case 0xCD: return 0xC4;  // ═ as ─
    case 0xBA: return 0xB3;  // ║ as │
    case 0xC9: return 0xDA;  // ╔ as ┌
    case 0xBB: return 0xBF;  // ╗ as ┐
    case 0xC8: return 0xC0;  // ╚ as └
    case 0xBC: return 0xD9;  // ╝ as ┘
    case 0xC4: return 0xC4;  // ─
    case 0xB1: return 0xB1;  // ▒
    case 0xDB: return '#';   // █
    case 0xF0: return '=';   // ≡
    default: return std::nullopt;
  }
}

struct Kind {
  const char* name;
  RunOptions options;
  BrightInk ink = BrightInk::kOwnColours;
  bool colours = true;           // colours that read back as DOS attributes
  bool without_unicode = false;  // a locale that is not UTF-8
};

Kind Under(const char* name, const char* term, BrightInk ink = BrightInk::kOwnColours,
           bool colours = true) {
  return {name, UnderTerm(term), ink, colours};
}

// Every screen of the walk shows the same picture, colours and cursor under
// each of `kinds` as under xterm-256color in UTF-8.
void ExpectTheWalkTheSameUnder(const std::vector<Kind>& kinds) {
  PtyTerminal reference;
  reference.WriteFile("KM.CNF", FactoryDefaultFile());
  ASSERT_TRUE(StartKmconfig(reference));
  std::vector<std::unique_ptr<PtyTerminal>> terminals;
  for (const Kind& kind : kinds) {
    terminals.push_back(std::make_unique<PtyTerminal>());
    terminals.back()->WriteFile("KM.CNF", FactoryDefaultFile());
    ASSERT_TRUE(StartKmconfig(*terminals.back(), kind.options)) << kind.name;
  }
  for (const char* step : kWalk) {
    SCOPED_TRACE(step);
    for (const Key key : testing::ParseKeyScript(step)) ASSERT_TRUE(TypeAndWait(reference, key));
    const EmulatedScreen expected = ReadScreen(reference);
    ASSERT_TRUE(expected.unreadable_text.empty() && expected.unreadable_colours.empty())
        << reference.ScreenDump();
    for (size_t k = 0; k < kinds.size(); ++k) {
      const Kind& kind = kinds[k];
      SCOPED_TRACE(kind.name);
      PtyTerminal& terminal = *terminals[k];
      for (const Key key : testing::ParseKeyScript(step)) ASSERT_TRUE(TypeAndWait(terminal, key));
      const EmulatedScreen shown = ReadScreen(terminal, kind.ink);
      ScreenImage wanted = expected.image;
      for (km::Cell& cell : wanted.cells) {
        if (!kind.without_unicode) continue;
        const std::optional<std::uint8_t> shown_as = WithoutUnicode(cell.character);
        ASSERT_TRUE(shown_as.has_value()) << "the walk shows " << int{cell.character};
        cell.character = *shown_as;
      }
      EXPECT_TRUE(shown.unreadable_text.empty()) << terminal.ScreenDump();
      EXPECT_EQ(testing::ScreenText(shown.image), testing::ScreenText(wanted));
      if (kind.colours) {
        EXPECT_TRUE(shown.unreadable_colours.empty()) << shown.unreadable_colours.size();
        EXPECT_EQ(testing::ScreenColours(shown.image), testing::ScreenColours(wanted));
      }
      EXPECT_EQ(terminal.CursorRow(), reference.CursorRow());
      EXPECT_EQ(terminal.CursorCol(), reference.CursorCol());
      EXPECT_EQ(terminal.CursorVisible(), reference.CursorVisible());
      EXPECT_EQ(terminal.Bells(), reference.Bells());
    }
  }
}

// With and without rep, in 8 colours and 256, without colours, in a locale
// that is not UTF-8, drawn as synchronized updates.
TEST(Frames, EveryScreenShowsTheSamePictureUnderEachKindOfTerminal) {
  std::vector<Kind> kinds = {
      Under("xterm (8 colours, rep)", "xterm", BrightInk::kBold),
      Under("linux (8 colours, no rep)", "linux", BrightInk::kBold),
      Under("screen (no rep)", "screen", BrightInk::kBold),
      Under("tmux-256color (no rep)", "tmux-256color"),
      Under("vt100 (no colours, no rep)", "vt100", BrightInk::kOwnColours, false),
      Under("xterm-256color in the C locale", "xterm-256color"),
      Under("xterm-256color with synchronized output", "xterm-256color"),
  };
  kinds[5].options.env["LC_ALL"] = "C";
  kinds[5].without_unicode = true;
  kinds[6].options.answers.synchronized_output = 2;
  ExpectTheWalkTheSameUnder(kinds);
}

// The PC's colours by value, and the terminal's own 16, against the nearest
// of the 256 that xterm-256color gets by default.
TEST(Frames, EveryScreenShowsTheSamePictureWhicheverWayTheColoursAreSent) {
  std::vector<Kind> kinds = {
      Under("xterm-256color, COLORTERM=truecolor (the PC's colours by value)", "xterm-256color"),
      Under("xterm-256color, KM_COLOURS=terminal (its own 16)", "xterm-256color"),
  };
  kinds[0].options.env["COLORTERM"] = "truecolor";
  kinds[1].options.env["KM_COLOURS"] = "terminal";
  ExpectTheWalkTheSameUnder(kinds);
}

// --- Synchronized output ------------------------------------------------

size_t Count(const std::string& text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Frames are drawn as one update (mode 2026) only for a terminal that
// answered DECRQM with the mode set or reset; never for one that does not
// know it or did not answer, nor where nothing was asked.
TEST(Frames, SynchronizedOutputOnlyForATerminalThatSaidItHasIt) {
  struct Case {
    const char* name;
    const char* term;
    std::optional<int> answer;  // nothing: libvterm's own, "not known"
    bool synchronized;
  };
  const Case cases[] = {
      {"set", "xterm-256color", 1, true},
      {"reset", "xterm-256color", 2, true},
      {"not known", "xterm-256color", std::nullopt, false},
      {"set for good, which no frame can switch", "xterm-256color", 3, false},
      {"no answer", "xterm-256color", kNoAnswer, false},
      {"never asked", "linux", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal;
    RunOptions options = UnderTerm(c.term);
    options.answers.synchronized_output = c.answer;
    ASSERT_TRUE(StartKmconfig(terminal, options));
    terminal.Type("c");
    ASSERT_TRUE(WaitForCursor(terminal, 8, 65));
    terminal.Type("<f1>");
    ASSERT_TRUE(WaitForMainMenu(terminal));
    std::string file;
    ASSERT_TRUE(SaveAndReadFile(terminal, &file));
    const std::string& output = terminal.Output();
    const size_t begun = Count(output, "\033[?2026h");
    if (c.synchronized) {
      EXPECT_GE(begun, 3u) << "the first frame, the categories, the menu";
      // Each update ends before the next begins, and the last one ends too.
      size_t at = output.find("\033[?2026h");
      while (at != std::string::npos) {
        const size_t end = output.find("\033[?2026l", at);
        ASSERT_NE(end, std::string::npos);
        at = output.find("\033[?2026h", at + 1);
        EXPECT_TRUE(at == std::string::npos || end < at);
      }
    } else {
      EXPECT_EQ(begun, 0u);
      EXPECT_EQ(output.find("\033[?2026l"), std::string::npos);
    }
    EXPECT_EQ(SettingsLeftOn(output), std::vector<std::string>{});
    EXPECT_TRUE(
        TextIs(terminal, testing::WithRows(testing::kMenuText, testing::kSavingNoticeTextRows)));
  }
}

}  // namespace
}  // namespace km::e2e
