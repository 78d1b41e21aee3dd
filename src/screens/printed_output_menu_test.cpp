#include "screens/printed_output_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/colours.h"
#include "support/fake_file_system.h"
#include "support/scripted_terminal.h"

namespace km {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TestSession;
using testing::TextAt;

constexpr Key kF1 = FunctionKey(1);
constexpr Key kF2 = FunctionKey(2);
constexpr Key kF10 = FunctionKey(10);
constexpr Key kUp = ExtendedKey(scan::kUp);
constexpr Key kDown = ExtendedKey(scan::kDown);
constexpr Key kPgUp = ExtendedKey(scan::kPgUp);
constexpr Key kPgDn = ExtendedKey(scan::kPgDn);
constexpr Key kHome = ExtendedKey(scan::kHome);
constexpr Key kIns = ExtendedKey(scan::kIns);
constexpr Key kCtrlEnd = ExtendedKey(scan::kCtrlEnd);
constexpr Key kEnter = kEnterKey;
constexpr Key kEsc = kEscKey;

// Every slot starts with its own marker, so a write to the wrong slot shows.
std::string Marker(int slot) { return "slot " + std::to_string(slot); }

void FillWithMarkers(SettingsTable& settings) {
  for (int slot = 1; slot <= kSlotCount; ++slot) settings[slot] = Marker(slot);
}

// Where the operator is once the keys have run out.
enum class Way { kMainMenu, kSubMenu, kElsewhere };

const char* Name(Way way) {
  switch (way) {
    case Way::kMainMenu: return "main menu";
    case Way::kSubMenu: return "sub-menu";
    case Way::kElsewhere: return "elsewhere";
  }
  return "?";
}

// The sub-menu exactly as it is drawn on entry, waiting at its prompt.
ScreenImage FreshSubMenu() {
  TestSession t;
  try {
    PrintedOutputMenu(t.session);
  } catch (const ScriptExhausted&) {
  }
  return t.terminal.LastPresented();
}

// Runs the sub-menu on the script. The sub-menu counts as shown afresh only
// when the screen equals a freshly drawn one in every cell.
Way RunSubMenu(TestSession& t) {
  try {
    PrintedOutputMenu(t.session);
    return Way::kMainMenu;
  } catch (const ScriptExhausted&) {
  }
  const ScreenImage fresh = FreshSubMenu();
  const ScreenImage& now = t.terminal.LastPresented();
  const bool same = now.cells == fresh.cells && now.cursor_row == fresh.cursor_row &&
                    now.cursor_column == fresh.cursor_column &&
                    now.cursor_visible == fresh.cursor_visible;
  return same ? Way::kSubMenu : Way::kElsewhere;
}

TEST(PrintedOutputMenu, ScreenLayoutColoursAndPrompt) {
  const ScreenImage s = FreshSubMenu();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(20, 40).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
  EXPECT_EQ(RowText(s, 24), std::string(80, '_'));
  EXPECT_EQ(TextAt(s, 2, 5, 71), "\xC9" + std::string(69, '\xCD') + "\xBB");
  EXPECT_EQ(TextAt(s, 17, 5, 71), "\xC8" + std::string(69, '\xCD') + "\xBC");
  EXPECT_EQ(s.At(10, 75).character, 0xBA);
  EXPECT_EQ(s.At(10, 76).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(2, 5).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(TextAt(s, 4, 22, 41), "SET UP FOR VARIED TYPES OF PRINTED OUTPUT");
  EXPECT_EQ(s.At(4, 22).attribute, kBrightWhiteOnBlack);
  const std::string lines[] = {
      "GRAPHICS ------ Use Graphic/Text Characters For Invoice Headings",
      "DOUBLE WIDE --- Use 'Normal' Or 'Double-Wide' Print In Headings",
      "COMMENT LINES - Auto-Center All Five 'COMMENT' Line Entries",
      "LAST LINE ----- Change Printed Display Of Last Line On Invoice",
      "HEADER -------- Your Personal Name, Address & Telephone Numbers",
      "FOOTER -------- Your Personal Data For Six Line Invoice 'Footer'",
      "PAPER --------- Use Plain 'Blank' Paper Or Pre-Printed Stationery",
      "ENVELOPE ------ Use Window Envelopes Or Labels For Mailings",
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(TextAt(s, 6 + i, 9, static_cast<int>(lines[i].size())), lines[i]);
    EXPECT_EQ(s.At(6 + i, 9).attribute, kYellowOnBlack);
  }
  EXPECT_EQ(
      TextAt(s, 15, 6, 69),
      std::string(14, ' ') + "Enter The 1st 'LETTER' Of Your Selection: " + std::string(13, ' '));
  EXPECT_EQ(s.At(15, 20).attribute, kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 15);
  EXPECT_EQ(s.cursor_column, 62);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(PrintedOutputMenu, YesNoQuestionsReplaceThePromptRowWithTheCursorBehindTheColon) {
  struct Case {
    const char* key;
    std::string question;
    int cursor_column;
  } cases[] = {
      {"c", "Auto-Center Each Of The Five Invoice Comment Lines? (Y/N):     ", 71},
      {"d", "Use 'DOUBLE WIDE' Print On Printed Page Headings? (Y/N):     ", 69},
  };
  for (const Case& c : cases) {
    TestSession t;
    t.terminal.Type(c.key);
    EXPECT_EQ(RunSubMenu(t), Way::kElsewhere);
    const ScreenImage& s = t.terminal.LastPresented();
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(t.terminal.bells(), 1) << c.key;  // the attention beep
    EXPECT_EQ(TextAt(s, 15, 12, static_cast<int>(c.question.size())), c.question);
    EXPECT_EQ(s.At(15, 12).attribute, kBrightWhiteOnBlack);
    EXPECT_EQ(s.cursor_row, 15);
    EXPECT_EQ(s.cursor_column, c.cursor_column);
    EXPECT_TRUE(s.cursor_visible);
  }
}

// A terminal that lets the test scribble on the screen when a given key is
// read, to see whether the screen is redrawn afterwards.
struct MarkingTerminal : testing::ScriptedTerminal {
  Key ReadKey() override {
    if (++reads == mark_at_read && mark) mark();
    return ScriptedTerminal::ReadKey();
  }
  int reads = 0;
  int mark_at_read = 0;
  std::function<void()> mark;
};

TEST(PrintedOutputMenu, AnsweringAYesNoQuestionRewritesOnlyThePromptRow) {
  MarkingTerminal terminal;
  testing::RecordingPrinter printer;
  testing::FakeClock clock;
  testing::RecordingLauncher launcher;
  testing::FakeFileSystem files;
  Session session{Devices{terminal, printer, clock, launcher, files}};
  terminal.Type("dy");
  terminal.mark_at_read = 2;  // while the question waits
  terminal.mark = [&] {
    session.console.WriteCells(3, 10, kLightGreyOnBlack, "MARK");
    session.console.WriteCells(16, 10, kLightGreyOnBlack, "MARK");
  };
  EXPECT_THROW(PrintedOutputMenu(session), ScriptExhausted);
  const ScreenImage& s = terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(session.settings[58], "YES");
  EXPECT_EQ(TextAt(s, 3, 10, 4), "MARK");
  EXPECT_EQ(TextAt(s, 16, 10, 4), "MARK");
  EXPECT_EQ(RowText(s, 15), RowText(FreshSubMenu(), 15));
  EXPECT_EQ(s.cursor_column, 62);
}

struct ScriptCase {
  const char* name;
  std::vector<testing::KeyStep> script;
  std::map<int, std::string> changed;  // every other slot keeps its marker
  Way way;
  int bells;
};

const std::vector<ScriptCase>& ScriptCases() {
  static const std::vector<ScriptCase> cases = {
      // The sub-menu prompt.
      {"F1 at the prompt", {kF1}, {}, Way::kMainMenu, 0},
      {"F10 at the prompt", {kF10}, {}, Way::kMainMenu, 0},
      {"Esc at the prompt", {kEsc}, {}, Way::kMainMenu, 0},
      {"refused keys", {"xA1", kUp, kEnter}, {}, Way::kSubMenu, 5},

      // Comment-line centring and double wide.
      {"C yes", {"cy"}, {{59, "YES"}}, Way::kSubMenu, 1},
      {"C no", {"CN"}, {{59, "NO"}}, Way::kSubMenu, 1},
      {"D yes", {"Dy"}, {{58, "YES"}}, Way::kSubMenu, 1},
      {"D no", {"dn"}, {{58, "NO"}}, Way::kSubMenu, 1},
      {"Enter refused at a question", {"c", kEnter, "n"}, {{59, "NO"}}, Way::kSubMenu, 2},
      {"F1 at a question", {"c", kF1}, {}, Way::kSubMenu, 1},
      {"F10 at a question", {"d", kF10}, {}, Way::kSubMenu, 1},
      {"Esc at a question", {"d", kEsc}, {}, Way::kSubMenu, 1},
      {"F1 after a question leaves", {"c", kF1, kF1}, {}, Way::kMainMenu, 1},
      {"both questions in a row", {"cydn"}, {{59, "YES"}, {58, "NO"}}, Way::kSubMenu, 2},

      // Print style.
      {"style quit", {"gq"}, {}, Way::kSubMenu, 0},
      {"style Esc at the notice", {"g", kEsc}, {}, Way::kSubMenu, 0},
      {"style F1 at the notice", {"g", kF1}, {}, Way::kSubMenu, 0},
      {"style F10 at the notice", {"g", kF10}, {}, Way::kSubMenu, 0},
      {"style Esc at the selection", {"gc", kEsc}, {}, Way::kSubMenu, 0},
      {"style F1 at the selection", {"gc", kF1}, {}, Way::kSubMenu, 0},
      {"style F10 at the selection", {"gC", kF10}, {}, Way::kSubMenu, 0},
      {"style A", {"gca"}, {{14, "\xC4"}, {15, "\xB1"}, {16, "\xB1"}}, Way::kSubMenu, 0},
      {"style B", {"GCB"}, {{14, "\xC4"}, {15, "\xDB"}, {16, "\xDB"}}, Way::kSubMenu, 0},
      {"style C", {"gcc"}, {{14, "\xC4"}, {15, "\xF0"}, {16, "\xF0"}}, Way::kSubMenu, 0},
      {"style D", {"gcd"}, {{14, "="}, {15, "\\"}, {16, "/"}}, Way::kSubMenu, 0},
      {"style E", {"gce"}, {{14, "-"}, {15, "<"}, {16, ">"}}, Way::kSubMenu, 0},
      {"style F", {"gcf"}, {{14, "-"}, {15, "|"}, {16, "|"}}, Way::kSubMenu, 0},
      {"style refused keys",
       {"gxc", kUp, "gE"},
       {{14, "-"}, {15, "<"}, {16, ">"}},
       Way::kSubMenu,
       3},

      // Last line: trailing blanks go whatever key ends the entry.
      {"last line Enter", {"l  x  ", kEnter}, {{31, "slot 31  x"}}, Way::kSubMenu, 0},
      {"last line Esc", {"l   ", kEsc}, {{31, "slot 31"}}, Way::kSubMenu, 0},
      {"last line F1", {"l   ", kF1}, {{31, "slot 31"}}, Way::kSubMenu, 0},
      {"last line F10", {"l   ", kF10}, {{31, "slot 31"}}, Way::kSubMenu, 0},
      {"last line Up", {"l   ", kUp}, {{31, "slot 31"}}, Way::kSubMenu, 0},
      {"last line leading blanks stay",
       {"l", kIns, kHome, "  ", kEnter},
       {{31, "  slot 31"}},
       Way::kSubMenu,
       0},
      {"last line erased", {"l", kHome, kCtrlEnd, kF1}, {{31, ""}}, Way::kSubMenu, 0},

      // Heading and footer lines.
      {"heading six Enters",
       {"h", kEnter, kEnter, kEnter, kEnter, kEnter, kEnter},
       {},
       Way::kSubMenu,
       0},
      {"heading trailing blanks stay",
       {"hA  ", kEnter, "B", kF1},
       {{32, "slot 32A  "}, {33, "slot 33B"}},
       Way::kSubMenu,
       0},
      {"heading Up on line 1", {"h", kUp, "X", kF10}, {{32, "slot 32X"}}, Way::kSubMenu, 1},
      {"heading Up goes back",
       {"h", kEnter, kEnter, kUp, "Y", kF1},
       {{33, "slot 33Y"}},
       Way::kSubMenu,
       0},
      {"heading other exit keys go down",
       {"h1", kEsc, "2", kDown, "3", kPgUp, "4", kPgDn, "5", kF2, "6", kEnter},
       {{32, "slot 321"},
        {33, "slot 332"},
        {34, "slot 343"},
        {35, "slot 354"},
        {36, "slot 365"},
        {37, "slot 376"}},
       Way::kSubMenu,
       0},
      {"heading F1 on line 4",
       {"ha", kEnter, "b", kEnter, "c", kEnter, "d", kF1},
       {{32, "slot 32a"}, {33, "slot 33b"}, {34, "slot 34c"}, {35, "slot 35d"}},
       Way::kSubMenu,
       0},
      {"footer lines",
       {"fQ", kEnter, kEnter, kEnter, "W", kF1},
       {{38, "slot 38Q"}, {41, "slot 41W"}},
       Way::kSubMenu,
       0},
      {"footer Up on line 1", {"f", kUp, kUp, "Z", kF10}, {{38, "slot 38Z"}}, Way::kSubMenu, 2},

      // Paper.
      {"paper A", {"pa"}, {{28, "YES"}, {29, "0"}}, Way::kMainMenu, 0},
      {"paper A in capitals", {"PA"}, {{28, "YES"}, {29, "0"}}, Way::kMainMenu, 0},
      {"paper B refuses above 15",
       {"pb16", kEnter, "15", kEnter},
       {{28, "NO"}, {29, "15"}},
       Way::kSubMenu,
       1},
      {"paper B empty", {"pb", kEnter}, {{28, "NO"}, {29, ""}}, Way::kSubMenu, 0},
      {"paper B double zero", {"pb00", kEnter}, {{28, "NO"}, {29, "00"}}, Way::kSubMenu, 0},
      {"paper B digits only", {"pbx7", kF1}, {{28, "NO"}, {29, "7"}}, Way::kSubMenu, 1},
      {"paper B F10 in the field obeys the range",
       {"pb99", kF10, "3", kEsc},
       {{28, "NO"}, {29, "3"}},
       Way::kSubMenu,
       1},
      {"paper F1", {"p", kF1}, {}, Way::kSubMenu, 0},
      {"paper F10", {"p", kF10}, {}, Way::kSubMenu, 0},
      {"paper Esc", {"p", kEsc}, {}, Way::kSubMenu, 0},
      {"paper refused key", {"pcb5", kEnter}, {{28, "NO"}, {29, "5"}}, Way::kSubMenu, 1},

      // Envelope.
      {"envelope A empty", {"ea", kEnter}, {{30, "1"}}, Way::kMainMenu, 0},
      {"envelope A refuses 0 and above 45",
       {"ea0", kEnter, "00", kEnter, "46", kEnter, "99", kEnter, "45", kEnter},
       {{30, "45"}},
       Way::kMainMenu,
       4},
      {"envelope A leading zero kept", {"EA07", kF1}, {{30, "07"}}, Way::kMainMenu, 0},
      {"envelope A F10 in the field", {"ea0", kF10, kUp}, {{30, "1"}}, Way::kMainMenu, 1},
      {"envelope B", {"eb"}, {{30, "1"}}, Way::kSubMenu, 0},
      {"envelope F1", {"e", kF1}, {}, Way::kSubMenu, 0},
      {"envelope F10", {"e", kF10}, {}, Way::kSubMenu, 0},
      {"envelope Esc", {"e", kEsc}, {}, Way::kSubMenu, 0},

      // The sub-menu comes back after each screen and keeps going.
      {"one screen after another",
       {"gca", "pb5", kEnter, "cy", "eb"},
       {{14, "\xC4"}, {15, "\xB1"}, {16, "\xB1"}, {28, "NO"}, {29, "5"}, {59, "YES"}, {30, "1"}},
       Way::kSubMenu,
       1},
      {"leaving after other screens",
       {"hX", kF1, "ea", kEnter},
       {{32, "slot 32X"}, {30, "1"}},
       Way::kMainMenu,
       0},
  };
  return cases;
}

TEST(PrintedOutputMenu, KeyScriptsStoreTheirSlotsAndLeaveTheRightWay) {
  for (const ScriptCase& c : ScriptCases()) {
    SCOPED_TRACE(c.name);
    TestSession t;
    FillWithMarkers(t.session.settings);
    t.terminal.Feed(c.script);
    const Way way = RunSubMenu(t);
    EXPECT_EQ(Name(way), std::string(Name(c.way))) << ScreenDump(t.terminal.LastPresented());
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
    EXPECT_EQ(t.terminal.bells(), c.bells);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const auto found = c.changed.find(slot);
      const std::string expected = found == c.changed.end() ? Marker(slot) : found->second;
      EXPECT_EQ(t.session.settings[slot], expected) << "slot " << slot;
    }
  }
}

}  // namespace
}  // namespace km
