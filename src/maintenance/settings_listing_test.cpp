/*
 * Checks PrintSettingsList from its ready notice to the printed bytes or the failure notice.
 * ListingSession joins a scripted terminal, a fixed clock and a WatchingPrinter into one Session
 * with factory settings; the tests queue keys, run the function and compare. The printer copies
 * the screen at the moment a job reaches it, which is how the short-lived printing notice can be
 * examined after the run. The settings are compared before and after, since printing must not
 * change them.
 */
#include "maintenance/settings_listing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "console/colours.h"
#include "support/fake_file_system.h"
#include "support/fake_settings_lock.h"
#include "support/screen_script.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

// A printer that keeps what the terminal showed when the job arrived, and
// can refuse with a chosen reason.
class WatchingPrinter : public Printer {
 public:
  explicit WatchingPrinter(const ScriptedTerminal& terminal) : terminal_(terminal) {}
  bool Print(const std::string& bytes, PrintFailure* failure) override {
    // Taken before the refusal is looked at, so screens counts every attempt to print, while jobs
    // counts those that were accepted.
    screens.push_back(terminal_.LastPresented());
    if (refusal) {
      *failure = *refusal;
      return false;
    }
    jobs.push_back(bytes);
    return true;
  }
  std::vector<std::string> jobs;
  std::vector<ScreenImage> screens;
  std::optional<PrintFailure> refusal;

 private:
  const ScriptedTerminal& terminal_;
};

// Members are built in the order they are declared: the terminal comes first because the printer
// refers to it, and the session last because it is made from all the others. Moving one up could
// hand on an object not yet built.
struct ListingSession {
  ScriptedTerminal terminal;
  WatchingPrinter printer{terminal};
  FakeClock clock;
  RecordingLauncher launcher;
  FakeFileSystem files;
  FakeSettingsLock lock;
  RecordingJournal journal;
  Session session{Devices{terminal, printer, clock, launcher, files, lock, journal}};
  ListingSession() { ApplyFactoryDefaults(session.settings); }
};

// Copies the texts out, so that a later change to the table cannot alter the saved list. Slots are
// numbered from 1, and the last one is kSlotCount itself.
std::vector<std::string> Slots(const SettingsTable& table) {
  std::vector<std::string> slots;
  for (int slot = 1; slot <= kSlotCount; ++slot) slots.push_back(table[slot]);
  return slots;
}

constexpr std::string_view kReadyText = R"(
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                ╔══════════════════════════════════════════════╗                |
  |                ║     HIT 'ENTER' WHEN PRINTER IS READY...     ║                |
  |                ╚══════════════════════════════════════════════╝                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
  |                                                                                |
)";
// Row 20 shows the parts of a notice: the frame R, the grey bar G from column 19 to 62, which is
// 44 columns, and the text w centred in it. The 38 characters of this notice, end spaces included,
// start at column 22.
constexpr std::string_view kReadyColours = R"(
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |ggggggggggggggggRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRgggggggggggggggg|
  |ggggggggggggggggRRGGGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGGGRRgggggggggggggggg|
  |ggggggggggggggggRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRgggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
  |gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|
)";

// With no key queued the function is stopped in its wait, so nothing may have reached the printer.
TEST(PrintSettingsList, BeepsAndWaitsForEnterUnderTheReadyNotice) {
  ListingSession t;
  EXPECT_FALSE(RunScreen(t.session, PrintSettingsList));
  const ScreenImage& s = t.terminal.LastPresented();
  EXPECT_EQ(t.terminal.Bells(), 1);
  EXPECT_TRUE(TextIs(s, kReadyText));
  EXPECT_TRUE(ColoursAre(s, kReadyColours));
  // The text ends at column 59 (22 + 38 - 1), and the cursor waits behind it.
  EXPECT_TRUE(CursorIs(s, 20, 60, CursorShape::kNormal));
  EXPECT_TRUE(t.printer.jobs.empty());
}

