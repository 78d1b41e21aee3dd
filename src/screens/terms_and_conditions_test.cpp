/*
 * Runs the terms screen on scripted keys and checks both stages of its work on the slots. The
 * layout test queues no keys, so it sees the screen just after entry, with texts trimmed and cut
 * but nothing capitalised or padded. The key cases then separate leaving early, which keeps the
 * texts in that form, from completing all ten selections, which turns them into 25 characters in
 * capitals.
 */
#include "screens/terms_and_conditions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Factory defaults, with a text padded by an earlier visit and one longer
// than its field, as only a hand-edited settings file holds it.
void LoadTerms(TestSession& t) {
  ApplyFactoryDefaults(t.session.settings);
  // The 13 characters and 12 blanks make up the full 25 of a field, as a completed screen would
  // pad them. The lower case shows whether the capitals have been applied.
  t.session.settings[slot::Terms(2)] = "paid by check" + std::string(12, ' ');
  // These 31 characters are six more than the field holds; the cut drops "Y DATE" and leaves
  // DELIVER at the end.
  t.session.settings[slot::Terms(3)] = "NET 30 DAYS AFTER DELIVERY DATE";
}

// Selection 2 trimmed of its padding on entry, selection 3 cut to the field.
constexpr std::string_view kFirstSelectionText = R"(
  |                                                                                |
  |                       ╔════════════════════════════════╗                       |
  |                       ║  CUSTOMIZE TERMS & CONDITIONS  ║                       |
  |                       ╚════════════════════════════════╝                       |
  |                                                                                |
  |                                                                                |
  |        ╔══════════════════════════════════════════════════════════════╗        |
  |        ║  Enter New Terms For Selection #1: PAID - CASH-------------- ║        |
  |        ║  Enter New Terms For Selection #2: paid by check------------ ║        |
  |        ║  Enter New Terms For Selection #3: NET 30 DAYS AFTER DELIVER ║        |
  |        ║  Enter New Terms For Selection #4: PREPAID ORDER------------ ║        |
  |        ║  Enter New Terms For Selection #5: COLLECT ON DELIVERY------ ║        |
  |        ║  Enter New Terms For Selection #6: NET CASH - 10 DAYS------- ║        |
  |        ║  Enter New Terms For Selection #7: NET CASH - 15 DAYS------- ║        |
  |        ║  Enter New Terms For Selection #8: NET CASH - 30 DAYS------- ║        |
  |        ║  Enter New Terms For Selection #9: DUE ON RECEIPT----------- ║        |
  |        ║  Enter New Terms For Selection 10: SPECIAL PRE-ARRANGEMENT-- ║        |
  |        ╚══════════════════════════════════════════════════════════════╝        |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// The bright white cells show how long each text is. On row 9 there are 13 of them and then 12
// yellow dashes; on row 10 the cut text fills all 25, so no dash is left. Row 8 is yellow
// throughout, because its field is already being edited.
constexpr std::string_view kFirstSelectionColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwyyyyyyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwyyyyyyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwyyyyyyyyyyywwWWWWWWWW|
  |WWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwyywwWWWWWWWW|
  |WWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(TermsAndConditions, ScreenLayoutWhileTheFirstSelectionIsEdited) {
  TestSession t;
  LoadTerms(t);
  EXPECT_FALSE(RunScreen(t, EditTermsAndConditions));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kFirstSelectionText));
  EXPECT_TRUE(ColoursAre(s, kFirstSelectionColours));
  // PAID - CASH has 11 characters from column 46, which puts the cursor behind it in column 57.
  EXPECT_TRUE(CursorIs(s, 8, 57, CursorShape::kOverwrite));

  // Without any key pressed, both slots have already changed: the screen writes the trimmed and
  // cut texts back while it draws the rows.
  EXPECT_EQ(t.session.settings[slot::Terms(2)], "paid by check");
  EXPECT_EQ(t.session.settings[slot::Terms(3)], "NET 30 DAYS AFTER DELIVER");
}

// Nine Enters lead from selection 1 to selection 10, and a tenth completes the screen. This is why
// the emptied selection 2 needs nine more Enters after the first, and why Up after nine Enters
// lands on selection 9. Blanks typed at the end are trimmed as the field is left, so "cod only  "
// is stored without them. In the last case nine different keys each leave one field; the ! is then
// added behind the 23 characters of selection 10, and one blank pads the result to 25.
const ScreenKeyCase kKeyCases[] = {
    {"F1 at once keeps the case and pads nothing",
     "<f1>",
     {{slot::Terms(1), "PAID - CASH"},
      {slot::Terms(2), "paid by check"},
      {slot::Terms(3), "NET 30 DAYS AFTER DELIVER"}},
     0},
    {"completing the screen capitalises and pads all ten",
     Repeat("<ret>", 10),
     {{slot::Terms(1), "PAID - CASH" + std::string(14, ' ')},
      {slot::Terms(2), "PAID BY CHECK" + std::string(12, ' ')},
      {slot::Terms(3), "NET 30 DAYS AFTER DELIVER"},
      {slot::Terms(10), "SPECIAL PRE-ARRANGEMENT  "}},
     0},
    {"lower case typed stays until the tenth selection is finished",
     "<home><c-end>cod only  " + Repeat("<ret>", 8) + "<f10>",  // F10 on selection 10
     {{slot::Terms(1), "cod only"},
      {slot::Terms(2), "paid by check"},
      {slot::Terms(10), "SPECIAL PRE-ARRANGEMENT"}},
     0},
    {"an emptied selection is empty, or 25 blanks once completed",
     "<ret><home><c-end>" + Repeat("<ret>", 9),
     {{slot::Terms(2), std::string(25, ' ')}},
     0},
    {"Up on selection 1 beeps and edits it again",
     "<up><home><c-end>x<f1>",
     {{slot::Terms(1), "x"}},
     1},
    {"Up on selection 10 goes back to selection 9",
     Repeat("<ret>", 9) + "<up><home><c-end>due now<f1>",
     {{slot::Terms(9), "due now"}, {slot::Terms(10), "SPECIAL PRE-ARRANGEMENT"}},
     0},
    {"Esc, Down, PgUp, PgDn and F2 to F9 move on like Enter",
     "<home><c-end>t<esc>"
     "<home><c-end>t<down>"
     "<home><c-end>t<pgup>"
     "<home><c-end>t<pgdn>"
     "<home><c-end>t<f2>"
     "<home><c-end>t<f4>"
     "<home><c-end>t<f6>"
     "<home><c-end>t<f8>"
     "<home><c-end>t<f9>"
     "!<ret>",  // selection 10 completes the screen
     {{slot::Terms(1), "T" + std::string(24, ' ')},
      {slot::Terms(9), "T" + std::string(24, ' ')},
      {slot::Terms(10), "SPECIAL PRE-ARRANGEMENT! "}},
     0},
};

TEST(TermsAndConditions, KeyScripts) {
  // Every case relies on LoadTerms for its own start: later ones expect "paid by check" in lower
  // case although an earlier case ends with it capitalised and padded.
  ExpectKeyCases(kKeyCases, LoadTerms, EditTermsAndConditions);
}

}  // namespace
}  // namespace km::testing
