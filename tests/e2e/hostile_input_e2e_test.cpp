// Input meant to break the program, tried end to end: shell characters in
// the date and time, over-long values in a hand-edited settings file, bytes
// that are not UTF-8, keys faster than the screen, and terminals with few
// or no colours. Each must get a clear answer and lose nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "e2e/harness/shell_job.h"
#include "support/main_menu_pictures.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;
using testing::kMenuText;
using testing::WithRows;

// --- Date and time texts with shell characters ----------------------------

// A stand-in that leaves a mark if anything ever runs it: "$(1)" or `1`
// given to a shell would.
void WriteTripwire(const PtyTerminal& terminal) {
  for (const char* name : {"1", "date", "time", "hwclock", "timedatectl"}) {
    terminal.WriteScript(name, "touch \"$(dirname \"$0\")/ran-$(basename \"$0\")\"\n",
                         /*on_path=*/true);
  }
}

std::vector<std::string> TripwireMarks(const PtyTerminal& terminal) {
  std::vector<std::string> marks;
  for (const auto& entry : std::filesystem::directory_iterator(terminal.StandInFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ran-", 0) == 0) marks.push_back(name);
  }
  return marks;
}

struct ClockText {
  const char* date;    // typed into the date field
  const char* time;    // typed into the time field once the date is taken; "" when it is not
  const char* answer;  // shown on the screen
};

TEST(HostileInput, DateAndTimeWithShellCharactersAreRefusedAndRunNothing) {
  const ClockText cases[] = {
      {"12;25;91", "", "INVALID DATE:"},
      {"12|25|91", "", "INVALID DATE:"},
      {"12>25>91", "", "INVALID DATE:"},
      {"$(1)2591", "", "INVALID DATE:"},
      {"`1`12259", "", "INVALID DATE:"},
      // The separators of a time are not checked, so this one reaches the
      // clock as 12:00:11, which the test run may not set.
      {"01/02/03", "12:00>11", "CLOCK NOT SET - NO PERMISSION"},
      {"01/02/03", "$(1)`1`:", "DATE: NO PERMISSION - NO SUCH TIME"},
      {"01/02/03", "1;2|3>45", "DATE: NO PERMISSION - NO SUCH TIME"},
  };
  for (const ClockText& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    PtyTerminal terminal;
    WriteTripwire(terminal);
    ASSERT_TRUE(StartKmconfig(terminal));
    const std::vector<std::string> before = FolderListing(terminal);
    terminal.Type("d");
    ASSERT_TRUE(WaitForCursor(terminal, 10, 46));
    terminal.Type(std::string(c.date) + "<ret>");
    if (*c.time != '\0') {
      ASSERT_TRUE(WaitForCursor(terminal, 11, 46));
      terminal.Type(std::string(c.time) + "<ret>");
    }
    EXPECT_TRUE(terminal.WaitForScreenText(c.answer));
    terminal.Pause(100ms);
    EXPECT_EQ(FolderListing(terminal), before);
    EXPECT_EQ(TripwireMarks(terminal), std::vector<std::string>{});
    EXPECT_TRUE(terminal.Running());
  }
}

// --- Over-long values in a hand-edited settings file -----------------------

// A value for `slot` of `length` characters that names its slot and has no
// blank at either end, so that trimming on load leaves it whole.
std::string LongValue(int slot, int length) {
  std::string value = std::to_string(slot) + ":";
  const std::string filler = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  while (static_cast<int>(value.size()) < length) value += filler;
  return value.substr(0, static_cast<size_t>(length));
}

std::string Cut(const std::string& text, int length) {
  return text.substr(0, std::min(text.size(), static_cast<size_t>(length)));
}

class LongValues : public ::testing::TestWithParam<int> {};

TEST_P(LongValues, EveryScreenShowsThemCutToTheirFieldsAndF10WritesAValidFile) {
  const int length = GetParam();
  std::map<int, std::string> slots;
  for (int slot = 1; slot <= SlotCount(); ++slot) slots[slot] = LongValue(slot, length);
  PtyTerminal terminal;
  terminal.WriteFile("KM.CNF", SettingsFileWith(slots));
  const std::filesystem::path printed = terminal.StandInFolder() / "printed";
  terminal.WriteScript("lp", "cat > " + printed.string() + "\n", /*on_path=*/true);
  ASSERT_TRUE(StartKmconfig(terminal));
  std::map<int, std::string> expected = slots;

  // Sales tax first, while the category names are still long: the captions
  // take their first 18 characters.
  terminal.Type("s");
  ASSERT_TRUE(terminal.WaitForScreenText("CONTUNUE? (Y/N): "));
  terminal.Type("y");
  ASSERT_TRUE(WaitForScreen(terminal, 23, 6, "(eg: 5% =.05", 8, 66));
  EXPECT_EQ(terminal.TextAt(8, 16, 51),
            "Enter Sales Tax Percentage Rate.......:   " + Cut(slots[44], 8) + " ");
  for (int k = 1; k <= 12; ++k) {
    const int name_slot = k <= 11 ? k : 57;
    EXPECT_EQ(terminal.TextAt(8 + k, 16, 46), "Charge Sales Tax on " + Cut(slots[name_slot], 18) +
                                                  ":   " + Cut(slots[44 + k], 3) + " ")
        << terminal.ScreenDump();
    expected[44 + k] = Cut(slots[44 + k], 3);
  }
  terminal.Type("<f1>");
  expected[44] = Cut(slots[44], 8);
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("n");
  ASSERT_TRUE(WaitForScreen(terminal, 18, 22, "(To Start With '1000', Enter '999')", 8, 66));
  EXPECT_EQ(terminal.TextAt(8, 60, 7), Cut(slots[12], 6) + " ") << terminal.ScreenDump();
  EXPECT_EQ(terminal.TextAt(10, 60, 7), Cut(slots[13], 6) + " ");
  EXPECT_EQ(terminal.TextAt(12, 60, 2), Cut(slots[17], 1) + " ");
  // Nothing runs on past the fields: the rows between are the frame's blank
  // inside, like the row above the first field.
  for (int row : {9, 11, 13}) {
    EXPECT_EQ(terminal.RowText(row), terminal.RowText(7)) << terminal.ScreenDump();
  }
  terminal.Type("<f1>");
  expected[12] = "12";  // the value of its leading digits
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("t");
  ASSERT_TRUE(WaitForScreen(terminal, 17, 12, "Enter New Terms For Selection 10: ", 8, 71));
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(terminal.TextAt(7 + j, 46, 26), Cut(slots[17 + j], 25) + " ")
        << terminal.ScreenDump();
    expected[17 + j] = Cut(slots[17 + j], 25);
  }
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("p");
  ASSERT_TRUE(terminal.WaitForText(15, 20, "Enter The 1st 'LETTER' Of Your Selection: "));
  terminal.Type("l");
  ASSERT_TRUE(
      WaitForScreen(terminal, 15, 12, "line on the invoice in place of the entry.", 20, 80));
  EXPECT_EQ(terminal.TextAt(20, 1, 79), Cut(slots[31], 79)) << terminal.ScreenDump();
  terminal.Type("<f1>");
  expected[31] = Cut(slots[31], 79);
  ASSERT_TRUE(terminal.WaitForText(15, 20, "Enter The 1st 'LETTER' Of Your Selection: "));
  for (const auto& [key, first_slot] : {std::pair{"h", 32}, std::pair{"f", 38}}) {
    terminal.Type(key);
    ASSERT_TRUE(WaitForScreen(terminal, 20, 12, "   CHANGE or DELETE ABOVE TEXT", 8, 70));
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(terminal.TextAt(7 + n, 20, 51), Cut(slots[first_slot + n - 1], 50) + " ")
          << terminal.ScreenDump();
    }
    terminal.Type("<f1>");
    expected[first_slot] = Cut(slots[first_slot], 50);
    ASSERT_TRUE(terminal.WaitForText(15, 20, "Enter The 1st 'LETTER' Of Your Selection: "));
  }
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  terminal.Type("c");
  ASSERT_TRUE(WaitForScreen(terminal, 19, 15, "Enter New Name For Sales Category 12:  ", 8, 65));
  for (int k = 1; k <= 12; ++k) {
    const int slot = k <= 11 ? k : 57;
    EXPECT_EQ(terminal.TextAt(7 + k, 54, 12), Cut(slots[slot], 11) + " ") << terminal.ScreenDump();
    expected[slot] = Cut(slots[slot], 11);
  }
  terminal.Type("<f1>");
  ASSERT_TRUE(WaitForMainMenu(terminal));

  // The listing breaks lines at the printer's 80 columns and loses nothing.
  terminal.Type("l");
  ASSERT_TRUE(terminal.WaitForScreenText(" HIT 'ENTER' WHEN PRINTER IS READY... "));
  terminal.Type("<ret>");
  ASSERT_TRUE(WaitForMainMenu(terminal));
  const std::string listing = testing::ReadBytes(printed);
  std::vector<std::string> printed_lines;
  ASSERT_TRUE(SplitCrLfLines(listing, &printed_lines)) << listing;
  ASSERT_GE(printed_lines.size(), 84u);
  EXPECT_EQ(printed_lines.front(), "\x12");
  EXPECT_EQ(printed_lines.back(), "\x0c");
  std::string joined;
  for (const std::string& line : printed_lines) {
    EXPECT_LE(line.size(), 80u) << line;
    joined += line;
  }
  for (const auto& [label, slot] :
       {std::pair{"     SALE CATEGORY #1 .......................: ", 1},
        std::pair{"     SALES TAX PERCENTAGE RATE ..............: ", 44},
        std::pair{"     HEADING LINE #2 ....: ", 33},
        std::pair{"     FOOTER LINE #6 .....: ", 43}}) {
    EXPECT_NE(joined.find(label + expected[slot]), std::string::npos) << label;
  }
  EXPECT_NE(joined.find("*** LAST LINE TO BE PRINTED ON INVOICE ***" + expected[31]),
            std::string::npos);

  std::string file;
  ASSERT_TRUE(SaveAndReadFile(terminal, &file));
  std::vector<std::string> lines;
  ASSERT_TRUE(SplitCrLfLines(file, &lines));
  EXPECT_EQ(static_cast<int>(lines.size()), 1 + SlotCount());
  EXPECT_EQ(file, SettingsFileWith(expected));
}

