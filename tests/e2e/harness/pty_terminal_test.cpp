// The pty harness itself, driven by small shell commands, so that a failing
// kmconfig case can be trusted to be kmconfig's fault.

#include "e2e/harness/pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness/shell_job.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;

// Runs one shell command line on a fresh pty and waits for its end.
ExitStatus RunShell(PtyTerminal& terminal, const std::string& command,
                    const RunOptions& options = {}) {
  // Both checks only record a failure, so a shell that does not start or end still gives the
  // caller a status: the default ExitStatus. What follows in the test then runs against that
  // default and may fail as well, which makes the first failure the one to read.
  EXPECT_TRUE(terminal.Run("/bin/sh", {"-c", command}, options));
  const auto status = terminal.WaitForExit();
  EXPECT_TRUE(status.has_value()) << terminal.ScreenDump();
  return status.value_or(ExitStatus{});
}

// Each cell of row 1 carries its own attributes: bold X in column 1, blinking Y in 2, reversed Z
// in 3, palette-coloured A in 4, direct-coloured B in 5 and a box corner in 6. The doubled
// backslashes leave the octal escapes for the shell's printf to turn into bytes, and the last
// sequence parks the cursor at row 3, column 7.
TEST(PtyTerminal, ReadsTextColoursAttributesAndCursorBack) {
  PtyTerminal terminal;
  const ExitStatus status =
      RunShell(terminal,
               "printf '\\033[1;31mX\\033[0m\\033[5;44;93mY\\033[0m\\033[7mZ\\033[0m'"
               "; printf '\\033[38;5;12;48;5;7mA\\033[38;2;255;255;255;48;2;255;0;0mB\\033[0m'"
               "; printf '\\342\\225\\224\\033[3;7H'");
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);

  const Cell x = terminal.CellAt(1, 1);
  EXPECT_EQ(x.text, "X");
  EXPECT_EQ(x.foreground, 1);
  EXPECT_EQ(x.background, kDefaultColour);
  EXPECT_TRUE(x.bold);
  // Bold over one of the eight base colours is shown as its bright twin, 1 + 8 = 9, while the
  // stored foreground stays 1. A test must choose which of the two it means.
  EXPECT_EQ(x.ShownForeground(), 9);
  const Cell y = terminal.CellAt(1, 2);
  // SGR 90 to 97 stand for palette entries 8 to 15, so 93 comes back as 11; 40 to 47 stand for
  // backgrounds 0 to 7, so 44 comes back as 4.
  EXPECT_EQ(y.foreground, 11);
  EXPECT_EQ(y.background, 4);
  EXPECT_TRUE(y.blink);
  // The ESC[0m between X and Y has to end bold; if it leaked, Y would still have it here.
  EXPECT_FALSE(y.bold);
  EXPECT_TRUE(terminal.CellAt(1, 3).reverse);
  EXPECT_FALSE(terminal.CellAt(1, 1).reverse);
  // 256-colour indexes come back as palette indexes, RGB requests as their
  // values.
  EXPECT_TRUE(terminal.ColoursAt(1, 4, 1, 12, 7));
  const Cell b = terminal.CellAt(1, 5);
  EXPECT_EQ(b.foreground, kDirectColour);
  EXPECT_EQ(b.foreground_rgb, (Rgb{255, 255, 255}));
  EXPECT_EQ(b.background, kDirectColour);
  EXPECT_EQ(b.background_rgb, (Rgb{255, 0, 0}));
  // Palette entries 15 and 196 are xterm's white and pure red, the same shades as B. A colour
  // requested as RGB must still not match an index, or a program that uses the wrong kind of
  // colour would go unnoticed.
  EXPECT_FALSE(terminal.ColoursAt(1, 5, 1, 15, 196));
  // The octal bytes 342 225 224 are the UTF-8 form of U+2554, so three bytes must end up in one
  // cell and move the cursor by one.
  EXPECT_EQ(terminal.CellAt(1, 6).text, "\u2554");
  EXPECT_EQ(terminal.TextAt(1, 1, 6), "XYZAB\u2554");
  // A cell that was never written reads as a blank, not as an empty string.
  EXPECT_EQ(terminal.CellAt(1, 7).text, " ");
  EXPECT_EQ(terminal.CursorRow(), 3);
  EXPECT_EQ(terminal.CursorCol(), 7);
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_FALSE(terminal.AltScreenEverEntered());
  // The two cells from column 1 on take in Y, whose colours are 11 on 4. One cell that differs
  // must fail the whole run.
  EXPECT_FALSE(terminal.ColoursAt(1, 1, 2, 1, kDefaultColour));  // Y is not red
}

