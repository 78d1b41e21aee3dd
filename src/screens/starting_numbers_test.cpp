/*
 * Runs the starting numbers screen on scripted keys and checks the last picture, the cursor, the
 * beeps and the stored slots. LoadNumbers prepares the settings, then the screen consumes the
 * queued keys. The picture tests let the keys run out while a field is still being edited, so they
 * see the screen in the middle of its work; the key cases leave the screen and compare slots.
 * Later pictures are built from the first one by replacing the rows that differ, so a change to
 * the base layout reaches them too.
 */
#include "screens/starting_numbers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/colours.h"
#include "settings/slot_map.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// Factory defaults, but an invoice number with letters behind its digits and
// no copies, as only a hand-edited settings file holds them.
void LoadNumbers(TestSession& t) {
  // The defaults go in first; applied afterwards they would replace the two special values below.
  ApplyFactoryDefaults(t.session.settings);
  // This value shows whether field 2 was visited: it stays 12AB until the field is left and
  // becomes 12 then.
  t.session.settings[slot::kInvoiceStart] = "12AB";
  // Likewise for the copies: 0 remains when the field is skipped and turns into 1 when it is left.
  t.session.settings[slot::kCopies] = "0";
}

// The numbers' hint on the blue row 18; the invoice number shown as held,
// letters and all.
constexpr std::string_view kCustomerNumberText = R"(
  |                                                                                |
  |                   ╔═══════════════════════════════════════╗                    |
  |                   ║    SET STARTING NUMBERS & COPIES      ║                    |
  |                   ╚═══════════════════════════════════════╝                    |
  |                                                                                |
  |      ╔══════════════════════════════════════════════════════════════════╗      |
  |      ║                                                                  ║      |
  |      ║        Enter 'STARTING' Customer ID Number.....:   1-----        ║      |
  |      ║                                                                  ║      |
  |      ║        Enter 'STARTING' Invoice Number.........:   12AB--        ║      |
  |      ║                                                                  ║      |
  |      ║        Print How Many Copies Of Each Invoice?..:   0             ║      |
  |      ║                                                                  ║      |
  |      ╚══════════════════════════════════════════════════════════════════╝      |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                     (To Start With '1000', Enter '999')                        |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |________________________________________________________________________________|
  | F1 = Previous Menu                                        F10 = Exit Configure |
)";
// One letter stands for the colour of one cell. Row 8 is yellow up to the end of its field because
// the edit has already redrawn the value there. On row 10 the four cells of 12AB are still bright
// white, as first drawn, and the two prompt dashes behind them are yellow. On row 18 the hint
// colour covers the 75 blanked cells from column 3, not just the text.
constexpr std::string_view kCustomerNumberColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwyywwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

TEST(StartingNumbers, ScreenLayoutWhileTheCustomerNumberIsEdited) {
  TestSession t;
  LoadNumbers(t);
  // No key is queued, so the screen stops in its first field and cannot return by itself.
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_TRUE(TextIs(s, kCustomerNumberText));
  EXPECT_TRUE(ColoursAre(s, kCustomerNumberColours));
  // The value 1 fills column 60, and the edit starts with the cursor just behind the text.
  EXPECT_TRUE(CursorIs(s, 8, 61, CursorShape::kOverwrite));
}

// The script empties field 1 and leaves it, then leaves field 2 unchanged, and ends with the
// copies being edited. Row 8 needs no replacement, because the emptied number comes back as 1 and
// looks as it did at the start. Row 10 does: 12AB is stored as 12, and the dashes drawn before it
// cover the cells where the letters stood.
TEST(StartingNumbers, AnEmptiedNumberIsRedrawnAsOneAndTheCopiesHintReplacesTheOther) {
  TestSession t;
  LoadNumbers(t);
  t.terminal.Press("<home><c-end><ret><ret>");
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  // Both numbers redrawn in yellow as stored, the copies' hint in place of
  // the numbers' one.
  const std::string copies_text = WithRows(kCustomerNumberText, R"(
    10|      ║        Enter 'STARTING' Invoice Number.........:   12----        ║      |
    18|          (Enter The Number Of Copies Needed For Printed Invoices)              |
  )");
  // Row 10 is now yellow throughout, since the stored number and its dashes are both drawn in that
  // colour. Row 12 gains one yellow cell, the copies digit under edit. Row 18 has a new text but
  // the same colours, as both hints are written over the same blanked cells.
  const std::string copies_colours = WithRows(kCustomerNumberColours, R"(
    10|WWWWWWwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwWWWWWW|
    12|WWWWWWwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwWWWWWW|
  )");
  EXPECT_TRUE(TextIs(s, copies_text));
  EXPECT_TRUE(ColoursAre(s, copies_colours));
  EXPECT_TRUE(CursorIs(s, 12, 61, CursorShape::kOverwrite));  // behind the copies' one cell
}

