#pragma once
// Text routines behind the date check.

#include <string>
#include <string_view>

namespace km {

// Removes every character of `set` from the first characters of `text` and
// returns the new length; the characters behind it are left as they were.
int StripChars(std::string& text, std::string_view set);

// Month from characters 1-2, day from 4-5, year from 7-8 (7-10 when the text
// is 10 long); a year below 1900 gets 1900 added. Characters are not checked.
void ParseDate(std::string_view text, int& month, int& day, int& year);

}  // namespace km
