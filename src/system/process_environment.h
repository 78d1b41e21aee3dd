#pragma once
// What the programs take from the process they are started in: kmconfig
// before it sets up the terminal, both for the records they leave.

#include <string>

namespace km {

// Whether standard input and standard output are both terminals, as the
// screens need.
bool StandardStreamsAreTerminals();

// Takes the locale from the environment (LC_ALL, LC_*, LANG), so that the
// terminal is read and written in the operator's character encoding.
void UseTheEnvironmentsLocale();

// The user who ran the program through sudo (SUDO_USER), as sudo tells it:
// the process may set it to anything, so it is never trusted. Empty when
// not run through sudo.
std::string SudoUser();

// The name of the user `uid` on this machine, or its number when it has none.
std::string UserName(unsigned uid);

}  // namespace km
