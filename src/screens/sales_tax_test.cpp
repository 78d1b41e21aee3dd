/*
 * Drives the sales tax screen through its two pages: the explanation with its Y/N question, then
 * the parameter page with the rate and twelve YES/NO flags. Scripts reach the second page by
 * starting with y. When the keys run out before the screen returns, RunScreen gives false and the
 * last picture shows the field being edited, so layout and navigation tests expect false. Tests of
 * the stored slots mostly end with a key that leaves the screen. LoadTax supplies values that do
 * not fit their fields, to make the cutting visible.
 */
#include "screens/sales_tax.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// 67 characters, shown from column 6 to column 72 of row 23 while the rate is edited.
const std::string kRateExample =
    "(eg: 5% =.05   6.5% =.065   6.25% = .0625   10% =.10   12.5% =.125)";
// Columns 3 to 77 of row 23: 26 blanks put the 21-character hint at column 29, and 28 blanks
// follow it. Comparing the blanks too proves that nothing of the longer rate example is left on
// either side.
const std::string kYesNoHintRow =
    std::string(26, ' ') + "(Enter 'YES' or 'NO')" + std::string(28, ' ');
// The 28 characters include the blank at each end, since the title is compared from column 25 of
// row 3. It appears on the parameter page only, so tests use it to tell the two pages apart.
const std::string kParameterTitle = " RESET SALES TAX PARAMETERS ";

// Factory defaults, with a category name too long for its caption and two
// flags as only a hand-edited settings file holds them.
void LoadTax(TestSession& t) {
  // Must come first, as the defaults would replace the special values below.
  ApplyFactoryDefaults(t.session.settings);
  // A caption takes the first 18 characters, "A name far too lon". The slot itself keeps the whole
  // name, because this screen cuts only the caption.
  t.session.settings[CategoryNameSlot(2)] = "A name far too long for a caption";
  // The cut to three characters turns this into a valid YES without any editing.
  t.session.settings[CategoryTaxSlot(2)] = "YESS";
  // The cut leaves "no" and a blank, which stays in lower case until the operator leaves that
  // field.
  t.session.settings[CategoryTaxSlot(3)] = "no x";
}

// Compared cell by cell with what ShowExplanation prints, so a change of wording or spacing there
// has to be repeated here.
constexpr std::string_view kExplanationText = R"(
  |                                                                                |
  |                        ╔══════════════════════════════╗                        |
  |                        ║      SALES TAX CHARGES       ║                        |
  |                        ╚══════════════════════════════╝                        |
  |                                                                                |
  |    ╔══════════════════════════════════════════════════════════════════════╗    |
  |    ║                                                                      ║    |
  |    ║  Sales Tax Laws vary a great deal from place to place. This routine  ║    |
  |    ║  will help you adapt 'KM' to your own special Sales Tax Laws.  All   ║    |
  |    ║  you need to know is your Sales Tax Percentage Rate, and what items  ║    |
  |    ║  are Taxable, and what Items are NOT taxable.                        ║    |
  |    ║                                                                      ║    |
  |    ║                                                                      ║    |
  |    ║                          CONTUNUE? (Y/N):                            ║    |
  |    ║                                                                      ║    |
  |    ╚══════════════════════════════════════════════════════════════════════╝    |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// The title and the four lines of explanation are yellow, while the question is bright white like
// the frame. ShowExplanation switches the console colour between the two groups.
constexpr std::string_view kExplanationColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwyyyyyyyyyyyyyyyyywwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWW|
  |WWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(SalesTax, ExplanationPage) {
  TestSession t;
  LoadTax(t);
  // x is not among the accepted answers, so the page stays and goes on waiting; the script ends
  // there.
  t.terminal.Press("x");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kExplanationText));
  EXPECT_TRUE(ColoursAre(s, kExplanationColours));
  // Only the explanation page asks for a light blue border; the parameter page opens with the
  // border left as it is.
  EXPECT_EQ(s.border_colour, colour::kLightBlue);
  // The refused key beeped and was not echoed; the echo belongs behind the prompt.
  EXPECT_EQ(t.terminal.Bells(), 1);
  // The question is 17 characters long and starts at column 32, which puts the cursor at 32 + 17 =
  // 49.
  EXPECT_TRUE(CursorIs(s, 14, 49, CursorShape::kNormal));
}

