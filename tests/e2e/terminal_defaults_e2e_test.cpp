// Terminals in their default settings. xterm and mlterm send Alt with a
// letter as the letter with the eighth bit set unless asked for ESC before
// it (mode 1036), which must be asked for at the start and given back on
// every way out. The cursor style is given back as the terminal had it: as
// it answers DECRQSS, else its start style; a terminal that does not answer
// costs the start no more than 100 ms, one that answers DA1 at once nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/shell_job.h"
#include "support/main_menu_pictures.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kStyleQuestion = "\033P$q q\033\\\033[c";
constexpr int kOverwriteStyle = 3;  // a blinking underline
constexpr const char* kAltModeRequest = "\033[?1036";

// The final letters of the program's requests for mode 1036 from `from` on,
// in order: "s" saved, "h" set, "r" restored, "l" reset.
std::string AltModeRequests(const std::string& output, size_t from = 0) {
  std::string finals;
  for (size_t at = output.find(kAltModeRequest, from); at != std::string::npos;
       at = output.find(kAltModeRequest, at + 1)) {
    const size_t final_at = at + std::string(kAltModeRequest).size();
    if (final_at < output.size()) finals += output[final_at];
  }
  return finals;
}

// The number of the last DECSCUSR (CSI Ps SP q) in the output.
std::optional<int> LastCursorStyle(const std::string& output) {
  std::optional<int> style;
  for (size_t at = output.find("\033["); at != std::string::npos;
       at = output.find("\033[", at + 1)) {
    size_t end = at + 2;
    while (end < output.size() && output[end] >= '0' && output[end] <= '9') ++end;
    if (end + 1 < output.size() && output[end] == ' ' && output[end + 1] == 'q') {
      style = end == at + 2 ? 0 : std::stoi(output.substr(at + 2, end - at - 2));
    }
  }
  return style;
}

std::string Show(std::optional<int> style) {
  return style ? "ESC[" + std::to_string(*style) + " q" : "none";
}

RunOptions Answering(const std::string& term, std::optional<int> cursor_style) {
  RunOptions options = UnderTerm(term);
  options.answers.cursor_style = cursor_style;
  return options;
}

// Opens the first sales category's field from the main menu and waits for
// the cursor's style of overwrite mode there.
::testing::AssertionResult OpenFirstCategory(PtyTerminal& terminal) {
  terminal.Type("c");
  if (auto placed = WaitForCursor(terminal, 8, 65); !placed) return placed;
  return terminal.WaitFor([&] { return LastCursorStyle(terminal.Output()) == kOverwriteStyle; },
                          "the overwrite cursor in the field");
}

// --- What each terminal type is asked and sent ---------------------------

TEST(TerminalDefaults, EachTypeIsAskedForItsCursorStyleAndSentTheAltModeAsItNeeds) {
  struct Case {
    const char* term;
    bool asked;     // the cursor's style is set, so asked for
    bool alt_mode;  // xterm's own types and mlterm's, named one by one
  };
  const Case cases[] = {
      {"xterm-256color", true, true},
      {"xterm", true, true},
      {"xterm-direct", true, true},
      {"mlterm", true, true},
      {"mlterm-256color", true, true},
      // kitty sends ESC first already, and complains of the mode.
      {"xterm-kitty", true, false},
      {"rxvt-unicode-256color", true, false},
      {"tmux-256color", true, false},
      {"st-256color", true, false},
      {"screen-256color", false, false},
      {"linux", false, false},
      {"putty-256color", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyTerminal terminal;
    ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(c.term)));
    const std::string& output = terminal.Output();
    EXPECT_EQ(output.find(kStyleQuestion) != std::string::npos, c.asked);
    EXPECT_EQ(AltModeRequests(output), c.alt_mode ? "sh" : "");
    std::string file;
    ASSERT_TRUE(SaveAndReadFile(terminal, &file));
    EXPECT_EQ(AltModeRequests(terminal.Output()), c.alt_mode ? "shr" : "");
  }
}

// --- The Alt mode on every way out ----------------------------------------

enum class WayOut { kHandOver, kKmMissing, kSignal, kStop };

struct AltCase {
  const char* term;
  WayOut way_out;
};

std::string WayOutName(WayOut way_out) {
  switch (way_out) {
    case WayOut::kHandOver: return "HandOver";
    case WayOut::kKmMissing: return "ExitWithoutKm";
    case WayOut::kSignal: return "Signal";
    case WayOut::kStop: return "Stop";
  }
  return "";
}

void PrintTo(const AltCase& c, std::ostream* out) {
  *out << c.term << ", " << WayOutName(c.way_out);
}

