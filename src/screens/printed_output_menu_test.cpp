/*
 * Drives the printed-output sub-menu, and the screens it opens, with scripted keys on a test
 * terminal, then checks the last screen shown, the settings, the bells and where the operator
 * ended up. The first tests compare the sub-menu and its two questions with drawn pictures of text
 * and colours. One test scribbles on the screen while a question waits, to see what is redrawn.
 * The rest is a table of key scripts, each run in a session of its own with a marker in each slot,
 * so that a missing, wrong or stray write shows.
 */
#include "screens/printed_output_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Every slot starts with its own marker, so a write to the wrong slot shows.
std::string Marker(int slot) { return "slot " + std::to_string(slot); }

// Slots count from 1. The markers also serve as the old text in the entry fields: typing two
// blanks and an x on the last line turns \"slot 31\" into \"slot 31  x\", which shows that an
// entry begins behind the text already there.
void FillWithMarkers(SettingsTable& settings) {
  for (int slot = 1; slot <= kSlotCount; ++slot) settings[slot] = Marker(slot);
}

// Where the operator is once the keys have run out.
enum class Way { kMainMenu, kSubMenu, kElsewhere };

// Turns the way into words, so that a failed check reads \"sub-menu\" and not a bare number. The
// switch has no default, which lets a compiler warn when a new Way is not handled.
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
  // No key is pressed, so the sub-menu draws itself, finds the script empty at its first read and
  // leaves its opening screen as the last one presented.
  TestSession t;
  RunScreen(t, PrintedOutputMenu);
  return t.terminal.LastPresented();
}

// Runs the sub-menu on the script. The sub-menu counts as shown afresh only
// when the screen equals a freshly drawn one in every cell.
Way RunSubMenu(TestSession& t) {
  // True means that PrintedOutputMenu itself returned, which is the way back to the main menu;
  // false means that the keys ran out while some screen was still waiting.
  if (RunScreen(t, PrintedOutputMenu)) return Way::kMainMenu;
  // Drawn in a separate session with its own settings. That does not disturb the comparison,
  // because the sub-menu shows no setting's value.
  const ScreenImage fresh = FreshSubMenu();
  const ScreenImage& now = t.terminal.LastPresented();
  // The cursor counts as well as the cells. A question still waiting differs in both: its text
  // stands on row 15, and the cursor is at column 69 or 71 instead of 62.
  const bool same = now.cells == fresh.cells && now.cursor_row == fresh.cursor_row &&
                    now.cursor_column == fresh.cursor_column &&
                    now.cursor_visible == fresh.cursor_visible;
  return same ? Way::kSubMenu : Way::kElsewhere;
}

// The whole screen, 25 rows of 80 columns; the bars at both ends only mark the edges and are not
// on the screen. Columns count from 1, so the menu lines, written from column 9, have eight cells
// before them. A change to a text in kMenuLines must be made here too.
constexpr std::string_view kSubMenuText = R"(
  |                                                                                |
  |    ╔═════════════════════════════════════════════════════════════════════╗     |
  |    ║                                                                     ║     |
  |    ║                SET UP FOR VARIED TYPES OF PRINTED OUTPUT            ║     |
  |    ║                                                                     ║     |
  |    ║   GRAPHICS ------ Use Graphic/Text Characters For Invoice Headings  ║     |
  |    ║   DOUBLE WIDE --- Use 'Normal' Or 'Double-Wide' Print In Headings   ║     |
  |    ║   COMMENT LINES - Auto-Center All Five 'COMMENT' Line Entries       ║     |
  |    ║   LAST LINE ----- Change Printed Display Of Last Line On Invoice    ║     |
  |    ║   HEADER -------- Your Personal Name, Address & Telephone Numbers   ║     |
  |    ║   FOOTER -------- Your Personal Data For Six Line Invoice 'Footer'  ║     |
  |    ║   PAPER --------- Use Plain 'Blank' Paper Or Pre-Printed Stationery ║     |
  |    ║   ENVELOPE ------ Use Window Envelopes Or Labels For Mailings       ║     |
  |    ║                                                                     ║     |
  |    ║              Enter The 1st 'LETTER' Of Your Selection:              ║     |
  |    ║                                                                     ║     |
  |    ╚═════════════════════════════════════════════════════════════════════╝     |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// One letter for each cell of the picture above, row for row. The y cells are the menu lines in
