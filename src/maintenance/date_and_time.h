#pragma once
// Setting the computer's date and time.

#include <string>

#include "console/program_session.h"

namespace km {

// How the date and time entry ended: back to the main menu, or F10, on
// which the caller saves and leaves as F10 at the menu does.
enum class DateAndTimeEnd { kBackToMenu, kSaveAndExit };

// Asks for today's date and the current time, shows them on a confirmation
// screen and sets the clock with them. F1 returns without setting anything.
DateAndTimeEnd SetDateAndTime(Session& session);

// Normalises the typed date to MM/DD/YY and shows it at (row, column); an
// invalid date gets the "INVALID DATE:" box, a wait for a key, and is emptied.
// Reports in session.KeyCode (0 valid, 1 invalid) and returns whether valid.
bool ValidateDate(Session& session, std::string& date, int row, int column);

// Whether the date exists; the two-digit year stands for 1950..2049.
bool CheckDate(int month, int day, int two_digit_year);

}  // namespace km