// Covers both ways out of the question. N in either case, F1 and F10 leave the screen, while Y,
// Enter and Esc go on to the parameters.
TEST(SalesTax, ExplanationPageAnswers) {
  const struct {
    const char* keys;
    bool goes_on;
  } cases[] = {
      {"n", false}, {"N", false},    {"<f1>", false}, {"<f10>", false},
      {"y", true},  {"<ret>", true}, {"<esc>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new session for each answer keeps the slots, the picture and the count of beeps from
    // carrying over.
    TestSession t;
    LoadTax(t);
    t.terminal.Press(c.keys);
    const bool returned = RunScreen(t, EditSalesTax);
    // Going on means waiting in the rate field with no keys left, so RunScreen returns true
    // exactly for the answers that leave.
    EXPECT_EQ(returned, !c.goes_on);
    // Checked in both directions: after a leaving answer the last picture is still the
    // explanation, whose title differs.
    EXPECT_EQ(TextAt(t.terminal.LastPresented(), 3, 25, 28) == kParameterTitle, c.goes_on);
    EXPECT_EQ(t.terminal.Bells(), 0);
    // Leaving from the explanation touches no slot.
    if (!c.goes_on) {
      // Drawing the parameter page would have cut this flag to "YES", so the full text proves that
      // the page was never drawn.
      EXPECT_EQ(t.session.settings[CategoryTaxSlot(2)], "YESS");
    }
  }
}

// The captions cut to 18 characters, the flags cut to three and shown
// trimmed, the rate's example on the blue row 23.
constexpr std::string_view kRateText = R"(
  |                                                                                |
  |                       ╔══════════════════════════════╗                         |
  |                       ║ RESET SALES TAX PARAMETERS   ║                         |
  |                       ╚══════════════════════════════╝                         |
  |                                                                                |
  |                                                                                |
  |           ╔══════════════════════════════════════════════════════╗             |
  |           ║   Enter Sales Tax Percentage Rate.......:   .05----- ║             |
  |           ║   Charge Sales Tax on Sale Cat #1.......:   YES      ║             |
  |           ║   Charge Sales Tax on A name far too lon:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #3.......:   no-      ║             |
  |           ║   Charge Sales Tax on Sale Cat #4.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #5.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #6.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #7.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #8.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat #9.......:   YES      ║             |
  |           ║   Charge Sales Tax on Sale Cat 10.......:   YES      ║             |
  |           ║   Charge Sales Tax on LABOR CHRGS.......:   YES      ║             |
  |           ║   Charge Sales Tax on SHIPPING..........:   NO-      ║             |
  |           ╚══════════════════════════════════════════════════════╝             |
  |                                                                                |
  |     (eg: 5% =.05   6.5% =.065   6.25% = .0625   10% =.10   12.5% =.125)        |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// Row 8 has eight yellow cells, the whole rate field, including the five dashes behind ".05". On
// rows 11 and 20 a two-letter flag leaves one g cell, the last dash of its prompt. Row 23 turns b
// only under the 67 characters of the example.
constexpr std::string_view kRateColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggyyyyyyyywwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwgwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwgwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(SalesTax, ParameterPageLayoutWhileTheRateIsEdited) {
  TestSession t;
  LoadTax(t);
  // Answers the explanation page; the script then ends with the rate field open.
  t.terminal.Press("y");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kRateText));
  EXPECT_TRUE(ColoursAre(s, kRateColours));
  // The value column is 58 and ".05" has three characters, so the cursor waits at 61, behind the
  // text.
  EXPECT_TRUE(CursorIs(s, 8, 61, CursorShape::kOverwrite));

  // Category k has its caption at index k - 1. "Sale Cat #1" is 11 characters long and gets 7 dots
  // to reach 18.
  EXPECT_EQ(t.session.captions[0], "Sale Cat #1.......");
  EXPECT_EQ(t.session.captions[1], "A name far too lon");
  // Eight letters and ten dots.
  EXPECT_EQ(t.session.captions[11], "SHIPPING..........");
  // Flags are cut on entry, not yet trimmed or checked.
  EXPECT_EQ(t.session.settings[CategoryTaxSlot(2)], "YES");
  // The blank is still stored, although the screen shows "no" followed by a dash.
  EXPECT_EQ(t.session.settings[CategoryTaxSlot(3)], "no ");
}

