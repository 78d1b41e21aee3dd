#pragma once
// Settings hold code page 437 bytes; scripts speak UTF-8. Values coming in
// are turned into code page 437 here, through the same table the screens show
// them with; on the way out, Utf8FromCp437 (text/cp437.h) turns them back.

#include <string>
#include <string_view>

namespace km {

// `utf8` as code page 437 bytes. False, with `problem` saying why, when it is
// no UTF-8 or holds a character code page 437 lacks.
bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::string& problem);

// What a message quotes of a value: at most its first 60 characters (UTF-8
// characters, or single bytes that are none), then "..." when there is more.
std::string Excerpt(std::string_view text);

}  // namespace km