INSTANTIATE_TEST_SUITE_P(HandEditedFile, LongValues, ::testing::Values(79, 200),
                         [](const auto& info) {
                           return std::to_string(info.param) + "Characters";
                         });

// --- Bytes that are not UTF-8 --------------------------------------------

// Each bad run of bytes costs one beep and changes nothing; what was typed
// behind it in the same breath still arrives.
TEST(HostileInput, BytesThatAreNotUtf8AreRefusedAtAField) {
  struct Bytes {
    const char* name;
    std::string bytes;
    const char* field_after;
  };
  const Bytes cases[] = {
      {"FF, never in UTF-8", "\xff", "-----------"},
      {"a continuation byte alone", "\x80", "-----------"},
      {"an encoded surrogate", "\xed\xa0\x80", "-----------"},
      {"an overlong slash", "\xc0\xaf", "-----------"},
      {"a lead byte that never gets its second byte", "\xc3", "-----------"},
      {"a lead byte broken off by a letter",
       "\xc3"
       "a",
       "a----------"},
      {"keys behind a bad byte",
       "\xff"
       "abc",
       "abc--------"},
      {"a character code page 437 lacks", "\xe2\x82\xac", "-----------"},  // the euro sign
  };
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.Type("c");
  ASSERT_TRUE(WaitForScreen(terminal, 19, 15, "Enter New Name For Sales Category 12:  ", 8, 65));
  for (const Bytes& b : cases) {
    SCOPED_TRACE(b.name);
    terminal.Type("<home><c-end>");
    ASSERT_TRUE(WaitForScreen(terminal, 8, 54, "-----------", 8, 54));
    const int bells = terminal.Bells();
    terminal.SendKeys(b.bytes);
    EXPECT_TRUE(WaitForBells(terminal, bells + 1));
    EXPECT_TRUE(terminal.WaitForText(8, 54, b.field_after));
    terminal.Pause(100ms);
    EXPECT_EQ(terminal.Bells(), bells + 1);
    EXPECT_EQ(terminal.TextAt(8, 54, 11), b.field_after) << terminal.ScreenDump();
    EXPECT_TRUE(terminal.Running());
  }
  // A character code page 437 has arrives as its byte: é, typed as UTF-8
  // (C3 A9), is 82h.
  terminal.Type("<home><c-end>Caf<x82>");
  ASSERT_TRUE(terminal.WaitForText(8, 54, "Caf\u00e9-------"));
  std::string file;
  ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f10>", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Caf\x82"}}));
}
// --- Keys faster than the screen --------------------------------------------