// Enter on 40000 does not reach field 2: the number is refused, and the loop in EditStartingNumber
// starts another edit of the same text. The keys end there, so the picture shows the second edit.
TEST(StartingNumbers, ANumberTooLargeBeepsAndIsEditedAgainAsTyped) {
  TestSession t;
  LoadNumbers(t);
  t.terminal.Press("<home><c-end>40000<ret>");
  EXPECT_FALSE(RunScreen(t, EditStartingNumbers));
  const ScreenImage& s = t.terminal.LastPresented();
  // One beep for the one refused attempt; the new edit waiting for keys adds none.
  EXPECT_EQ(t.terminal.Bells(), 1);
  const std::string too_large_text = WithRows(kCustomerNumberText, R"(
     8|      ║        Enter 'STARTING' Customer ID Number.....:   40000-        ║      |
  )");
  const std::string too_large_colours(kCustomerNumberColours);  // the same colours
  EXPECT_TRUE(TextIs(s, too_large_text));
  EXPECT_TRUE(ColoursAre(s, too_large_colours));
  // The five digits fill columns 60 to 64, so the cursor is behind them on the sixth cell of the
  // field.
  EXPECT_TRUE(CursorIs(s, 8, 65, CursorShape::kOverwrite));
}

// Each case gives its name, the keys, the slots to compare and the number of beeps. A case need
// not list every slot it changes: the one with empty copies does not mention that 12AB became 12.
// In the first refusal, Enter on 40000 beeps, Backspace makes it 4000, Enter stores that, and F1
// leaves from field 2 with 12. In the second, 032768 is one above the largest number kept, 32767,
// so F1 beeps instead of leaving; Backspace gives 03276, which is stored as 3276.
const ScreenKeyCase kKeyCases[] = {
    {"an emptied number is stored as 1",
     "<home><c-end><ret><f1>",
     {{slot::kCustomerStart, "1"}, {slot::kInvoiceStart, "12"}, {slot::kCopies, "0"}},
     0},
    {"leading zeros are dropped", "<home><c-end>000123<f1>", {{slot::kCustomerStart, "123"}}, 0},
    {"F1 in field 2 stores a typed 0 as 1 and skips the copies",
     "<ret><home><c-end>0<f1>",
     {{slot::kCustomerStart, "1"}, {slot::kInvoiceStart, "1"}, {slot::kCopies, "0"}},
     0},
    {"six zeros are stored as 1", "<ret><home><c-end>000000<f10>", {{slot::kInvoiceStart, "1"}}, 0},
    {"letters behind the digits are dropped when the field is left",
     "<ret><f1>",
     {{slot::kInvoiceStart, "12"}},
     0},
    {"F10 leaves with the number normalised",
     "<home><c-end>007<f10>",
     {{slot::kCustomerStart, "7"}},
     0},
    {"copies 0 are stored as 1 and Enter on the copies leaves",
     "<ret><ret><ret>",
     {{slot::kCustomerStart, "1"}, {slot::kInvoiceStart, "12"}, {slot::kCopies, "1"}},
     0},
    {"empty copies are stored as 1", "<ret><ret><home><c-end><ret>", {{slot::kCopies, "1"}}, 0},
    {"a copies digit is stored as typed, F1 leaves from the copies too",
     "<ret><ret><home><c-end>7<f1>",
     {{slot::kCopies, "7"}},
     0},
    {"Up on field 1 edits it again without a beep",
     "<up><home><c-end>5<f1>",
     {{slot::kCustomerStart, "5"}, {slot::kInvoiceStart, "12AB"}},
     0},
    {"Up goes from the copies to field 2 and on to field 1, normalising each",
     "<ret><ret><up><home><c-end>042<up><home><c-end>8<f10>",
     {{slot::kCustomerStart, "8"}, {slot::kInvoiceStart, "42"}, {slot::kCopies, "1"}},
     0},
    {"the largest number is kept", "<home><c-end>32767<f1>", {{slot::kCustomerStart, "32767"}}, 0},
    {"a number too large is refused until corrected",
     "<home><c-end>40000<ret><bs><ret><f1>",
     {{slot::kCustomerStart, "4000"}, {slot::kInvoiceStart, "12"}},
     1},
    {"not even F1 leaves a number too large",
     "<home><c-end>032768<f1><bs><f1>",
     {{slot::kCustomerStart, "3276"}},
     1},
};

// The cases do not build on each other. Several expect 12AB or copies of 0 although earlier ones
// end with 12 or 1, so LoadNumbers has to set the start values again for each case.
TEST(StartingNumbers, KeyScripts) { ExpectKeyCases(kKeyCases, LoadNumbers, EditStartingNumbers); }

}  // namespace
}  // namespace km::testing