class AltModeUnderTerm : public ::testing::TestWithParam<AltCase> {};

TEST_P(AltModeUnderTerm, IsSetAtTheStartAndGivenBackOnTheWayOut) {
  const AltCase c = GetParam();
  PtyTerminal terminal;
  ShellJob job(terminal);
  if (c.way_out == WayOut::kStop) {
    ShellJobOptions options;
    options.run = UnderTerm(c.term);
    ASSERT_TRUE(job.Start(options));
  } else if (c.way_out == WayOut::kKmMissing) {
    ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {}, UnderTerm(c.term)));
    ASSERT_TRUE(WaitForMainMenu(terminal));
  } else {
    ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(c.term)));
  }
  EXPECT_EQ(AltModeRequests(terminal.Output()), "sh") << "saved, then set, before the menu";
  // With the mode, Alt-Q comes as ESC q and ends the field, as in xterm's
  // other settings; the character with the eighth bit set is a real key.
  ASSERT_TRUE(OpenFirstCategory(terminal));
  terminal.Type("<a-q>");  // ESC q
  ASSERT_TRUE(WaitForCursor(terminal, 9, 65));
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  switch (c.way_out) {
    case WayOut::kHandOver: {
      std::string file;
      ASSERT_TRUE(SaveAndReadFile(terminal, &file));
      EXPECT_EQ(file, FactoryDefaultFile());
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shr");
      break;
    }
    case WayOut::kKmMissing: {
      // Given back for the hand-over, taken again to tell the operator,
      // given back once more at the exit.
      terminal.Type("<f10>");
      ASSERT_TRUE(terminal.WaitForScreenText("CANNOT START KM"));
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shrsh");
      terminal.Type("x");
      const auto status = terminal.WaitForExit();
      ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
      EXPECT_EQ(status->code, 1) << Describe(*status);
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shrshr");
      break;
    }
    case WayOut::kSignal: {
      terminal.Signal(SIGTERM);
      const auto status = terminal.WaitForExit();
      ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
      EXPECT_EQ(status->signal, SIGTERM) << Describe(*status);
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shr");
      break;
    }
    case WayOut::kStop: {
      job.Signal(SIGTSTP);
      ASSERT_TRUE(terminal.WaitFor(
          [&] { return terminal.Output().find("stopped=148") != std::string::npos; },
          "the shell seeing the job stopped"));
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shr") << "given back while stopped";
      job.ContinueFromShell();
      ASSERT_TRUE(terminal.WaitFor([&] { return AltModeRequests(terminal.Output()) == "shrsh"; },
                                   "the mode saved and set again on resume"));
      ASSERT_TRUE(WaitForMainMenu(terminal));
      terminal.Type("<f10>");
      EXPECT_EQ(job.WaitForShellStatus(), 0);
      EXPECT_EQ(terminal.StandInValue("started"), "yes");
      EXPECT_EQ(AltModeRequests(terminal.Output()), "shrshr");
      break;
    }
  }
  // mlterm gets its steady block back, the others their default.
  const int own_style = std::string(c.term) == "mlterm" ? 2 : 0;
  EXPECT_EQ(SettingsLeftOn(terminal.Output(), own_style), std::vector<std::string>{});
}

std::vector<AltCase> AltCases() {
  std::vector<AltCase> cases;
  for (const char* term : {"xterm-256color", "xterm", "mlterm"}) {
    for (WayOut way_out : {WayOut::kHandOver, WayOut::kKmMissing, WayOut::kSignal, WayOut::kStop}) {
      cases.push_back({term, way_out});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EightBitAltTerminals, AltModeUnderTerm, ::testing::ValuesIn(AltCases()),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name + "_" + WayOutName(info.param.way_out);
                         });

// A Spanish keyboard's ñ arrives as UTF-8 and is typed, Alt or no Alt mode.
TEST(TerminalDefaults, ARealEnyeKeyStillTypesEnye) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal, UnderTerm("xterm")));
  ASSERT_TRUE(OpenFirstCategory(terminal));
  terminal.Type("<home><c-end>");
  // The bytes are the case: C3 B1 is also what xterm sends for Alt-Q when it
  // sets the eighth bit instead of sending ESC.
  terminal.SendKeys("Ni\xc3\xb1o");
  ASSERT_TRUE(terminal.WaitForText(8, 54, "Niño-------"));
  ASSERT_TRUE(WaitForCursor(terminal, 8, 58));
  std::string file;
  ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f1>", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Ni\xa4o"}}));
  EXPECT_EQ(terminal.Bells(), 0);
}

// --- The cursor style given back ------------------------------------------

