#pragma once
// Settings hold code page 437 bytes; scripts speak UTF-8. Values are turned
// from one into the other on the way in and out, through the same table the
// screens show them with.

#include <string>
#include <string_view>

namespace km {

// `utf8` as code page 437 bytes. False, with `problem` saying why, when it is
// no UTF-8 or holds a character code page 437 lacks.
bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::string& problem);

// Code page 437 bytes as UTF-8.
std::string Utf8FromCp437(std::string_view cp437);

// What a message quotes of a value: at most its first 60 characters (UTF-8
// characters, or single bytes that are none), then "..." when there is more.
std::string Excerpt(std::string_view text);

}  // namespace km