// Hundreds of keys written at once, as a paste or a stuck key gives them:
// every one is taken in order, none misread, and the run ends where the
// keys lead.
TEST(HostileInput, AKeyBurstEndsInTheExpectedStateAndFile) {
  const std::string burst =
      ScriptBytes(testing::Repeat("c<f1>", 200) +         // in and out of a screen
                  "c<home><c-end>Burst" + "<f10><f10>");  // back to the menu, then save and leave
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  terminal.SendKeys(burst);
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  EXPECT_EQ(terminal.Bells(), 0) << "a key was misread";
  EXPECT_EQ(terminal.StandInValue("started"), "yes");
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, SettingsFileWith({{1, "Burst"}}));
  EXPECT_TRUE(TextIs(terminal, WithRows(kMenuText, testing::kSavingNoticeTextRows)));
}

// --- Terminals with few colours, none, or no screen at all -------------------

// xterm has 8 colours: bright inks are shown bold. vt100 has none: light on
// dark and dark on light stay apart through reverse video. Either way the
// whole run works.
TEST(HostileInput, TerminalsWithFewOrNoColoursStillRunWhole) {
  for (const char* term : {"xterm", "vt100"}) {
    SCOPED_TRACE(term);
    PtyTerminal terminal;
    ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(term)));
    EXPECT_TRUE(TextIs(terminal, kMenuText));
    if (std::string(term) == "xterm") {
      EXPECT_TRUE(ColoursAre(terminal, testing::kMenuColours, BrightInk::kBold));
    } else {
      // No colour is ever asked for, which the colour pictures cannot show:
      // the grey band in the title box (light blue on light grey) is
      // reverse, the title (bright white on black) bold and not reverse.
      EXPECT_TRUE(terminal.ColoursAt(1, 1, kScreenColumns, kDefaultColour, kDefaultColour));
      EXPECT_TRUE(terminal.ColoursAt(4, 1, kScreenColumns, kDefaultColour, kDefaultColour));
      EXPECT_TRUE(
          terminal.ColoursAt(kScreenRows, 1, kScreenColumns, kDefaultColour, kDefaultColour));
      EXPECT_TRUE(terminal.CellAt(4, 19).reverse);
      EXPECT_TRUE(terminal.CellAt(4, 21).bold);
      EXPECT_FALSE(terminal.CellAt(4, 21).reverse);
    }
    terminal.Type("c");
    ASSERT_TRUE(WaitForScreen(terminal, 19, 15, "Enter New Name For Sales Category 12:  ", 8, 65));
    ASSERT_TRUE(RetypeField(terminal, 8, 54, 11, "Plain"));
    std::string file;
    ASSERT_TRUE(LeaveSaveAndReadFile(terminal, "<f10>", &file));
    EXPECT_EQ(terminal.Bells(), 0);
    EXPECT_EQ(file, SettingsFileWith({{1, "Plain"}}));
    EXPECT_EQ(terminal.StandInValue("modes"), DescribeModes(terminal.StartModes()));
    EXPECT_EQ(SettingsLeftOn(terminal.Output()), std::vector<std::string>{});
  }
}

