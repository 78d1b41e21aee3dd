/*
 * Drives the category names screen with scripted keys and checks the picture, the colours, the
 * cursor and the stored slots. A script that runs out while the screen still waits for a key makes
 * RunScreen return false, which is how a test freezes the screen in the middle of an edit and
 * looks at the last picture. RunScreen returns true once the screen function has come back. The
 * two picture constants describe a first visit on field 1, and the second-visit test replaces just
 * the rows that differ.
 */
#include "screens/sales_categories.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Factory defaults with two names that do not fit their field.
void LoadNames(TestSession& t) {
  // The defaults go in first, because they fill every category name and would overwrite the two
  // set below.
  ApplyFactoryDefaults(t.session.settings);
  // Cut to 11 this is "Cat one" and four blanks, so the field counts as full although its text is
  // short.
  t.session.settings[CategoryNameSlot(1)] = "Cat one    xyz";
  // Twelve characters, one more than the field holds, so the cut drops the final s.
  t.session.settings[CategoryNameSlot(2)] = "Twelve chars";
}

// Field 1 in the editor's yellow, the others as stored, trimmed, over the
// prompts' dashes; a name too long for its field is cut on entry.
constexpr std::string_view kFirstNameText = R"(
  |                                                                                |
  |                       ╔══════════════════════════════╗                         |
  |                       ║ RENAME ALL SALES CATEGORIES  ║                         |
  |                       ╚══════════════════════════════╝                         |
  |                                                                                |
  |                                                                                |
  |           ╔══════════════════════════════════════════════════════╗             |
  |           ║  Enter New Name For Sales Category #1:  Cat one      ║             |
  |           ║  Enter New Name For Sales Category #2:  Twelve char  ║             |
  |           ║  Enter New Name For Sales Category #3:  ab---------  ║             |
  |           ║  Enter New Name For Sales Category #4:  Sale Cat #4  ║             |
  |           ║  Enter New Name For Sales Category #5:  Sale Cat #5  ║             |
  |           ║  Enter New Name For Sales Category #6:  Sale Cat #6  ║             |
  |           ║  Enter New Name For Sales Category #7:  Sale Cat #7  ║             |
  |           ║  Enter New Name For Sales Category #8:  Sale Cat #8  ║             |
  |           ║  Enter New Name For Sales Category #9:  Sale Cat #9  ║             |
  |           ║  Enter New Name For Sales Category 10:  Sale Cat 10  ║             |
  |           ║  Enter New Name For Sales Category 11:  LABOR CHRGS  ║             |
  |           ║  Enter New Name For Sales Category 12:  SHIPPING---  ║             |
  |           ╚══════════════════════════════════════════════════════╝             |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// One letter stands for the colour of one cell: y is the field being edited, w the frame and the
// stored names, g the prompts with their dashes, and W the screen around the frame. Row 10 shows
// the trimming: "ab" gives two w cells, and the nine dashes behind it stay g. On row 19 SHIPPING
// gives eight w cells and three g.
constexpr std::string_view kFirstNameColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggyyyyyyyyyyywwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwgggggggggwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwgggwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(SalesCategories, ScreenLayoutWhileTheFirstNameIsEdited) {
  TestSession t;
  LoadNames(t);
  // Eight characters fit the field, so the cut leaves them alone. The screen shows "ab" and nine
  // dashes while the slot keeps its six blanks, which tells trimming for display from trimming in
  // the settings.
  t.session.settings[CategoryNameSlot(3)] = "ab      ";
  // No key is scripted, so the screen is still waiting in field 1 when the picture is taken.
  EXPECT_FALSE(RunScreen(t, EditSalesCategories));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kFirstNameText));
  EXPECT_TRUE(ColoursAre(s, kFirstNameColours));
  // A full field: the cursor waits behind its last cell.
  EXPECT_TRUE(CursorIs(s, 8, 65, CursorShape::kOverwrite));

  // The cut is stored while drawing, before field 2 is ever reached.
  EXPECT_EQ(t.session.settings[CategoryNameSlot(2)], "Twelve char");
  EXPECT_EQ(t.session.settings[CategoryNameSlot(3)], "ab      ");  // cut, not trimmed, until edited
}

