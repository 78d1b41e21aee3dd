#pragma once
// What kmconfig takes from the process it is started in, before it sets up
// the terminal.

namespace km {

// Whether standard input and standard output are both terminals, as the
// screens need.
bool StandardStreamsAreTerminals();

// Takes the locale from the environment (LC_ALL, LC_*, LANG), so that the
// terminal is read and written in the operator's character encoding.
void UseTheEnvironmentsLocale();

}  // namespace km