TEST(SalesTax, AnEmptiedRateShowsZeroInBrightWhiteAndTheYesNoHintFollows) {
  TestSession t;
  LoadTax(t);
  // y passes the explanation, Home and Ctrl-End empty the rate, and Enter leaves the field. Only
  // on leaving is the empty rate replaced, so the script needs that last key.
  t.terminal.Press("y<home><c-end><ret>");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  const ScreenImage& s = t.terminal.LastPresented();
  // An empty rate is never left in the settings.
  EXPECT_EQ(t.session.settings[slot::kTaxRate], ".00");
  // ".00" in bright white over the yellow field, category 1 edited, the
  // yes/no hint in place of the example.
  const std::string emptied_rate_text = WithRows(kRateText, R"(
     8|           ║   Enter Sales Tax Percentage Rate.......:   .00----- ║             |
    23|                            (Enter 'YES' or 'NO')                               |
  )");
  // The replacement is printed after the editor has finished, so its three characters are white
  // and the five cells behind them keep the editor's yellow. Row 9 has three yellow cells for the
  // flag now being edited. On row 23 the b cells run from column 3 to 77, wider than under the
  // example, because the whole hint row is repainted.
  const std::string emptied_rate_colours = WithRows(kRateColours, R"(
     8|WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggwwwyyyyywwWWWWWWWWWWWWW|
     9|WWWWWWWWWWWwwwwggggggggggggggggggggggggggggggggggggggggggyyywwwwwwwWWWWWWWWWWWWW|
    23|WWbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbWWW|
  )");
  EXPECT_TRUE(TextIs(s, emptied_rate_text));
  EXPECT_TRUE(ColoursAre(s, emptied_rate_colours));
  // Row 8 + 1, and column 58 + 3 because "YES" fills all three cells.
  EXPECT_TRUE(CursorIs(s, 9, 61, CursorShape::kOverwrite));  // category 1
}

// The captions are kept in the session, so this guards against a second visit showing the ones
// built by the first.
TEST(SalesTax, CaptionsFollowTheNamesOnEveryVisit) {
  TestSession t;
  LoadTax(t);
  // F1 in the rate field ends the first visit, after the captions have been built once.
  t.terminal.Press("y<f1>");
  ASSERT_TRUE(RunScreen(t, EditSalesTax));
  // The trailing blanks have to be trimmed before the dots are added; otherwise the caption would
  // show a gap between name and dots.
  t.session.settings[CategoryNameSlot(12)] = "FREIGHT   ";
  t.terminal.Press("y");
  EXPECT_FALSE(RunScreen(t, EditSalesTax));
  // Seven letters and eleven dots make 18.
  EXPECT_EQ(t.session.captions[11], "FREIGHT...........");
  // Category 12 is on row 8 + 12 = 20. The 45 characters are the 42 of the prompt up to the value
  // column and the three cells of the flag, where NO leaves one dash.
  EXPECT_EQ(TextAt(t.terminal.LastPresented(), 20, 16, 45),
            "Charge Sales Tax on FREIGHT...........:   NO-");
}

// Where the cursor waits after the keys: the field being edited.
struct NavigationCase {
  const char* name;
  // Pressed after the y that opens the parameter page.
  const char* keys;
  int row;  // 8 the rate, 8 + k category k
  // Counted over the whole script.
  int bells;
};

// On the rate, all keys but Up, PgDn, F1 and F10 lead to category 1. The second case shows this by
// pressing Up after each such key to come back, and ends on row 9. Five Enters reach category 5 on
// row 13, and Up then gives row 12. Esc, Down and F2 from category 1 pass 2 and 3 and stop at 4,
// also row 12. PgDn on category 12 leads to category 12 again, so the row stays 20.
const NavigationCase kNavigationCases[] = {
    {"Enter on the rate goes to category 1", "<ret>", 9, 0},
    {"Esc, Down, PgUp and F5 on the rate go to category 1 too", "<esc><up><down><up><pgup><up><f5>",
     9, 0},
    {"Up on the rate beeps and stays", "<up>", 8, 1},
    {"PgDn on the rate jumps to category 12", "<pgdn>", 20, 0},
    {"Up on category 1 goes back to the rate", "<ret><up>", 8, 0},
    {"Up on category 5 goes to category 4", "<ret><ret><ret><ret><ret><up>", 12, 0},
    {"Esc, Down and F2 on a category go on to the next", "<ret><esc><down><f2>", 12, 0},
    {"PgUp on a category goes back to the rate", "<ret><ret><ret><pgup>", 8, 0},
    {"PgDn on a category jumps to category 12, and there edits it again", "<ret><ret><pgdn><pgdn>",
     20, 0},
};