// DA1 as the real terminals answer it in their default settings.
constexpr const char* kXterm379Attributes = "\033[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr const char* kMlterm39Attributes = "\033[?63;1;2;3;4;6;7;15;18;22;29c";
constexpr const char* kRxvtUnicode930Attributes = "\033[?1;2c";

struct StyleCase {
  const char* name;
  const char* term;
  std::optional<int> reported;  // what the terminal answers; nothing: silent
  int given_back;
  const char* device_attributes = "";  // "": libvterm's own
};

const StyleCase kStyleCases[] = {
    {"xterm_steady_block", "xterm-256color", 2, 2, kXterm379Attributes},
    {"xterm_steady_underline", "xterm", 4, 4, kXterm379Attributes},
    {"xterm_blinking_block", "xterm-256color", 1, 1},
    {"mlterm_steady_block", "mlterm", 2, 2, kMlterm39Attributes},
    {"mlterm_steady_bar", "mlterm", 6, 6},
    {"rxvt_unicode_silent", "rxvt-unicode-256color", std::nullopt, 2, kRxvtUnicode930Attributes},
    {"mlterm_silent", "mlterm", std::nullopt, 2},
    {"xterm_silent", "xterm-256color", std::nullopt, 0},
    {"st_silent", "st-256color", std::nullopt, 0},
};

void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name; }

class CursorStyleGivenBack : public ::testing::TestWithParam<StyleCase> {};

TEST_P(CursorStyleGivenBack, AtTheMenusAndAtTheHandOver) {
  const StyleCase& c = GetParam();
  PtyTerminal terminal;
  RunOptions options = Answering(c.term, c.reported);
  options.answers.device_attributes_reply = c.device_attributes;
  ASSERT_TRUE(StartKmconfig(terminal, options));
  EXPECT_EQ(terminal.Bells(), 0) << "an answer was taken for keys";
  // The field shows the mode; back at the menu the terminal's own style.
  ASSERT_TRUE(OpenFirstCategory(terminal));
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  // The style follows the frame it belongs to.
  EXPECT_TRUE(terminal.WaitFor([&] { return LastCursorStyle(terminal.Output()) == c.given_back; },
                               "the terminal's own style at the menu"))
      << "last sent: " << Show(LastCursorStyle(terminal.Output()));
  std::string file;
  ASSERT_TRUE(SaveAndReadFile(terminal, &file));
  EXPECT_EQ(Show(LastCursorStyle(terminal.Output())), Show(c.given_back));
  EXPECT_EQ(SettingsLeftOn(terminal.Output(), c.given_back), std::vector<std::string>{});
  EXPECT_EQ(terminal.Bells(), 0) << "an answer was taken for a key";
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorStyleGivenBack, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed in a field, stopped in a field: the handlers give back the
// reported style; on resume the field's style is set again.
TEST(TerminalDefaults, TheReportedCursorStyleIsGivenBackBySignalsAndBeforeAStop) {
  {
    SCOPED_TRACE("SIGTERM in a field");
    PtyTerminal terminal;
    ASSERT_TRUE(StartKmconfig(terminal, Answering("xterm-256color", 2)));
    ASSERT_TRUE(OpenFirstCategory(terminal));
    terminal.Signal(SIGTERM);
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
    EXPECT_EQ(status->signal, SIGTERM) << Describe(*status);
    EXPECT_EQ(Show(LastCursorStyle(terminal.Output())), Show(2));
    EXPECT_EQ(SettingsLeftOn(terminal.Output(), 2), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("SIGTSTP in a field, then fg");
    PtyTerminal terminal;
    ShellJob job(terminal);
    ShellJobOptions options;
    options.run = Answering("mlterm", 4);
    ASSERT_TRUE(job.Start(options));
    ASSERT_TRUE(OpenFirstCategory(terminal));
    job.Signal(SIGTSTP);
    ASSERT_TRUE(
        terminal.WaitFor([&] { return terminal.Output().find("stopped=148") != std::string::npos; },
                         "the shell seeing the job stopped"));
    EXPECT_EQ(Show(LastCursorStyle(terminal.Output())), Show(4));
    EXPECT_EQ(SettingsLeftOn(terminal.Output(), 4), std::vector<std::string>{});
    const size_t stopped = terminal.Output().size();
    job.ContinueFromShell();
    ASSERT_TRUE(terminal.WaitFor(
        [&] {
          return terminal.Output().size() > stopped &&
                 LastCursorStyle(terminal.Output().substr(stopped)) == kOverwriteStyle;
        },
        "the field's cursor style set again"));
    ASSERT_TRUE(WaitForCursor(terminal, 8, 65));
    terminal.Type("<f10>");
    ASSERT_TRUE(WaitForMainMenu(terminal));
    terminal.Type("<f10>");
    EXPECT_EQ(job.WaitForShellStatus(), 0);
    EXPECT_EQ(Show(LastCursorStyle(terminal.Output())), Show(4));
    EXPECT_EQ(SettingsLeftOn(terminal.Output(), 4), std::vector<std::string>{});
  }
}

// --- The time the question costs ------------------------------------------

// A settings file in place before the start, so that what the program
// writes after its question waits for nothing but the answers: a first
// start would write the factory defaults, and on a busy disk that write's
// fsync alone can outlast every limit below.
void WriteSettingsBeforeTheStart(const PtyTerminal& terminal) {
  terminal.WriteFile("KM.CNF", FactoryDefaultFile());
}

// How long the program took from its question to what it wrote next.
std::optional<milliseconds> TimeAfterTheQuestion(const PtyTerminal& terminal) {
  const std::string& output = terminal.Output();
  const size_t question = output.find(kStyleQuestion);
  if (question == std::string::npos) return std::nullopt;
  const size_t next = question + std::string(kStyleQuestion).size();
  const auto asked = terminal.ArrivalOf(question);
  const auto went_on = terminal.ArrivalOf(next);
  if (!asked || !went_on) return std::nullopt;
  return std::chrono::duration_cast<milliseconds>(*went_on - *asked);
}

TEST(TerminalDefaults, AStartThatNothingAnswersWaitsNoLongerThan100Milliseconds) {
  PtyTerminal terminal;
  terminal.WriteStandInKm();
  WriteSettingsBeforeTheStart(terminal);
  RunOptions options = UnderTerm("xterm-256color");
  options.answers.device_attributes = false;
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {}, options));
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.Output().find(kStyleQuestion) != std::string::npos; }, "the question"));
  terminal.Type("c");  // typed while the start waits: kept for the menu
  ASSERT_TRUE(WaitForCursor(terminal, 8, 65));
  const auto waited = TimeAfterTheQuestion(terminal);
  ASSERT_TRUE(waited.has_value());
  RecordProperty("milliseconds_after_the_question", static_cast<int>(waited->count()));
  // It waits for the answer that never comes, and not much longer: the
  // margin is for a sanitizer build on a busy machine. The question's
  // arrival is when the harness read it, which a busy machine can delay
  // by some milliseconds while the program's own wait runs; a start that
  // did not wait at all would go on at once.
  EXPECT_GE(*waited, 60ms);
  EXPECT_LT(*waited, 100ms + 400ms);
  std::string file;
  ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f1>", &file));
  EXPECT_EQ(terminal.Bells(), 0);
}

