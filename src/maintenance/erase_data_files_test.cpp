/*
 * Plays scripted keys into EraseDataFiles and checks the screen, the bells, the journal and the
 * files left behind. A test builds an EraseFixture, queues keys with Press and calls Run, which
 * gives true when the function came back and false when it was still asking for a key. Ending a
 * script early is thus how a page is caught while it waits. The expected pages are full 25-row
 * pictures, one of characters and one of colours, and later states are made from the choice page
 * by replacing single rows. Runs on one fixture share its files and its bell count, so their order
 * matters.
 */
#include "maintenance/erase_data_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/colours.h"
#include "support/screen_script.h"

namespace km::testing {
namespace {

// A working folder holding both data files and a settings file that must
// never be touched.
struct EraseFixture {
  TestSession t;
  EraseFixture() {
    t.files.PutFile("CUSTOMER.DTA", "customers");
    t.files.PutFile("INVOICE.DTA", "invoices");
    t.files.PutFile("KM.CNF", "settings");
  }
  // Runs the function; false when it was still waiting for a key when the
  // script ran out.
  bool Run() { return RunScreen(t, EraseDataFiles); }
  std::set<std::string> Files() const { return t.files.Paths(); }
  const ScreenImage& Screen() const { return t.terminal.LastPresented(); }
};

// Compared as a whole set, so a file lost and a file added both make a test fail.
const std::set<std::string> kAllFiles = {"CUSTOMER.DTA", "INVOICE.DTA", "KM.CNF"};

// No key help on these pages: rows 24 and 25 stay blue.
constexpr std::string_view kWarningText = R"(
  |                                                                                |
  |                         ╔═════════════════════════════╗                        |
  |                         ║  ERASE EXISTING DATA FILES  ║                        |
  |                         ╚═════════════════════════════╝                        |
  |                                                                                |
  |   ╔════════════════════════════════════════════════════════════════════════╗   |
  |   ║    CAUTION: CARELESS USE OF THIS ROUTINE CAN DELETE IMPORTANT FILES    ║   |
  |   ║                                                                        ║   |
  |   ║    This routine is intended for use ONLY when you wish to clear out    ║   |
  |   ║    ALL existing records in either the Customer or Invoice (or both)    ║   |
  |   ║    files. You might use this routine to eliminate the 'Sample' data    ║   |
  |   ║    files we included with KM,  or you might use this routine at the    ║   |
  |   ║    end of a year (or any period of time) to delete the old records,    ║   |
  |   ║    (after you have Backup Copies made). Once these routines are run    ║   |
  |   ║    the selected file will be erased and then overwritten with a new    ║   |
  |   ║    and Empty data file when 'KM' is run again.  USE WITH CAUTION!!     ║   |
  |   ║                                                                        ║   |
  |   ║                       Continue Or Quit? (C/Q):                         ║   |
  |   ║                                                                        ║   |
  |   ╚════════════════════════════════════════════════════════════════════════╝   |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// One letter per cell, as DrawTitle and PrintLines paint them: W is bright white on blue, the
// cleared screen; w is bright white on black, the frames and white lines; y is yellow on black.
// Spaces inside a printed text take its colour too. The yellow block is an even 64 columns, 9 to
// 72, because the text of row 16 ends in a space that brings it from 63 to 64 characters and keeps
// it flush with the rows above.
constexpr std::string_view kWarningColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
)";

// With no key queued the run stops at the first question, which leaves the warning page on the
// screen.
TEST(EraseDataFiles, WarningPageLayoutAndColours) {
  EraseFixture f;
  EXPECT_FALSE(f.Run());
  const ScreenImage& s = f.Screen();
  EXPECT_TRUE(TextIs(s, kWarningText));
  EXPECT_TRUE(ColoursAre(s, kWarningColours));
  // The question's 25 characters, closing space included, fill columns 28 to 52, so the cursor
  // waits at 53. An odd length cannot be centred exactly in 80 columns; the pictures here start
  // such a text on the even one of the two nearest columns: 25 characters at 28, 29 and 31
  // characters at 26, 43 characters at 20.
  EXPECT_TRUE(CursorIs(s, 18, 53, CursorShape::kNormal));
}

// Also the base for the later states, which replace rows of it through WithRows. The confirmation
// and the result messages go to rows 18 and 20, below the frame and blank here.
constexpr std::string_view kChoiceText = R"(
  |                                                                                |
  |                         ╔═════════════════════════════╗                        |
  |                         ║  ERASE EXISTING DATA FILES  ║                        |
  |                         ╚═════════════════════════════╝                        |
  |                                                                                |
  |                    ╔══════════════════════════════════════╗                    |
  |                    ║                                      ║                    |
  |                    ║  CUSTOMER DATA FILE - 'CUSTOMER.DTA' ║                    |
  |                    ║                                      ║                    |
  |                    ║  INVOICE DATA FILE -- 'INVOICE.DTA'  ║                    |
  |                    ║                                      ║                    |
  |                    ║    QUIT -- DON'T DELETE ANYTHING     ║                    |
  |                    ║                                      ║                    |
  |                    ║     Delete Which File? (C/I/Q):      ║                    |
  |                    ║                                      ║                    |
  |                    ╚══════════════════════════════════════╝                    |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// Row 14 is already white on black where the key is echoed, so an answer changes the text picture
// but not this one.
constexpr std::string_view kChoiceColours = R"(
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwyyyyyyyyyyyyyyyyyyyyyyyyyyyyywwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
  |WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW|
)";