// kYellowOnBlack, and each run is exactly as long as its line's text, so changing the length of a
// text changes this map as well.
constexpr std::string_view kSubMenuColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWW|
  |WWWWwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(PrintedOutputMenu, ScreenLayoutColoursAndPrompt) {
  const ScreenImage s = FreshSubMenu();
  EXPECT_TRUE(TextIs(s, kSubMenuText));
  EXPECT_TRUE(ColoursAre(s, kSubMenuColours));
  // The prompt is 42 characters with its closing blank. Centred in 80 columns it has 19 blanks
  // before it and fills columns 20 to 61, which leaves the cursor at 62.
  EXPECT_TRUE(CursorIs(s, 15, 62, CursorShape::kNormal));
  // Checked by itself because the border lies outside the 80 by 25 cells that the two pictures
  // cover.
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
}

TEST(PrintedOutputMenu, YesNoQuestionsReplaceThePromptRowWithTheCursorBehindTheColon) {
  // The questions over the prompt row, the cursor one blank behind the colon.
  const std::string comment_lines_text = WithRows(kSubMenuText, R"(
    15|    ║      Auto-Center Each Of The Five Invoice Comment Lines? (Y/N):     ║     |
  )");
  // The title and the questions are both written in kBrightWhiteOnBlack, the w of the map, so row
  // 15 keeps its letters when a question replaces the prompt.
  const std::string comment_lines_colours(kSubMenuColours);  // the same colours
  const std::string double_wide_text = WithRows(kSubMenuText, R"(
    15|    ║      Use 'DOUBLE WIDE' Print On Printed Page Headings? (Y/N):       ║     |
  )");
  const std::string double_wide_colours(kSubMenuColours);  // the same colours
  // The texts and colours are references to the strings above, which must outlive the table.
  const struct {
    const char* key;
    const std::string& text;
    const std::string& colours;
    int cursor_column;
  } cases[] = {
      {"c", comment_lines_text, comment_lines_colours, 71},
      {"d", double_wide_text, double_wide_colours, 69},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TestSession t;
    t.terminal.Press(c.key);
    // The script ends at the question, so the screen is neither the main menu nor a fresh
    // sub-menu.
    EXPECT_EQ(RunSubMenu(t), Way::kElsewhere);
    const ScreenImage& s = t.terminal.LastPresented();
    EXPECT_EQ(t.terminal.Bells(), 1);  // the attention beep
    EXPECT_TRUE(TextIs(s, c.text));
    EXPECT_TRUE(ColoursAre(s, c.colours));
    EXPECT_TRUE(CursorIs(s, 15, c.cursor_column, CursorShape::kNormal));
  }
}

// A terminal that lets the test scribble on the screen when a given key is
// read, to see whether the screen is redrawn afterwards.
struct MarkingTerminal : ScriptedTerminal {
  // The mark is made before the key is handed over, so it lands on the screen as it stands while
  // the program waits. Reads count from 1, and the test for an empty function is needed because
  // calling one throws.
  Key ReadKey() override {
    if (++reads == mark_at_read && mark) mark();
    return ScriptedTerminal::ReadKey();
  }
  int reads = 0;
  // Zero matches no read, so nothing is marked until a test sets it.
  int mark_at_read = 0;
  std::function<void()> mark;
};

TEST(PrintedOutputMenu, AnsweringAYesNoQuestionRewritesOnlyThePromptRow) {
  TestSessionOn<MarkingTerminal> t;
  // The first read takes d at the prompt and the second takes y at the question; the third finds
  // no key left, with the prompt back on the screen.
  t.terminal.Press("dy");
  t.terminal.mark_at_read = 2;  // while the question waits
  t.terminal.mark = [&] {
    t.session.console.StoreCells(3, 10, kLightGreyOnBlack, "MARK");
    t.session.console.StoreCells(16, 10, kLightGreyOnBlack, "MARK");
  };
  // Called directly and not through RunSubMenu, which would find the marks and report kElsewhere.
  EXPECT_FALSE(RunScreen(t.session, PrintedOutputMenu));
  const ScreenImage& s = t.terminal.LastPresented();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(t.session.settings[slot::kDoubleWide], "YES");
  // Rows 3 and 16 are blank rows inside the box. A full redraw after the answer would have wiped
  // both marks.
  EXPECT_EQ(TextAt(s, 3, 10, 4), "MARK");
  EXPECT_EQ(TextAt(s, 16, 10, 4), "MARK");
  // Row 15 must be free of the question's remains: the question begins at column 12, left of the
  // prompt's column 20, so writing the prompt alone would not cover it.
  EXPECT_EQ(RowText(s, 15), RowText(FreshSubMenu(), 15));
  EXPECT_EQ(s.cursor_column, 62);
}

