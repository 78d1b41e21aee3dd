#pragma once
// Text about names, values and paths a program was given, made safe for a
// terminal: a control character hidden in them would otherwise reach the
// terminal and drive it (set its title, move the cursor, answer back).

#include <string>
#include <string_view>

namespace km {

// `text` with every control character written as \xHH: C0 (00h to 1Fh, the
// line feed included), DEL (7Fh), and C1 (U+0080 to U+009F), whether as a
// UTF-8 character or as a lone byte 80h to 9Fh, which an eight-bit terminal
// takes for C1. Everything else, bytes that are no UTF-8 included, stays.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace km
