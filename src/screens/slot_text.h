#pragma once
// The text shapes in which the settings screens leave their slots. Blanks are
// the space character (20h) only; capitals are the letters A to Z only.

#include <string>
#include <string_view>

namespace km {

// `text` without its trailing blanks.
std::string RightTrimmed(std::string_view text);

// `text` without its leading and trailing blanks.
std::string Trimmed(std::string_view text);

// The first `length` characters of `text` (all of it when shorter).
std::string CutTo(std::string_view text, int length);

// The first `length` characters of `text` followed by blanks: exactly
// `length` characters.
std::string PaddedTo(std::string_view text, int length);

// `text` with the letters a to z turned into A to Z; every other character
// stays as it is.
std::string Capitalised(std::string_view text);

}  // namespace km