struct ScriptCase {
  const char* name;
  // Plain characters are typed as they stand, and names in angle brackets are special keys. Upper
  // and lower case letters both appear because either must choose the same line.
  std::string keys;
  std::map<int, std::string> changed;  // every other slot keeps its marker
  Way way;
  // Counts the beep that announces a yes/no question together with one for each refused key or
  // entry: \"c<ret>n\" gives 2, one for the question and one for Enter.
  int bells;
};

// Scripts run from the sub-menu prompt through a screen and, as a rule, back. Only choice A of
// paper or envelope, or a leaving key at the prompt itself, ends at the main menu. A refused entry
// starts again from an empty field: \"pb16<ret>15<ret>\" beeps once for 16, which is above 15, and
// stores \"15\". An empty starting line is stored empty, while an empty address TAB becomes \"1\".
// Accepted digits are stored as typed, so \"00\" and \"07\" keep their zeros.
const ScriptCase kScriptCases[] = {
    // The sub-menu prompt.
    {"F1 at the prompt", "<f1>", {}, Way::kMainMenu, 0},
    {"F10 at the prompt", "<f10>", {}, Way::kMainMenu, 0},
    {"Esc at the prompt", "<esc>", {}, Way::kMainMenu, 0},
    {"refused keys", "xA1<up><ret>", {}, Way::kSubMenu, 5},

    // Comment-line centring and double wide.
    {"C yes", "cy", {{slot::kCentreComments, "YES"}}, Way::kSubMenu, 1},
    {"C no", "CN", {{slot::kCentreComments, "NO"}}, Way::kSubMenu, 1},
    {"D yes", "Dy", {{slot::kDoubleWide, "YES"}}, Way::kSubMenu, 1},
    {"D no", "dn", {{slot::kDoubleWide, "NO"}}, Way::kSubMenu, 1},
    {"Enter refused at a question", "c<ret>n", {{slot::kCentreComments, "NO"}}, Way::kSubMenu, 2},
    {"F1 at a question", "c<f1>", {}, Way::kSubMenu, 1},
    {"F10 at a question", "d<f10>", {}, Way::kSubMenu, 1},
    {"Esc at a question", "d<esc>", {}, Way::kSubMenu, 1},
    {"F1 after a question leaves", "c<f1><f1>", {}, Way::kMainMenu, 1},
    {"both questions in a row",
     "cydn",
     {{slot::kCentreComments, "YES"}, {slot::kDoubleWide, "NO"}},
     Way::kSubMenu,
     2},

    // Print style.
    {"style quit", "gq", {}, Way::kSubMenu, 0},
    {"style Esc at the notice", "g<esc>", {}, Way::kSubMenu, 0},
    {"style F1 at the notice", "g<f1>", {}, Way::kSubMenu, 0},
    {"style F10 at the notice", "g<f10>", {}, Way::kSubMenu, 0},
    {"style Esc at the selection", "gc<esc>", {}, Way::kSubMenu, 0},
    {"style F1 at the selection", "gc<f1>", {}, Way::kSubMenu, 0},
    {"style F10 at the selection", "gC<f10>", {}, Way::kSubMenu, 0},
    {"style A",
     "gca",
     {{slot::kLineCharacter, "\xC4"}, {slot::kLeftFiller, "\xB1"}, {slot::kRightFiller, "\xB1"}},
     Way::kSubMenu,
     0},
    {"style B",
     "GCB",
     {{slot::kLineCharacter, "\xC4"}, {slot::kLeftFiller, "\xDB"}, {slot::kRightFiller, "\xDB"}},
     Way::kSubMenu,
     0},
    {"style C",
     "gcc",
     {{slot::kLineCharacter, "\xC4"}, {slot::kLeftFiller, "\xF0"}, {slot::kRightFiller, "\xF0"}},
     Way::kSubMenu,
     0},
    {"style D",
     "gcd",
     {{slot::kLineCharacter, "="}, {slot::kLeftFiller, "\\"}, {slot::kRightFiller, "/"}},
     Way::kSubMenu,
     0},
    {"style E",
     "gce",
     {{slot::kLineCharacter, "-"}, {slot::kLeftFiller, "<"}, {slot::kRightFiller, ">"}},
     Way::kSubMenu,
     0},
    {"style F",
     "gcf",
     {{slot::kLineCharacter, "-"}, {slot::kLeftFiller, "|"}, {slot::kRightFiller, "|"}},
     Way::kSubMenu,
     0},
    {"style refused keys",
     "gxc<up>gE",
     {{slot::kLineCharacter, "-"}, {slot::kLeftFiller, "<"}, {slot::kRightFiller, ">"}},
     Way::kSubMenu,
     3},

    // Last line: trailing blanks go whatever key ends the entry.
    {"last line Enter", "l  x  <ret>", {{slot::kLastLine, "slot 31  x"}}, Way::kSubMenu, 0},
    {"last line Esc", "l   <esc>", {{slot::kLastLine, "slot 31"}}, Way::kSubMenu, 0},
    {"last line F1", "l   <f1>", {{slot::kLastLine, "slot 31"}}, Way::kSubMenu, 0},
    {"last line F10", "l   <f10>", {{slot::kLastLine, "slot 31"}}, Way::kSubMenu, 0},
    {"last line Up", "l   <up>", {{slot::kLastLine, "slot 31"}}, Way::kSubMenu, 0},
    {"last line leading blanks stay",
     "l<ins><home>  <ret>",
     {{slot::kLastLine, "  slot 31"}},
     Way::kSubMenu,
     0},
    {"last line erased", "l<home><c-end><f1>", {{slot::kLastLine, ""}}, Way::kSubMenu, 0},

    // Heading and footer lines.
    {"heading six Enters", "h" + Repeat("<ret>", 6), {}, Way::kSubMenu, 0},
    {"heading trailing blanks stay",
     "hA  <ret>B<f1>",
     {{slot::Heading(1), "slot 32A  "}, {slot::Heading(2), "slot 33B"}},
     Way::kSubMenu,
     0},
    {"heading Up on line 1", "h<up>X<f10>", {{slot::Heading(1), "slot 32X"}}, Way::kSubMenu, 1},
    {"heading Up goes back",
     "h<ret><ret><up>Y<f1>",
     {{slot::Heading(2), "slot 33Y"}},
     Way::kSubMenu,
     0},
    {"heading other exit keys go down",
     "h1<esc>2<down>3<pgup>4<pgdn>5<f2>6<ret>",
     {{slot::Heading(1), "slot 321"},
      {slot::Heading(2), "slot 332"},
      {slot::Heading(3), "slot 343"},
      {slot::Heading(4), "slot 354"},
      {slot::Heading(5), "slot 365"},
      {slot::Heading(6), "slot 376"}},
     Way::kSubMenu,
     0},
    {"heading F1 on line 4",
     "ha<ret>b<ret>c<ret>d<f1>",
     {{slot::Heading(1), "slot 32a"},
      {slot::Heading(2), "slot 33b"},
      {slot::Heading(3), "slot 34c"},
      {slot::Heading(4), "slot 35d"}},
     Way::kSubMenu,
     0},
    {"footer lines",
     "fQ<ret><ret><ret>W<f1>",
     {{slot::Footer(1), "slot 38Q"}, {slot::Footer(4), "slot 41W"}},
     Way::kSubMenu,
     0},
    {"footer Up on line 1", "f<up><up>Z<f10>", {{slot::Footer(1), "slot 38Z"}}, Way::kSubMenu, 2},

    // Paper.
    {"paper A", "pa", {{slot::kLetterhead, "YES"}, {slot::kStartingLine, "0"}}, Way::kMainMenu, 0},
    {"paper A in capitals",
     "PA",
     {{slot::kLetterhead, "YES"}, {slot::kStartingLine, "0"}},
     Way::kMainMenu,
     0},
    {"paper B refuses above 15",
     "pb16<ret>15<ret>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, "15"}},
     Way::kSubMenu,
     1},
    {"paper B empty",
     "pb<ret>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, ""}},
     Way::kSubMenu,
     0},
    {"paper B double zero",
     "pb00<ret>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, "00"}},
     Way::kSubMenu,
     0},
    {"paper B digits only",
     "pbx7<f1>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, "7"}},
     Way::kSubMenu,
     1},
    {"paper B F10 in the field obeys the range",
     "pb99<f10>3<esc>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, "3"}},
     Way::kSubMenu,
     1},
    {"paper F1", "p<f1>", {}, Way::kSubMenu, 0},
    {"paper F10", "p<f10>", {}, Way::kSubMenu, 0},
    {"paper Esc", "p<esc>", {}, Way::kSubMenu, 0},
    {"paper refused key",
     "pcb5<ret>",
     {{slot::kLetterhead, "NO"}, {slot::kStartingLine, "5"}},
     Way::kSubMenu,
     1},

    // Envelope.
    {"envelope A empty", "ea<ret>", {{slot::kAddressTab, "1"}}, Way::kMainMenu, 0},
    {"envelope A refuses 0 and above 45",
     "ea0<ret>00<ret>46<ret>99<ret>45<ret>",
     {{slot::kAddressTab, "45"}},
     Way::kMainMenu,
     4},
    {"envelope A leading zero kept", "EA07<f1>", {{slot::kAddressTab, "07"}}, Way::kMainMenu, 0},
    {"envelope A F10 in the field", "ea0<f10><up>", {{slot::kAddressTab, "1"}}, Way::kMainMenu, 1},
    {"envelope B", "eb", {{slot::kAddressTab, "1"}}, Way::kSubMenu, 0},
    {"envelope F1", "e<f1>", {}, Way::kSubMenu, 0},
    {"envelope F10", "e<f10>", {}, Way::kSubMenu, 0},
    {"envelope Esc", "e<esc>", {}, Way::kSubMenu, 0},

    // The sub-menu comes back after each screen and keeps going.
    {"one screen after another",
     "gca"
     "pb5<ret>"
     "cy"
     "eb",
     {{slot::kLineCharacter, "\xC4"},
      {slot::kLeftFiller, "\xB1"},
      {slot::kRightFiller, "\xB1"},
      {slot::kLetterhead, "NO"},
      {slot::kStartingLine, "5"},
      {slot::kCentreComments, "YES"},
      {slot::kAddressTab, "1"}},
     Way::kSubMenu,
     1},
    {"leaving after other screens",
     "hX<f1>ea<ret>",
     {{slot::Heading(1), "slot 32X"}, {slot::kAddressTab, "1"}},
     Way::kMainMenu,
     0},
};

// For a new case, list each slot the script changes, even one the operator did not type into:
// \"pa\" also sets the starting line to \"0\". A slot left out must still hold its marker.
TEST(PrintedOutputMenu, KeyScriptsStoreTheirSlotsAndLeaveTheRightWay) {
  for (const ScriptCase& c : kScriptCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    TestSession t;
    FillWithMarkers(t.session.settings);
    t.terminal.Press(c.keys);
    const Way way = RunSubMenu(t);
    // One side is made a std::string so that the words are compared and not the two pointers.
    EXPECT_EQ(Name(way), std::string(Name(c.way))) << ScreenDump(t.terminal.LastPresented());
    // Catches a screen that returns too early: in \"c<f1><f1>\" the first F1 must only cancel the
    // question, and leaving there would keep the second one unread.
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
    EXPECT_EQ(t.terminal.Bells(), c.bells);
    // Goes through the whole table and not just the changed slots, since a write to a neighbouring
    // slot would otherwise pass unseen.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const auto found = c.changed.find(slot);
      const std::string expected = found == c.changed.end() ? Marker(slot) : found->second;
      EXPECT_EQ(t.session.settings[slot], expected) << "slot " << slot;
    }
  }
}

}  // namespace
}  // namespace km::testing