TEST(EraseDataFiles, ChoicePageAndConfirmationLayout) {
  EraseFixture f;
  // This key passes the warning page, and the script then runs out at the file question.
  f.t.terminal.Press("c");
  EXPECT_FALSE(f.Run());
  {
    const ScreenImage& s = f.Screen();
    EXPECT_TRUE(TextIs(s, kChoiceText));
    EXPECT_TRUE(ColoursAre(s, kChoiceColours));
    EXPECT_TRUE(CursorIs(s, 14, 55, CursorShape::kNormal));
  }
  // A second visit from the warning page on, to the confirmation.
  f.t.terminal.Press("ci");
  // EraseDataFiles keeps no place between visits: this run begins at the warning page again, so
  // the first key answers that page and the second picks the file.
  EXPECT_FALSE(f.Run());
  const ScreenImage& s = f.Screen();
  // " Once Erased - Gone Forever " below the frame, the question above it.
  const std::string confirmation_text = WithRows(kChoiceText, R"(
    14|                    ║     Delete Which File? (C/I/Q): I    ║                    |
    18|                   DELETE INVOICE.DTA - Are You Sure? (Y/N):                    |
    20|                           Once Erased - Gone Forever                           |
  )");
  // The 42 characters of the question cover columns 20 to 61, the 28 of the warning columns 27 to
  // 54. The warning's leading and closing spaces are painted black with it.
  const std::string confirmation_colours = WithRows(kChoiceColours, R"(
    18|WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWW|
    20|WWWWWWWWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWWWWWWWW|
  )");
  EXPECT_TRUE(TextIs(s, confirmation_text));
  EXPECT_TRUE(ColoursAre(s, confirmation_colours));
  // EraseDataFiles prints row 20 before row 18, so the question is written last and the cursor
  // rests behind it, at 20 + 42 = 62. In the other order the cursor would wait behind the warning
  // instead.
  EXPECT_TRUE(CursorIs(s, 18, 62, CursorShape::kNormal));
  // Picking a file deletes nothing yet; both data files are still there while the question is
  // open.
  EXPECT_EQ(f.Files(), kAllFiles);
}

