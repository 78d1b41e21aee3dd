/*
 * Shared steps that turn the emulated terminal's state into gtest results. The two waits hand
 * WaitFor a condition and a description of what is awaited. The save step ends the run: it presses
 * F10, waits for the program to exit and only then reads the settings file, returning at the first
 * check that fails.
 */
#include "e2e/screen_steps.h"

#include <time.h>

#include <cstdio>

#include "e2e/kmconfig_run.h"

namespace km::e2e {

::testing::AssertionResult WaitForCursor(PtyTerminal& terminal, int row, int col) {
  return terminal.WaitFor(
      [&] {
        return terminal.CursorRow() == row && terminal.CursorCol() == col &&
               terminal.CursorVisible();
      },
      "the cursor at row " + std::to_string(row) + " column " + std::to_string(col));
}

::testing::AssertionResult WaitForBells(PtyTerminal& terminal, int count) {
  // A count already passed also satisfies this, so a case that allows no extra bell must compare
  // Bells() itself afterwards.
  return terminal.WaitFor([&] { return terminal.Bells() >= count; },
                          std::to_string(count) + " bell(s) in all");
}

::testing::AssertionResult SaveAndReadSettings(PtyTerminal& terminal,
                                               std::vector<std::string>* lines) {
  terminal.Press(Key::kF10);
  const auto status = terminal.WaitForExit();
  if (!status) return ::testing::AssertionFailure() << "still running\n" << terminal.ScreenDump();
  if (!status->exited || status->code != 0) {
    return ::testing::AssertionFailure() << Describe(*status) << "\n" << terminal.ScreenDump();
  }
  if (terminal.StandInValue("started") != "yes") {
    return ::testing::AssertionFailure() << "KM was not started\n" << terminal.ScreenDump();
  }
  std::string file;
  if (!terminal.ReadFile("KM.CNF", &file)) return ::testing::AssertionFailure() << "no KM.CNF";
  if (!SplitCrLfLines(file, lines)) {
    return ::testing::AssertionFailure() << "a line of KM.CNF lacks its CR LF";
  }
  // The signature plus slots 1 to 59; counted from zero, element n is slot n.
  if (lines->size() != 60) {
    return ::testing::AssertionFailure() << "KM.CNF holds " << lines->size() << " lines";
  }
  return ::testing::AssertionSuccess();
}

std::string TodayMonthDayYear() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[40];
  // tm_mon counts from 0 and tm_year from 1900, so 0 prints as 01 and 100 as 2000.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

}  // namespace km::e2e