// The h that ends the 1049 sequence is followed by the text "alt", which goes to the alternate
// screen alone. One bell rings before the switch and two after it, so a count of 3 shows that
// bells add up across both screens.
TEST(PtyTerminal, SeesCursorVisibilityAlternateScreenAndBells) {
  PtyTerminal terminal;
  RunShell(terminal, "printf 'main\\a\\033[?25l\\033[?1049halt\\a\\a\\033[?1049l'");
  EXPECT_FALSE(terminal.CursorVisible());
  EXPECT_TRUE(terminal.AltScreenEverEntered());
  EXPECT_FALSE(terminal.InAltScreen());
  EXPECT_EQ(terminal.TextAt(1, 1, 4), "main");  // what the alternate screen covered
  EXPECT_EQ(terminal.Bells(), 3);
  // Output keeps the raw bytes, so a sequence can still be found there after the screen has lost
  // its effect.
  EXPECT_NE(terminal.Output().find("\033[?1049h"), std::string::npos);
}

TEST(PtyTerminal, TellsAnExitCodeFromASignal) {
  PtyTerminal exits;
  const ExitStatus code = RunShell(exits, "exit 3");
  EXPECT_TRUE(code.exited);
  EXPECT_EQ(code.code, 3);
  EXPECT_EQ(Describe(code), "exit 3");

  PtyTerminal killed;
  // With exec, sleep takes over the shell's process, so the process waited for is the one that
  // dies by the signal. Waiting for "ready" makes sure the shell has begun its command before the
  // signal goes out.
  ASSERT_TRUE(killed.Run("/bin/sh", {"-c", "printf ready; exec sleep 30"}));
  ASSERT_TRUE(killed.WaitForText(1, 1, "ready"));
  killed.Signal(SIGTERM);
  const auto status = killed.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGTERM);
}