// Each case is a complete visit. Letters count in either case, and a name in angle brackets is a
// special key. A refused key rings once and leaves the question open, so "cxYq" gives 2 bells, for
// x and Y. Esc, F1 and F10 depend on the page: they go on from the warning, but leave at the file
// choice and at the confirmation.
TEST(EraseDataFiles, EveryWayOutBeforeYesDeletesNothing) {
  const struct {
    const char* name;
    const char* keys;
    int bells;
  } cases[] = {
      {"Q on the warning page", "Q", 0},
      {"refused key, then q on the warning page", "xq", 1},
      {"Q on the choice page", "cq", 0},
      {"Esc on the warning page goes on, then Q", "<esc>q", 0},
      {"F1 on the warning page goes on, then Q", "<f1>q", 0},
      {"F10 on the warning page goes on, then Q", "<f10>q", 0},
      {"Esc at the file choice acts like Q", "c<esc>", 0},
      {"F1 at the file choice acts like Q", "c<f1>", 0},
      {"F10 at the file choice acts like Q", "c<f10>", 0},
      {"refused key at the file choice, then q", "cxYq", 2},
      {"N at the confirmation", "ccn", 0},
      {"Esc at the confirmation", "ci<esc>", 0},
      {"F1 at the confirmation", "cc<f1>", 0},
      {"F10 at the confirmation", "ci<f10>", 0},
      {"Enter refused at the confirmation, then n", "cc<ret>n", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.name) + ": " + k.keys);
    EraseFixture f;
    f.t.terminal.Press(k.keys);
    EXPECT_TRUE(f.Run());  // returned without waiting for any further key
    // With the check above, this fixes the exact number of keys read: if Esc left at the warning
    // page, the q of "<esc>q" would remain.
    EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
    EXPECT_EQ(f.t.terminal.Bells(), k.bells);
    EXPECT_EQ(f.Files(), kAllFiles);
    // The journal is written only after a deletion was tried, so a visit given up before that
    // leaves no entry.
    EXPECT_TRUE(f.t.journal.entries.empty()) << "nothing erased, nothing recorded";
  }
}

// One script serves three visits, and its spaces are keys as well: the first two visits each end
// in a message that takes one key to close. The third returns without asking, so no space follows
// "ciy".
TEST(EraseDataFiles, TheJournalRecordsWhatWasErasedAndWhatCouldNotBe) {
  EraseFixture f;
  // The folder of this settings path is the one the expected messages put before the file names.
  f.t.session.record.SetOrigin({"/srv/kova/KM.CNF", ""});
  // Puts the invoice file again, now with mode 0444, so that the third visit cannot delete it.
  f.t.files.PutFile("INVOICE.DTA", "invoices", 0444);
  // Erased; then no such file, which erases nothing; then one that stays.
  f.t.terminal.Press("ccy ccy ciy");
  EXPECT_TRUE(f.Run());
  EXPECT_TRUE(f.Run());
  EXPECT_TRUE(f.Run());
  // Two entries for three visits: the second finds no file, and EraseDataFiles returns before it
  // reaches the journal.
  ASSERT_EQ(f.t.journal.entries.size(), 2U);
  EXPECT_EQ(FieldOf(f.t.journal.entries[0], "MESSAGE"), "/srv/kova/CUSTOMER.DTA erased");
  EXPECT_EQ(FieldOf(f.t.journal.entries[0], "KM_ERASED"), "yes");
  // These words are what DosErrorWords makes of code 5. The screen says nothing of this failure,
  // so the entry is what carries the reason.
  EXPECT_EQ(FieldOf(f.t.journal.entries[1], "MESSAGE"),
            "/srv/kova/INVOICE.DTA not erased: ACCESS DENIED");
  EXPECT_EQ(FieldOf(f.t.journal.entries[1], "KM_DATA_FILE"), "/srv/kova/INVOICE.DTA");
}