TEST(SalesTax, Navigation) {
  for (const NavigationCase& c : kNavigationCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    TestSession t;
    // Plain defaults hold valid flags, so passing through a category adds no beep and the count
    // reflects the navigation alone.
    ApplyFactoryDefaults(t.session.settings);
    t.terminal.Press("y");
    t.terminal.Press(c.keys);
    // The cursor row means something only while a field is still open, so a script that left the
    // screen ends the test here.
    ASSERT_FALSE(RunScreen(t, EditSalesTax));
    const ScreenImage& s = t.terminal.LastPresented();
    // Adds the picture to the message when one of the checks below fails.
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(s.cursor_row, c.row);
    EXPECT_EQ(t.terminal.Bells(), c.bells);
    if (c.row == 8) {
      // Holds also after coming back from a category: the example spans columns 6 to 72 and so
      // covers the hint at columns 29 to 49.
      EXPECT_EQ(TextAt(s, 23, 6, 67), kRateExample);
    } else {
      // Once the rate has been left, the hint stays for all the categories.
      EXPECT_EQ(TextAt(s, 23, 3, 75), kYesNoHintRow);
    }
  }
}

// Each case gives a title, the keys, the expected slots and the number of beeps. A flag is put in
// capitals and checked only when its own field is left, so PgDn past category 3 leaves "no" with
// its blank. For the refused answers, y and Enter beep, e makes it YE and Enter beeps again, then
// n and Enter beep a third time before o completes NO. In the last case Up and F10 both beep on X;
// after the correction Up reaches the rate, where F10 leaves.
const ScreenKeyCase kKeyCases[] = {
    {"F1 on the rate leaves the flags cut but unchecked",
     "<f1>",
     {{slot::kTaxRate, ".05"},
      {CategoryTaxSlot(1), "YES"},
      {CategoryTaxSlot(2), "YES"},
      {CategoryTaxSlot(3), "no "}},
     0},
    {"F10 on the rate keeps what was typed", "5<f10>", {{slot::kTaxRate, ".055"}}, 0},
    {"any rate text is taken unchecked",
     "<home><c-end>1,5%<ret><f1>",
     {{slot::kTaxRate, "1,5%"}},
     0},
    {"an emptied rate is stored as .00", "<home><c-end><ret><f1>", {{slot::kTaxRate, ".00"}}, 0},
    {"Enter through every field leaves each flag in capitals, and Enter on 12 leaves",
     Repeat("<ret>", 13),
     {{slot::kTaxRate, ".05"},
      {CategoryTaxSlot(1), "YES"},
      {CategoryTaxSlot(2), "YES"},
      {CategoryTaxSlot(3), "NO"},
      {CategoryTaxSlot(11), "YES"},
      {CategoryTaxSlot(12), "NO"}},
     0},
    {"Enter on category 12 after PgDn leaves",
     "<pgdn><ret>",
     {{CategoryTaxSlot(3), "no "}, {CategoryTaxSlot(12), "NO"}},
     0},
    {"lower-case answers are stored in capitals",
     "<ret><home><c-end>no<ret><home><c-end>yes<f1>",
     {{CategoryTaxSlot(1), "NO"}, {CategoryTaxSlot(2), "YES"}},
     0},
    {"Y, YE and N alone are refused",
     "<ret><home><c-end>y<ret>e<ret><home><c-end>n<ret>o<f1>",
     {{CategoryTaxSlot(1), "NO"}},
     3},
    {"F1 on an invalid answer beeps and stays until it is valid",
     "<ret><home><c-end><f1>No<f1>",
     {{CategoryTaxSlot(1), "NO"}},
     1},
    {"neither Up nor F10 leaves an invalid answer",
     "<ret><home><c-end>x<up><f10><bs>yes<up><f10>",
     {{CategoryTaxSlot(1), "YES"}},
     2},
};

TEST(SalesTax, KeyScripts) {
  // Every case starts past the explanation page.
  ExpectKeyCases(
      kKeyCases,
      [](TestSession& t) {
        LoadTax(t);
        // Queued ahead of the keys of the case, so each script begins in the rate field and its 13
        // Enters count the rate and twelve flags.
        t.terminal.Press("y");
      },
      EditSalesTax);
}

}  // namespace
}  // namespace km::testing