// The keys of a key script arrive as bytes, each terminal's own; the arrows
// follow the cursor mode the program set, and an Esc with keys behind it
// comes alone.
TEST(PtyTerminal, SendsKeysAsTheTerminalWould) {
  struct Case {
    const char* mode;  // what the program writes first
    const char* script;
    KeyStyle style;
    const char* bytes;  // what it must then read, as od prints it
  };
  // Cursor mode 1 turns the prefix 1b 5b into 1b 4f, as the first two rows show for the up arrow.
  // In the third row the mode is set together with 1049 in one sequence and must outlast the
  // return from the alternate screen; in the fourth it is switched off again, so End is back to 1b
  // 5b 46.
  const Case cases[] = {
      {"", "<up>", KeyStyle::kXterm, " 1b 5b 41"},
      {"\\033[?1h\\033=", "<up>", KeyStyle::kXterm, " 1b 4f 41"},
      {"\\033[?1;1049h\\033[?1049l", "<home>", KeyStyle::kXterm, " 1b 4f 48"},
      {"\\033[?1h\\033[?1l", "<end>", KeyStyle::kXterm, " 1b 5b 46"},
      {"", "<f1>", KeyStyle::kXterm, " 1b 4f 50"},
      {"", "<f1>", KeyStyle::kLinuxConsole, " 1b 5b 5b 41"},
      {"", "<f10>", KeyStyle::kLinuxConsole, " 1b 5b 32 31 7e"},
      {"", "<c-left>", KeyStyle::kXterm, " 1b 5b 31 3b 35 44"},
      {"", "<c-c><c-q>", KeyStyle::kXterm, " 03 11"},
      {"", "<a-q><bs><ret><tab>", KeyStyle::kXterm, " 1b 71 7f 0d 09"},
      {"", "Caf<x82><lt>", KeyStyle::kXterm, " 43 61 66 c3 a9 3c"},
      {"", "<esc>q", KeyStyle::kXterm, " 1b 71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PtyTerminal terminal;
    RunOptions options;
    options.keys = c.style;
    // head needs the exact number of bytes: too many and it would block, too few and keys would be
    // lost from the comparison. An arrow takes three bytes in either cursor mode (1b 5b 41 or 1b
    // 4f 41), so one length serves both.
    const int length = static_cast<int>(ScriptBytes(c.script, c.style, true).size());
    // Raw mode is on before "go" is printed, so no key typed after that is echoed or translated;
    // otherwise Enter's 0d would arrive as 0a and Ctrl-C as a signal. Raw mode also stops output
    // processing, which is why the script prints its own carriage return.
    ASSERT_TRUE(terminal.Run(
        "/bin/sh",
        {"-c", std::string("stty raw -echo; printf '") + c.mode + "go'; v=$(head -c " +
                   std::to_string(length) + " | od -An -tx1); printf '\\r\\n[%s]' \"$v\""},
        options));
    ASSERT_TRUE(terminal.WaitForText(1, 1, "go"));
    const auto before = std::chrono::steady_clock::now();
    terminal.Type(c.script);
    // Without a pause, Esc and q would be the bytes 1b 71, which are also what <a-q> sends. The
    // bytes alone cannot tell the two apart, so the time that Type took is checked too.
    if (std::string_view(c.script).starts_with("<esc>")) {
      EXPECT_GE(std::chrono::steady_clock::now() - before, kEscPause) << "no pause behind Esc";
    }
    EXPECT_TRUE(terminal.WaitForText(2, 1, std::string("[") + c.bytes + "]"));
  }
  // Each key in its style, and a key no terminal sends refused.
  EXPECT_EQ(ScriptBytes("<home><c-end>", KeyStyle::kRxvt), "\033[7~\033[8^");
  // The same two keys as above in another style; only the bytes behind the ESC [ prefix differ.
  EXPECT_EQ(ScriptBytes("<home><c-end>", KeyStyle::kMultiplexer), "\033[1~\033[1;5F");
  EXPECT_EQ(ScriptBytes("<f5>", KeyStyle::kLinuxConsole), "\033[[E");
  EXPECT_THROW(ScriptBytes("<s54>"), testing::KeyScriptError);
  EXPECT_THROW(ScriptBytes("<c-h>"), testing::KeyScriptError);
}

// The first shell saves its modes with stty -g, switches to raw and puts them back, so the modes
// after the run must equal those from before it. ICANON, ECHO and IXON are checked first because
// the comparison proves little if the pty did not start in its ordinary cooked state.
TEST(PtyTerminal, KeepsThePtyModesFromBeforeAndAfterTheRun) {
  PtyTerminal restores;
  RunShell(restores, "s=$(stty -g); stty raw -echo -ixon; stty \"$s\"");
  EXPECT_TRUE(restores.StartModes().c_lflag & ICANON);
  EXPECT_TRUE(restores.StartModes().c_lflag & ECHO);
  EXPECT_TRUE(restores.StartModes().c_iflag & IXON);
  ASSERT_TRUE(restores.CurrentModes().has_value());
  EXPECT_TRUE(SameModes(*restores.CurrentModes(), restores.StartModes()))
      << DescribeModes(*restores.CurrentModes());

  PtyTerminal leaves_raw;
  // The opposite case: the shell ends in raw mode, and the modes must still be readable after its
  // exit and differ from the start. A SameModes that agreed with everything would pass the first
  // half but not this one.
  RunShell(leaves_raw, "stty raw -echo");
  ASSERT_TRUE(leaves_raw.CurrentModes().has_value());
  EXPECT_FALSE(SameModes(*leaves_raw.CurrentModes(), leaves_raw.StartModes()));
  EXPECT_FALSE(leaves_raw.CurrentModes()->c_lflag & ICANON);
}

TEST(PtyTerminal, RunsInItsOwnFolderWithTheGivenEnvironmentAndSize) {
  PtyTerminal terminal;
  // The command below calls hello by its bare name, so its output appears only if the script is
  // executable and its folder is on the PATH of the run.
  terminal.WriteScript("hello", "echo \"hello from the stand-in folder\"\n", /*on_path=*/true);
  RunOptions options;
  options.term = "linux";
  options.rows = 30;
  options.cols = 100;
  options.env["EXTRA"] = "given";
  // The shell writes what it sees to files, which come back whole, whereas a long path on the
  // screen would be split at the last column. stty size asks the pty itself, rows first, so "30
  // 100" shows that the size reached the kernel and not just the emulator.
  RunShell(
      terminal,
      "pwd -P > where; "
      "printf '%s %s %s %s' \"$TERM\" \"$EXTRA\" \"$(stty size)\" \"$DBUS_SYSTEM_BUS_ADDRESS\" "
      "> env; "
      "grep -E '^Cap(Eff|Prm|Bnd)' /proc/self/status > caps; hello",
      options);
  std::string where, env, caps;
  ASSERT_TRUE(terminal.ReadFile("where", &where));
  // pwd -P resolves symbolic links, so this holds only while Folder() is itself a resolved path.
  EXPECT_EQ(where, terminal.Folder().string() + "\n");
  ASSERT_TRUE(terminal.ReadFile("env", &env));
  // No run can reach the machine's system bus unless a test says where.
  EXPECT_EQ(env, "linux given 30 100 unix:path=/nonexistent");
  EXPECT_EQ(terminal.Rows(), 30);
  EXPECT_EQ(terminal.Cols(), 100);
  EXPECT_TRUE(terminal.WaitForScreenText("hello from the stand-in folder"));
  // Under setpriv the program holds no right to set the clock; as root the
  // right is gone from the bounding set too, so nothing can regain it.
  ASSERT_TRUE(terminal.ReadFile("caps", &caps));
  // Reads the hexadecimal mask behind a name such as "CapEff:"; stoull skips the tab in between. A
  // missing line yields all ones, so the bit tests below fail as well instead of passing on a
  // value that was never read.
  const auto capability_set = [&](const std::string& name) {
    const size_t at = caps.find(name + ":");
    EXPECT_NE(at, std::string::npos) << caps;
    return at == std::string::npos ? ~0ULL
                                   : std::stoull(caps.substr(at + name.size() + 1), nullptr, 16);
  };
  constexpr unsigned long long kSysTime = 1ULL << 25;  // CAP_SYS_TIME
  EXPECT_EQ(capability_set("CapEff") & kSysTime, 0u) << caps;
  EXPECT_EQ(capability_set("CapPrm") & kSysTime, 0u) << caps;
  // Taking a capability out of the bounding set itself needs a privilege that an ordinary user
  // lacks, so without root the bit may rightly still be there.
  if (geteuid() == 0) {
    EXPECT_EQ(capability_set("CapBnd") & kSysTime, 0u) << caps;
  }
  EXPECT_FALSE(terminal.FileExists("missing"));
}

TEST(PtyTerminal, ResizesAndHangsUpAsAWindowDoes) {
  PtyTerminal terminal;
  // read holds the shell back until Enter arrives, so stty size cannot run before the resize.
  ASSERT_TRUE(terminal.Run("/bin/sh", {"-c", "printf ready; read line; stty size; exec sleep 30"}));
  ASSERT_TRUE(terminal.WaitForText(1, 1, "ready"));
  terminal.Resize(30, 100);
  terminal.Type("<ret>");
  // The echo of Enter moves the cursor from row 1, behind "ready", to row 2, where the size is
  // then printed.
  EXPECT_TRUE(terminal.WaitForText(2, 1, "30 100"));
  EXPECT_EQ(terminal.Rows(), 30);
  // The emulated screen must have grown with the pty: row 30 exists, and its blank cells count
  // towards the full width of 100.
  EXPECT_EQ(terminal.RowText(30).size(), 100u);

  // By now sleep has the shell's process and leaves SIGHUP at its default action, so a hang-up has
  // to show as death by that signal and not as an exit code.
  terminal.HangUp();
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, SIGHUP) << Describe(*status);
}

