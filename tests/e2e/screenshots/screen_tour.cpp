/*
 * Runs kmconfig once for each stop of a fixed table, types the stop's keys and turns the screen
 * they lead to into an SVG string. Each key script is paired with a text that must appear before
 * the next keys go out, so typing keeps step with the program. After the last text the walk waits
 * for output to stop, reads the screen and refuses it if a cell could not be read. Pictures go out
 * through pointers, success or the reason for failure comes back as the result, and the first
 * failure ends the tour.
 */
#include "e2e/screenshots/screen_tour.h"

#include <chrono>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/screenshots/screen_svg.h"

namespace km::e2e {

namespace {

// A frame may reach the terminal in several writes; once the program has
// written nothing for this long after the awaited text came, it waits for
// a key and the frame is whole.
constexpr milliseconds kQuiet{300};

::testing::AssertionResult WaitForQuiet(PtyTerminal& terminal) {
  // The deadline is looked at only after a round that brought output, so a program that falls
  // quiet late still succeeds.
  const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout;
  for (;;) {
    // An unchanged size means a silent round: 4000 bytes before and 4200 after asks for another
    // round, 4200 and 4200 ends the wait.
    const size_t before = terminal.Output().size();
    terminal.Pump(kQuiet);
    if (terminal.Output().size() == before) return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() > deadline) {
      return ::testing::AssertionFailure() << "the program never stopped drawing\n"
                                           << terminal.ScreenDump();
    }
  }
}

::testing::AssertionResult TakePicture(const TourStop& stop, ScreenPicture* picture) {
  PtyTerminal terminal;
  if (auto started = StartKmconfig(terminal); !started) return started;
  // With no steps, as for "main-menu", the loop is skipped and the picture is the screen
  // StartKmconfig leaves.
  for (const TourStep& step : stop.steps) {
    terminal.Type(step.keys);
    if (auto shown = terminal.WaitForScreenText(std::string(step.shows)); !shown) return shown;
  }
  if (auto quiet = WaitForQuiet(terminal); !quiet) return quiet;
  const EmulatedScreen screen = ReadScreen(terminal);
  if (!screen.unreadable_text.empty() || !screen.unreadable_colours.empty()) {
    // At least one list has an entry here, so front() is valid on the one chosen. Only one cell is
    // reported, an unreadable text before an unreadable colour.
    const UnreadableCell& cell = !screen.unreadable_text.empty()
                                     ? screen.unreadable_text.front()
                                     : screen.unreadable_colours.front();
    return ::testing::AssertionFailure() << "row " << cell.row << ", column " << cell.column
                                         << " cannot be pictured: " << cell.why << "\n"
                                         << terminal.ScreenDump();
  }
  // Filled in only after every check has passed, so a failed stop leaves the caller's picture
  // untouched. The "kmconfig: " prefix goes into the SVG's title alone, not into picture->title.
  picture->name = stop.name;
  picture->title = stop.title;
  picture->svg = ScreenSvg(screen.image, "kmconfig: " + std::string(stop.title));
  return ::testing::AssertionSuccess();
}

}  // namespace