TEST(PrintSettingsList, EnterEscF1AndF10AllPrintTheListingUnderThePrintingNotice) {
  const std::string printing_text = WithRows(kReadyText, R"(
    20|                ║       PRINTING CURRENT PROGRAM SETTINGS      ║                |
  )");
  // This text is shorter, 35 characters from column 24 to 58, so more of the bar shows on either
  // side than under the ready notice.
  const std::string printing_colours = WithRows(kReadyColours, R"(
    20|ggggggggggggggggRRGGGGGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGGGGRRgggggggggggggggg|
  )");
  for (const char* go : {"<ret>", "<esc>", "<f1>", "<f10>"}) {
    SCOPED_TRACE(go);
    ListingSession t;
    // The title date comes from this clock, so the day must be set for the bytes to match the
    // stored listing.
    t.clock.now = DateTime{1991, 4, 30, 10, 0, 0};
    t.terminal.Press("x ");  // refused: only Enter is asked for
    t.terminal.Press(go);
    const std::vector<std::string> before = Slots(t.session.settings);
    // The script holds no key after the one that starts printing, so a true result also shows that
    // a successful print returns without waiting.
    EXPECT_TRUE(RunScreen(t.session, PrintSettingsList));
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);
    // One beep opens the notice, and the refused x and space ring once each.
    EXPECT_EQ(t.terminal.Bells(), 3);
    ASSERT_EQ(t.printer.jobs.size(), 1u);
    // The factory defaults, printed on the golden listing's day.
    EXPECT_EQ(t.printer.jobs[0], TestDataFile("factory_listing.prn"));
    // The date is printed as month, day and year, the month padded to two digits: 1991, 4, 30
    // gives 04-30-1991.
    EXPECT_NE(t.printer.jobs[0].find("KOVA-MAXI    04-30-1991\r\n"), std::string::npos);
    EXPECT_EQ(Slots(t.session.settings), before);

    // The screen as the printer saw it. It shows the printing notice because PrintSettingsList
    // flushes the console before it calls Print; without that flush the ready notice could still
    // be up.
    const ScreenImage& s = t.printer.screens.at(0);
    EXPECT_TRUE(TextIs(s, printing_text));
    EXPECT_TRUE(ColoursAre(s, printing_colours));
    EXPECT_TRUE(CursorHidden(s));
  }
}

// The reason in a notice over the printing notice, cut to the grey bar; the
// rest of the screen as under the ready notice.
TEST(PrintSettingsList, APrinterThatFailsIsReportedAndTheSettingsStay) {
  // Both cases are worked out on the 44-column bar. "NOT PRINTED - SPOOLER FAILED (STATUS 3)" has
  // 39 characters, 41 with a space at each end, and fits from column 20 to 60. The second text
  // would need 46 and two spaces, so it is cut to 39 characters and three dots, which with the
  // spaces fills the bar exactly.
  const struct {
    PrintFailure reason;
    std::string_view text_rows;  // as WithRows takes them
    std::string_view colour_rows;
  } cases[] = {
      {{PrintFailure::Kind::kExitStatus, 3},
       R"(
        20|                ║   NOT PRINTED - SPOOLER FAILED (STATUS 3)    ║                |
      )",
       R"(
        20|ggggggggggggggggRRGwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwGGRRgggggggggggggggg|
      )"},
      // No process for the spooler: the system's words, cut to the bar.
      {{PrintFailure::Kind::kSystem, EAGAIN},
       R"(
        20|                ║  NOT PRINTED - RESOURCE TEMPORARILY UNAV...  ║                |
      )",
       R"(
        20|ggggggggggggggggRRwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwRRgggggggggggggggg|
      )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(PrintFailureText(c.reason));
    ListingSession t;
    t.printer.refusal = c.reason;
    // Enter starts the printing that is refused, and the a closes the notice about it.
    t.terminal.Press("<ret>a");
    const std::vector<std::string> before = Slots(t.session.settings);
    EXPECT_TRUE(RunScreen(t.session, PrintSettingsList));
    EXPECT_EQ(t.terminal.KeysLeft(), 0u);  // waited for one key, then back to the menu
    // One attempt only: a refused job is not sent a second time.
    EXPECT_EQ(t.printer.screens.size(), 1u);
    // The opening beep and one more with the failure notice; neither key was refused.
    EXPECT_EQ(t.terminal.Bells(), 2);
    EXPECT_EQ(Slots(t.session.settings), before);
    const ScreenImage& s = t.terminal.LastPresented();
    // Only row 20 differs from the ready notice, as the failure is told in the same frame.
    EXPECT_TRUE(TextIs(s, WithRows(kReadyText, c.text_rows)));
    EXPECT_TRUE(ColoursAre(s, WithRows(kReadyColours, c.colour_rows)));
  }
}

}  // namespace
}  // namespace km::testing