TEST(PtyTerminal, StandInKmRecordsItsStart) {
  PtyTerminal terminal;
  terminal.WriteStandInKm(4);
  EXPECT_EQ(terminal.StandInRecord(), "");
  const ExitStatus status = RunShell(terminal, "exec ./KM one two");
  EXPECT_EQ(status.code, 4);
  EXPECT_EQ(terminal.StandInValue("started"), "yes");
  EXPECT_EQ(terminal.StandInValue("pid"), std::to_string(terminal.Pid()));
  EXPECT_EQ(terminal.StandInValue("cwd"), terminal.Folder().string());
  EXPECT_EQ(terminal.StandInValue("argc"), "2");
  // Two arguments were passed, and the lookup gives the first.
  EXPECT_EQ(terminal.StandInValue("arg"), "one");
  EXPECT_EQ(terminal.StandInValue("modes"), DescribeModes(terminal.StartModes()));
  EXPECT_EQ(terminal.StandInValue("cnf"), "missing");
  // A key that was never recorded gives nullopt, so a test can tell it from a key recorded with an
  // empty value.
  EXPECT_EQ(terminal.StandInValue("nothing"), std::nullopt);
}

TEST(PtyTerminal, FailedWaitsShowTheScreen) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.Run("/bin/sh", {"-c", "printf 'on screen'; exec sleep 30"}));
  ASSERT_TRUE(terminal.WaitForText(1, 1, "on screen"));
  // This wait is meant to run out, so a short limit keeps the test quick.
  const auto timed_out = terminal.WaitForText(2, 1, "never", 100ms);
  EXPECT_FALSE(timed_out);
  // The message carries the screen dump, in which each row stands behind its number and a bar.
  EXPECT_NE(std::string(timed_out.message()).find(" 1|on screen "), std::string::npos);
  EXPECT_EQ(terminal.WaitForExit(50ms), std::nullopt);

  PtyTerminal ended;
  ASSERT_TRUE(ended.Run("/bin/sh", {"-c", "printf bye"}));
  // No limit is given here: the shell has printed "bye" and gone, and the message must name its
  // end and status, not merely the missing text.
  const auto never = ended.WaitForText(5, 5, "never");
  EXPECT_FALSE(never);
  EXPECT_NE(std::string(never.message()).find("ended (exit 0)"), std::string::npos);
}

