#pragma once
// Steps that the end-to-end cases of the settings screens and maintenance
// functions share: waiting for the field editor's cursor or a beep, and
// saving with F10 to read back what reached "KM.CNF".

#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace km::e2e {

// Waits until a visible cursor stands at row, column.
::testing::AssertionResult WaitForCursor(PtyTerminal& terminal, int row, int col);

// Waits until the terminal has rung its bell `count` times in all.
::testing::AssertionResult WaitForBells(PtyTerminal& terminal, int count);

// Presses F10 at the main menu and waits for the hand-over to KM; on success
// `lines` holds the settings file's lines (signature first, so that line
// n + 1 is slot n).
::testing::AssertionResult SaveAndReadSettings(PtyTerminal& terminal,
                                               std::vector<std::string>* lines);

// Today's date from the system clock as MM-DD-YYYY.
std::string TodayMonthDayYear();

}  // namespace km::e2e