// Three visits to one folder: the customer file is deleted, then found missing, then the invoice
// file is deleted. Each visit relies on what the one before left.
TEST(EraseDataFiles, YesDeletesTheChosenFileAndASecondTryFindsNoSuchFile) {
  // The line below the frame cleared in black, the message written over it.
  const std::string deleted_text = WithRows(kChoiceText, R"(
    14|                    ║     Delete Which File? (C/I/Q): C    ║                    |
    18|                   DELETE CUSTOMER.DTA - Are You Sure? (Y/N): Y                 |
    20|                          CUSTOMER.DTA HAS BEEN DELETED                         |
  )");
  // On row 18 the black runs one cell past the 43 characters of the question, for the Y echoed at
  // column 63. On row 20 it spans columns 21 to 60, the 40 spaces that wipe the warning, and the
  // message lies inside that strip.
  const std::string deleted_colours = WithRows(kChoiceColours, R"(
    18|WWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWW|
    20|WWWWWWWWWWWWWWWWWWWWwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwWWWWWWWWWWWWWWWWWWWW|
  )");
  EraseFixture f;
  // The echo is a capital whichever way the letter was typed: the y sent here shows as Y in the
  // picture.
  f.t.terminal.Press("cCy ");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);  // one key after the message ends the visit
  {
    const ScreenImage& s = f.Screen();   // as shown while waiting for that key
    EXPECT_EQ(f.t.terminal.Bells(), 1);  // the bell of the success message
    EXPECT_TRUE(TextIs(s, deleted_text));
    EXPECT_TRUE(ColoursAre(s, deleted_colours));
    // The message's 31 characters start at column 26 and end at 56.
    EXPECT_TRUE(CursorIs(s, 20, 57, CursorShape::kNormal));
    EXPECT_EQ(f.Files(), (std::set<std::string>{"INVOICE.DTA", "KM.CNF"}));
  }

  // The count runs on from visit to visit, so it is cleared to hear the next one alone.
  f.t.terminal.ResetBells();
  // The file is gone by now, so FileExists reports none and DeleteFile is not reached. The ? is
  // simply a key to close the message.
  f.t.terminal.Press("ccy?");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
  {
    const ScreenImage& s = f.Screen();
    EXPECT_EQ(f.t.terminal.Bells(), 1);
    // The same but for the message.
    const std::string no_such_file_text = WithRows(deleted_text, R"(
      20|                          NO SUCH FILE - CUSTOMER.DTA                           |
    )");
    // This message is two characters shorter than the last, 29 against 31, yet the picture is the
    // same because the strip of 40 spaces was painted before either.
    const std::string& no_such_file_colours = deleted_colours;  // the same colours
    EXPECT_TRUE(TextIs(s, no_such_file_text));
    EXPECT_TRUE(ColoursAre(s, no_such_file_colours));
    EXPECT_TRUE(CursorIs(s, 20, 55, CursorShape::kNormal));
    EXPECT_EQ(f.Files(), (std::set<std::string>{"INVOICE.DTA", "KM.CNF"}));
  }

  f.t.terminal.Press("ciY!");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
  // An even length centres exactly: 30 characters leave 25 blanks on each side, so the text starts
  // at column 26.
  EXPECT_EQ(TextAt(f.Screen(), 20, 26, 30), " INVOICE.DTA HAS BEEN DELETED ");
  EXPECT_EQ(f.Files(), (std::set<std::string>{"KM.CNF"}));
  // The settings file must keep its bytes as well as its name after all three visits.
  EXPECT_EQ(f.t.files.Bytes("KM.CNF"), "settings");
}

// The one way to end in silence after a Y: DeleteFile gives an error code and EraseDataFiles
// returns at once, with no message, bell or wait.
TEST(EraseDataFiles, AReadOnlyFileIsKeptWithoutAMessage) {
  EraseFixture f;
  f.t.files.PutFile("INVOICE.DTA", "invoices", 0444);
  f.t.terminal.Press("ciy");
  EXPECT_TRUE(f.Run());  // back to the menu at once, no key awaited
  EXPECT_EQ(f.t.terminal.Bells(), 0);
  // No wait follows the wiping of row 20, so the row is read from the console's own image, not
  // from the last one presented. It must be blank: the warning is gone and no message took its
  // place.
  EXPECT_EQ(RowText(f.t.session.console.Image(), 20).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(f.Files(), kAllFiles);
  EXPECT_EQ(f.t.files.Bytes("INVOICE.DTA"), "invoices");
}

}  // namespace
}  // namespace km::testing