// The run options for a start that curses refuses. curses keeps a little
// memory when it cannot start, which a sanitizer build would report at exit
// and end with status 1 instead of 2.
RunOptions CursesFailingToStart(const PtyTerminal& terminal) {
  RunOptions options;
  const std::filesystem::path suppressions = terminal.StandInFolder() / "leaks";
  std::ofstream(suppressions) << "leak:libtinfo.so\n";
  options.env["LSAN_OPTIONS"] = "print_suppressions=0:suppressions=" + suppressions.string();
  return options;
}

// A terminal that cannot place the cursor, or none named, is refused at
// once with a message naming it; the terminal and the folder are left alone.
TEST(HostileInput, TerminalsThatCannotShowTheScreensAreRefusedClearly) {
  struct Case {
    const char* term;
    const char* message;
  };
  const Case cases[] = {
      {"dumb", "kmconfig: terminal type dumb cannot place the cursor to show the screens"},
      {"no-such-terminal", "kmconfig: unknown terminal type no-such-terminal"},
      {"", "kmconfig: unknown terminal type (TERM not set)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyTerminal terminal;
    terminal.WriteStandInKm();
    RunOptions options = CursesFailingToStart(terminal);
    options.term = c.term;
    ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {}, options));
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
    EXPECT_TRUE(status->exited) << Describe(*status);
    EXPECT_EQ(status->code, 2);
    EXPECT_EQ(terminal.TextAt(1, 1, static_cast<int>(std::string(c.message).size())), c.message)
        << terminal.ScreenDump();
    EXPECT_EQ(terminal.RowText(2), std::string(kScreenColumns, ' '));
    ASSERT_TRUE(terminal.CurrentModes().has_value());
    EXPECT_TRUE(SameModes(*terminal.CurrentModes(), terminal.StartModes()));
    EXPECT_EQ(SettingsLeftOn(terminal.Output()), std::vector<std::string>{});
    EXPECT_FALSE(terminal.FileExists("KM.CNF"));
    EXPECT_EQ(terminal.StandInRecord(), "");
  }
}