TEST(SalesCategories, AfterACompletedVisitCategoryTwelveCoversItsDashes) {
  TestSession t;
  ApplyFactoryDefaults(t.session.settings);
  // Each Enter leaves one field, so twelve of them run from field 1 past field 12 and complete the
  // cycle. Only that triggers the padding the second visit depends on.
  t.terminal.Press(Repeat("<ret>", 12));
  // Asserted, because the second visit proves nothing unless the first one came back.
  ASSERT_TRUE(RunScreen(t, EditSalesCategories));
  // The keys are used up by now, so this visit stops in field 1 with the padded names on screen.
  EXPECT_FALSE(RunScreen(t, EditSalesCategories));
  const ScreenImage& s = t.terminal.LastPresented();
  // The defaults padded to 11; category 12 is written as held, so its
  // padding covers the dashes.
  const std::string second_visit_text = WithRows(kFirstNameText, R"(
     8|           ║  Enter New Name For Sales Category #1:  Sale Cat #1  ║             |
     9|           ║  Enter New Name For Sales Category #2:  Sale Cat #2  ║             |
    10|           ║  Enter New Name For Sales Category #3:  Sale Cat #3  ║             |
    19|           ║  Enter New Name For Sales Category 12:  SHIPPING     ║             |
  )");
  // Only two rows change colour. "Sale Cat #3" fills all 11 cells where "ab" left dashes, and
  // category 12 now writes 8 letters and 3 blanks in white. Rows 8 and 9 have new text but keep
  // their 11 yellow and 11 white cells.
  const std::string second_visit_colours = WithRows(kFirstNameColours, R"(
    10|WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
    19|WWWWWWWWWWWwwwgggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwwWWWWWWWWWWWWW|
  )");
  EXPECT_TRUE(TextIs(s, second_visit_text));
  EXPECT_TRUE(ColoursAre(s, second_visit_colours));
  // The padded blanks count as text: the cursor starts behind them.
  EXPECT_TRUE(CursorIs(s, 8, 65, CursorShape::kOverwrite));
}

// Each case gives a title, the keys, the slots expected afterwards and the number of beeps. Home
// followed by Ctrl-End empties a field. Leaving a field trims its name, so "Cat one" loses its
// four blanks under F1 and gets them back only from the padding. In the last case the field holds
// 11 characters, so x is refused with a beep; Left then moves onto the eleventh cell and !
// overwrites the blank there, giving "Cat one", three blanks and "!".
const ScreenKeyCase kKeyCases[] = {
    {"F1 at once leaves names cut, the first one trimmed, none padded",
     "<f1>",
     {{CategoryNameSlot(1), "Cat one"},
      {CategoryNameSlot(2), "Twelve char"},
      {CategoryNameSlot(3), "Sale Cat #3"},
      {CategoryNameSlot(12), "SHIPPING"}},
     0},
    {"F10 acts like F1",
     "<f10>",
     {{CategoryNameSlot(1), "Cat one"},
      {CategoryNameSlot(2), "Twelve char"},
      {CategoryNameSlot(12), "SHIPPING"}},
     0},
    {"completing every field pads every name to 11",
     Repeat("<ret>", 12),
     {{CategoryNameSlot(1), "Cat one    "},
      {CategoryNameSlot(2), "Twelve char"},
      {CategoryNameSlot(10), "Sale Cat 10"},
      {CategoryNameSlot(11), "LABOR CHRGS"},
      {CategoryNameSlot(12), "SHIPPING   "}},
     0},
    {"an emptied name stays empty when left early",
     "<home><c-end><f1>",
     {{CategoryNameSlot(1), ""}},
     0},
    {"an emptied name becomes 11 blanks on completion",
     "<home><c-end>" + Repeat("<ret>", 12),
     {{CategoryNameSlot(1), std::string(11, ' ')}},
     0},
    {"Up on field 1 beeps and edits field 1 again",
     "<up><home><c-end>z<f1>",
     {{CategoryNameSlot(1), "z"}, {CategoryNameSlot(2), "Twelve char"}},
     1},
    {"Up on field 12 goes back to field 11",
     Repeat("<ret>", 11) + "<up><home><c-end>q<f1>",
     {{CategoryNameSlot(1), "Cat one"},
      {CategoryNameSlot(11), "q"},
      {CategoryNameSlot(12), "SHIPPING"}},
     0},
    {"text typed before Up stays in the slot",
     "<ret><home><c-end>new <up><f10>",
     {{CategoryNameSlot(1), "Cat one"}, {CategoryNameSlot(2), "new"}},
     0},
    {"Esc, Down, PgUp, PgDn and F2 to F9 move on and keep the lower-case edit",
     "<home><c-end>a<esc>"
     "<home><c-end>b<down>"
     "<home><c-end>c<pgup>"
     "<home><c-end>d<pgdn>"
     "<home><c-end>e<f2>"
     "<home><c-end>f<f3>"
     "<home><c-end>g<f5>"
     "<home><c-end>h<f9>"
     "<f1>",  // on field 9
     {{CategoryNameSlot(1), "a"},
      {CategoryNameSlot(2), "b"},
      {CategoryNameSlot(3), "c"},
      {CategoryNameSlot(4), "d"},
      {CategoryNameSlot(5), "e"},
      {CategoryNameSlot(6), "f"},
      {CategoryNameSlot(7), "g"},
      {CategoryNameSlot(8), "h"},
      {CategoryNameSlot(9), "Sale Cat #9"}},
     0},
    {"a name that fills its field refuses typing until the cursor moves",
     "x<left>!<f1>",
     {{CategoryNameSlot(1), "Cat one   !"}},
     1},
};

// LoadNames prepares the slots, which is why the cases expect "Cat one" and "Twelve char" instead
// of the default names.
TEST(SalesCategories, KeyScripts) { ExpectKeyCases(kKeyCases, LoadNames, EditSalesCategories); }

}  // namespace
}  // namespace km::testing
