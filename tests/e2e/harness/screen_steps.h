#pragma once
// Steps that the end-to-end cases share: waiting for the field editor's
// cursor or a beep, retyping a field, saving with F10 to read back what
// reached "KM.CNF", and entering a date and time to set the clock.

#include <string>
#include <string_view>
#include <vector>

#include "e2e/harness/pty_terminal.h"

namespace km::e2e {

// Waits until a visible cursor stands at row, column.
::testing::AssertionResult WaitForCursor(PtyTerminal& terminal, int row, int col);

// Waits until a screen is drawn to its foot (`text` at row, column, late in
// the frame) and the cursor waits at cursor_row, cursor_col.
::testing::AssertionResult WaitForScreen(PtyTerminal& terminal, int row, int col,
                                         const std::string& text, int cursor_row, int cursor_col);

// Waits until the terminal has rung its bell `count` times in all.
::testing::AssertionResult WaitForBells(PtyTerminal& terminal, int count);

// In the text field being edited on row, col (its first cell), of `length`
// cells: Home, Ctrl-End and `text` (plain characters, as a key script
// writes them) typed; waits until the field shows the text over its fill
// characters with the cursor right behind it.
::testing::AssertionResult RetypeField(PtyTerminal& terminal, int row, int col, int length,
                                       const std::string& text);

// Presses F10 at the main menu and waits for the hand-over to KM: the run
// ends with status 0 and KM is started. On success `file` holds the
// settings file whole.
::testing::AssertionResult SaveAndReadFile(PtyTerminal& terminal, std::string* file);

// The same, with the settings file as its lines (signature first, so
// that line n + 1 is slot n).
::testing::AssertionResult SaveAndReadSettings(PtyTerminal& terminal,
                                               std::vector<std::string>* lines);

// Leaves a screen with `leave_key`, a key script ("<f1>" or "<f10>"), for
// the main menu, then saves and reads the file as above.
::testing::AssertionResult LeaveSaveAndReadFile(PtyTerminal& terminal, std::string_view leave_key,
                                                std::string* file);
::testing::AssertionResult LeaveSaveAndReadSettings(PtyTerminal& terminal,
                                                    std::string_view leave_key,
                                                    std::vector<std::string>* lines);

// Presses D at the main menu and waits for the date's field, the cursor
// at its start.
::testing::AssertionResult OpenDateEntry(PtyTerminal& terminal);

// D, the date and Enter, the time (once its field is asked for) and Enter;
// date and time are key scripts, empty for today and now.
::testing::AssertionResult EnterDateAndTime(PtyTerminal& terminal, const std::string& date,
                                            const std::string& time);

// Today's date from the system clock as MM-DD-YYYY.
std::string TodayMonthDayYear();

}  // namespace km::e2e