// An argument or a terminal type is shown in kmconfig's message, never
// obeyed by the terminal: its control characters are written by their codes.
TEST(HostileInput, ControlCharactersInAnArgumentOrTheTerminalTypeDriveNoTerminal) {
  const std::string hostile =
      "\x1b]0;owned\x07\x9b"
      "2J";
  const std::string shown = "\\x1B]0;owned\\x07\\x9B2J";
  {
    PtyTerminal folders;
    const PipedResult refused = RunWithoutTerminal(KMCONFIG_BINARY, {hostile}, folders.Folder());
    EXPECT_EQ(refused.status.code, 2);
    EXPECT_EQ(refused.err,
              "kmconfig: unknown argument '" + shown + "'\nusage: kmconfig [--help | --version]\n");
  }
  PtyTerminal terminal;
  terminal.WriteStandInKm();
  RunOptions options = CursesFailingToStart(terminal);
  options.term = hostile;
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {}, options));
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 2);
  EXPECT_EQ(terminal.Output().find_first_of("\x1b\x07\x9b"), std::string::npos);
  const std::string message = "kmconfig: unknown terminal type " + shown;
  EXPECT_EQ(terminal.TextAt(1, 1, static_cast<int>(message.size())), message)
      << terminal.ScreenDump();
  EXPECT_EQ(terminal.Bells(), 0);
}

}  // namespace
}  // namespace km::e2e