const std::vector<TourStop>& ScreenTour() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid; the views point at string literals. Names must be unique because they become file
  // names. Every path starts at the main menu, so deeper stops repeat the earlier keys:
  // "print-style-choices" types P, G, then C. Pick an awaited text that the screen before does not
  // show, or the wait proves nothing about the keys.
  static const std::vector<TourStop> kTour = {
      {"main-menu", "the main menu", {}},
      {"sales-categories", "C, sales categories", {{"C", "RENAME ALL SALES CATEGORIES"}}},
      {"starting-numbers", "N, starting numbers", {{"N", "SET STARTING NUMBERS & COPIES"}}},
      {"sales-tax", "S, sales tax", {{"S", "CONTUNUE? (Y/N):"}}},
      {"sales-tax-rates",
       "S, sales tax: rate and categories",
       {{"S", "CONTUNUE? (Y/N):"}, {"Y", "RESET SALES TAX PARAMETERS"}}},
      {"terms-and-conditions", "T, terms and conditions", {{"T", "CUSTOMIZE TERMS & CONDITIONS"}}},
      {"printed-output-menu",
       "P, the printed-output menu",
       {{"P", "Enter The 1st 'LETTER' Of Your Selection:"}}},
      {"print-style",
       "P G, graphic or text characters",
       {{"P", "SET UP FOR VARIED"}, {"G", "CONTINUE OR QUIT (C/Q):"}}},
      {"print-style-choices",
       "P G C, the print styles",
       {{"P", "SET UP FOR VARIED"},
        {"G", "CONTINUE OR QUIT (C/Q):"},
        {"C", "MAKE YOUR SELECTION (A/B/C/D/E/F):"}}},
      {"double-wide",
       "P D, double-wide headings",
       {{"P", "SET UP FOR VARIED"}, {"D", "Use 'DOUBLE WIDE' Print"}}},
      {"comment-lines",
       "P C, centred comment lines",
       {{"P", "SET UP FOR VARIED"}, {"C", "Auto-Center Each Of The Five"}}},
      {"last-line",
       "P L, the invoice's last line",
       {{"P", "SET UP FOR VARIED"}, {"L", "CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE"}}},
      {"heading",
       "P H, the heading",
       {{"P", "SET UP FOR VARIED"}, {"H", "HEADER DATA - YOUR NAME"}}},
      {"footer", "P F, the footer", {{"P", "SET UP FOR VARIED"}, {"F", "FOOTER DATA - MOTTOS"}}},
      {"paper",
       "P P, plain paper or stationery",
       {{"P", "SET UP FOR VARIED"}, {"P", "USE PLAIN PAPER OR PRINTED STATIONERY"}}},
      {"paper-stationery",
       "P P B, where printing starts on stationery",
       {{"P", "SET UP FOR VARIED"},
        {"P", "USE PLAIN PAPER OR PRINTED STATIONERY"},
        {"B", "Make Your Selection (0 to 15):"}}},
      {"envelopes",
       "P E, window envelopes or labels",
       {{"P", "SET UP FOR VARIED"}, {"E", "USE WINDOW ENVELOPES OR MAILING LABELS"}}},
      {"envelope-tab",
       "P E A, the address's tab position",
       {{"P", "SET UP FOR VARIED"},
        {"E", "USE WINDOW ENVELOPES OR MAILING LABELS"},
        {"A", "Enter TAB Position For Address"}}},
      {"settings-listing",
       "L, the settings listing",
       {{"L", "HIT 'ENTER' WHEN PRINTER IS READY..."}}},
      {"date", "D, the date", {{"D", "Enter Today's Date:"}}},
      {"time",
       "D, the time",
       {{"D", "Enter Today's Date:"}, {"12/31/26<ret>", "Enter Current Time:"}}},
      {"erase-data-files", "E, erasing data files", {{"E", "Continue Or Quit? (C/Q):"}}},
      {"erase-which-file",
       "E C, which data file",
       {{"E", "Continue Or Quit? (C/Q):"}, {"C", "Delete Which File? (C/I/Q):"}}},
      // The notice blinks; the picture shows it steady. The screen stays as
      // the hand-over to KM (a stand-in that draws nothing) leaves it.
      {"saving", "F10, saving and starting KM", {{"<f10>", "SAVING ALL SETTINGS"}}},
  };
  return kTour;
}

::testing::AssertionResult TakeScreenPictures(std::vector<ScreenPicture>* pictures) {
  // Earlier contents are dropped first; after a failure the vector holds just the stops drawn
  // before the failing one.
  pictures->clear();
  for (const TourStop& stop : ScreenTour()) {
    ScreenPicture picture;
    if (auto taken = TakePicture(stop, &picture); !taken) {
      return ::testing::AssertionFailure() << "picture " << stop.name << ": " << taken.message();
    }
    pictures->push_back(std::move(picture));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace km::e2e