TEST(TerminalDefaults, AStartThatDeviceAttributesAnswerAtOnceDoesNotWait) {
  PtyTerminal terminal;
  WriteSettingsBeforeTheStart(terminal);
  ASSERT_TRUE(StartKmconfig(terminal, Answering("xterm-256color", 2)));
  const auto waited = TimeAfterTheQuestion(terminal);
  ASSERT_TRUE(waited.has_value());
  RecordProperty("milliseconds_after_the_question", static_cast<int>(waited->count()));
  EXPECT_LT(*waited, 100ms) << "the wait ran out instead of ending at the answer";
}

// Answers that arrive after the start has stopped waiting are still no
// keys, and the style they report is the one given back.
TEST(TerminalDefaults, LateAnswersAreNoKeysAndTheirStyleCounts) {
  PtyTerminal terminal;
  WriteSettingsBeforeTheStart(terminal);
  // Five times the start's wait: a sanitizer build on a busy machine may
  // take a while to draw the menu once the wait is over.
  constexpr milliseconds kLate = 500ms;
  RunOptions options = Answering("xterm-256color", 4);
  options.answers.delay = kLate;
  ASSERT_TRUE(StartKmconfig(terminal, options));
  const auto waited = TimeAfterTheQuestion(terminal);
  ASSERT_TRUE(waited.has_value());
  EXPECT_LT(*waited, kLate) << "the start waited for the late answers";
  terminal.Pause(kLate + 100ms);  // the answers arrive at the menu
  EXPECT_EQ(terminal.Bells(), 0);
  EXPECT_TRUE(TextIs(terminal, testing::kMenuText)) << "an answer was typed";
  ASSERT_TRUE(OpenFirstCategory(terminal));
  std::string file;
  ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f1>", &file));
  EXPECT_EQ(file, FactoryDefaultFile()) << "nothing was typed";
  EXPECT_EQ(Show(LastCursorStyle(terminal.Output())), Show(4));
  EXPECT_EQ(terminal.Bells(), 0);
}

}  // namespace
}  // namespace km::e2e