TEST(PtyTerminal, CleansUpItsFoldersAndProgram) {
  std::filesystem::path folder;
  pid_t pid = 0;
  {
    // The inner scope destroys the terminal while sleep still has most of its 30 seconds to go, so
    // the destructor has to end the program itself. Folder and pid are copied out beforehand to be
    // checked afterwards.
    PtyTerminal terminal;
    folder = terminal.Folder();
    terminal.WriteFile("data", "x");
    ASSERT_TRUE(terminal.Run("/bin/sh", {"-c", "printf up; exec sleep 30"}));
    ASSERT_TRUE(terminal.WaitForText(1, 1, "up"));
    pid = terminal.Pid();
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
  // Signal 0 sends nothing and only asks whether the process exists. A killed child that nobody
  // waited for would still be found as a zombie, so this proves that it was reaped too.
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(PtyTerminal, RunsWithoutATerminal) {
  // Lends only its folder; no program is run on this terminal.
  PtyTerminal folders;
  // Two things are tested: test -t 0 looks at standard input alone, while opening /dev/tty fails
  // only if the process has no controlling terminal at all. Output and errors come back apart, so
  // "oops" must not turn up in out.
  const PipedResult result =
      RunWithoutTerminal("/bin/sh",
                         {"-c",
                          "test -t 0 || echo no-tty; (: </dev/tty) 2>/dev/null || "
                          "echo no-controlling-tty; echo \"$DBUS_SYSTEM_BUS_ADDRESS\"; "
                          "echo oops >&2; exit 3"},
                         folders.Folder());
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.status.code, 3);
  EXPECT_EQ(result.out, "no-tty\nno-controlling-tty\nunix:path=/nonexistent\n");
  EXPECT_EQ(result.err, "oops\n");
}

// The program's questions (the cursor style by DECRQSS, then DA1) get the
// answers the case chose, as one terminal or another gives them.
TEST(PtyTerminal, AnswersTheQuestionsAsTheCaseChooses) {
  struct Case {
    const char* name;
    TerminalAnswers answers;
    std::string expected;
    // The questions, as printf prints them: the cursor's style and DA1
    // unless the case asks for synchronized output too.
    const char* questions = "\\033P$q q\\033\\\\\\033[c";
  };
  constexpr const char* kWithMode = "\\033[?2026$p\\033[c";
  TerminalAnswers mode_set;
  // In the reply to a mode question, 2 says that the mode is known and currently reset; 0, as in
  // the case that leaves it at the default, says that it is not recognized.
  mode_set.synchronized_output = 2;
  TerminalAnswers mode_silent;
  mode_silent.synchronized_output = kNoAnswer;
  TerminalAnswers style_reported;
  style_reported.cursor_style = 4;
  TerminalAnswers silent;
  silent.device_attributes = false;
  TerminalAnswers xterm_like;
  xterm_like.cursor_style = 2;
  xterm_like.device_attributes_reply = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
  TerminalAnswers late = style_reported;
  // The delay has to stay below the half second for which cat waits; a later answer would come
  // after cat has ended and be missing from the file.
  late.delay = 300ms;
  // The answer to the style question is ESC P 1 $ r, the setting and ESC \, so style 4 reads as "4
  // q" between them. A case that chooses no style expects no answer to that question, only the one
  // to DA1.
  const Case cases[] = {
      {"by default DA1 alone", {}, "\033[?1;2c"},
      {"the style the case chose, then DA1", style_reported, "\033P1$r4 q\033\\\033[?1;2c"},
      {"nothing at all", silent, ""},
      {"DA1 with the case's bytes", xterm_like,
       "\033P1$r2 q\033\\\033[?64;1;2;6;9;15;16;17;18;21;22;28c"},
      {"late", late, "\033P1$r4 q\033\\\033[?1;2c"},
      {"a mode libvterm does not know", {}, "\033[?2026;0$y\033[?1;2c", kWithMode},
      {"the mode's state the case chose", mode_set, "\033[?2026;2$y\033[?1;2c", kWithMode},
      {"no answer for the mode", mode_silent, "\033[?1;2c", kWithMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal terminal;
    RunOptions options;
    options.answers = c.answers;
    // cat ends once nothing has come for half a second.
    const ExitStatus status = RunShell(
        terminal,
        std::string("stty raw -echo min 0 time 5; printf '") + c.questions + "'; cat > answers",
        options);
    EXPECT_EQ(status.code, 0);
    std::string answers;
    ASSERT_TRUE(terminal.ReadFile("answers", &answers));
    EXPECT_EQ(answers, c.expected);
  }
}

// Private modes saved and restored by number (as mode 1036 is) are back
// once restored; the cursor style must end as the terminal's own.
TEST(SettingsLeftOn, KnowsSavedAndRestoredModesAndTheTerminalsOwnCursorStyle) {
  // The stream saved mode 1036 before setting it, so what was saved is the terminal's own state.
  // Switching the mode on without a restore leaves it on.
  EXPECT_EQ(SettingsLeftOn("\033[?1036s\033[?1036h"),
            std::vector<std::string>{"ESC[?1036h (meta sends escape)"});
  EXPECT_EQ(SettingsLeftOn("\033[?1036s\033[?1036h\033[?1036r"), std::vector<std::string>{});
  // Here the mode was already on when it was saved, so the restore undoes only the later
  // switch-off and the mode still counts as left on.
  EXPECT_EQ(SettingsLeftOn("\033[?1036h\033[?1036s\033[?1036l\033[?1036r"),
            std::vector<std::string>{"ESC[?1036h (meta sends escape)"});
  EXPECT_EQ(SettingsLeftOn("\033[?1036r"), std::vector<std::string>{}) << "nothing saved";
  EXPECT_EQ(SettingsLeftOn("\033[1 q\033[0 q"), std::vector<std::string>{});
  // The second argument is the style the terminal had of its own. With 2 as that style, a final 0
  // is a difference, though the same bytes pass in the check above, where no style is given.
  EXPECT_EQ(SettingsLeftOn("\033[1 q\033[0 q", 2),
            std::vector<std::string>{"ESC[0 q (cursor style)"});
  EXPECT_EQ(SettingsLeftOn("\033[1 q\033[2 q", 2), std::vector<std::string>{});
  EXPECT_EQ(SettingsLeftOn("", 2), std::vector<std::string>{}) << "no style sent, none changed";
}

}  // namespace
}  // namespace km::e2e
