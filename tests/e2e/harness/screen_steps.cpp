/*
 * Walks kmconfig through its screens by typing key scripts and waiting until the emulated terminal
 * shows the result. A step that fails hands up the result of its first failed wait, so the message
 * names the exact point where the screen went wrong. The saving steps build on one another: leave
 * a screen for the main menu, press F10, check how the run ended, and only then read KM.CNF. Since
 * that ends the program, nothing can be typed to it afterwards.
 */
#include "e2e/harness/screen_steps.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "e2e/harness/kmconfig_run.h"

namespace km::e2e {

::testing::AssertionResult WaitForCursor(PtyTerminal& terminal, int row, int col) {
  return terminal.WaitFor(
      [&] {
        // Position and visibility are tested together, since a hidden cursor may pass through the
        // same cell while the screen is still being drawn.
        return terminal.CursorRow() == row && terminal.CursorCol() == col &&
               terminal.CursorVisible();
      },
      "the cursor at row " + std::to_string(row) + " column " + std::to_string(col));
}

::testing::AssertionResult WaitForScreen(PtyTerminal& terminal, int row, int col,
                                         const std::string& text, int cursor_row, int cursor_col) {
  if (auto drawn = terminal.WaitForText(row, col, text); !drawn) return drawn;
  return WaitForCursor(terminal, cursor_row, cursor_col);
}

::testing::AssertionResult WaitForBells(PtyTerminal& terminal, int count) {
  // Bells are counted from the terminal's start, so callers pass a running total. With >= a
  // further bell between two looks does not make the wait miss its count.
  return terminal.WaitFor([&] { return terminal.Bells() >= count; },
                          std::to_string(count) + " bell(s) in all");
}

::testing::AssertionResult RetypeField(PtyTerminal& terminal, int row, int col, int length,
                                       const std::string& text) {
  terminal.Type("<home><c-end>" + text);
  // Counts bytes as cells, which holds only for plain single-byte characters; a key name such as
  // <lt> would be counted by its letters.
  const int typed = static_cast<int>(text.size());
  // "AB" in a field of 5 cells is expected as "AB---". The max keeps the number of fill characters
  // from going negative when the text is longer than the field.
  const std::string field =
      text + std::string(static_cast<size_t>(std::max(length - typed, 0)), '-');
  if (auto shown = terminal.WaitForText(row, col, field); !shown) return shown;
  return WaitForCursor(terminal, row, col + typed);
}

::testing::AssertionResult SaveAndReadFile(PtyTerminal& terminal, std::string* file) {
  terminal.Type("<f10>");
  const auto status = terminal.WaitForExit();
  if (!status) return ::testing::AssertionFailure() << "still running\n" << terminal.ScreenDump();
  if (!status->exited || status->code != 0) {
    return ::testing::AssertionFailure() << Describe(*status) << "\n" << terminal.ScreenDump();
  }
  if (terminal.StandInValue("started") != "yes") {
    return ::testing::AssertionFailure() << "KM was not started\n" << terminal.ScreenDump();
  }
  if (!terminal.ReadFile("KM.CNF", file)) return ::testing::AssertionFailure() << "no KM.CNF";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SaveAndReadSettings(PtyTerminal& terminal,
                                               std::vector<std::string>* lines) {
  std::string file;
  if (auto saved = SaveAndReadFile(terminal, &file); !saved) return saved;
  if (!SplitCrLfLines(file, lines)) {
    return ::testing::AssertionFailure() << "a line of KM.CNF lacks its CR LF";
  }
  // One signature line and one line per slot; with any other number, callers could not rely on
  // line n + 1 being slot n.
  if (static_cast<int>(lines->size()) != 1 + SlotCount()) {
    return ::testing::AssertionFailure() << "KM.CNF holds " << lines->size() << " lines";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult LeaveSaveAndReadFile(PtyTerminal& terminal, std::string_view leave_key,
                                                std::string* file) {
  terminal.Type(leave_key);
  // F10 may mean something else on the screen being left, as it can be the leave key itself, so
  // the menu must be up before it is pressed for saving.
  if (auto menu = WaitForMainMenu(terminal); !menu) return menu;
  return SaveAndReadFile(terminal, file);
}

::testing::AssertionResult LeaveSaveAndReadSettings(PtyTerminal& terminal,
                                                    std::string_view leave_key,
                                                    std::vector<std::string>* lines) {
  terminal.Type(leave_key);
  if (auto menu = WaitForMainMenu(terminal); !menu) return menu;
  return SaveAndReadSettings(terminal, lines);
}

::testing::AssertionResult OpenDateEntry(PtyTerminal& terminal) {
  terminal.Type("D");
  const auto prompt = terminal.WaitForText(10, 26, "Enter Today's Date: --------");
  if (!prompt) return prompt;
  // The label with its blank takes 20 cells, so the field that begins at column 26 + 20 = 46 is
  // where the cursor must stand.
  return WaitForCursor(terminal, 10, 46);
}

::testing::AssertionResult EnterDateAndTime(PtyTerminal& terminal, const std::string& date,
                                            const std::string& time) {
  const auto opened = OpenDateEntry(terminal);
  if (!opened) return opened;
  terminal.Type(date + "<ret>");
  const auto asked = WaitForScreen(terminal, 11, 26, "Enter Current Time: --------", 11, 46);
  if (!asked) return asked;
  // Nothing is waited for after this Enter; the caller has to wait for the outcome it expects.
  terminal.Type(time + "<ret>");
  return ::testing::AssertionSuccess();
}

std::string TodayMonthDayYear() {
  // Uses local time, as a user would read the date. tm_mon counts from 0 and tm_year from 1900, so
  // a month of 0 is printed as 01 and a year of 100 as 2000.
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[40];
  (void)std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900);
  return text;
}

}  // namespace km::e2e
