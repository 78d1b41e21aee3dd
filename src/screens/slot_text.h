#pragma once
// The text shapes in which the settings screens leave their slots, besides
// the trimming rule of the settings text and the capitals of UpperCased.

#include <string>
#include <string_view>

namespace km {

// The first `length` characters of `text` (all of it when shorter).
std::string CutTo(std::string_view text, int length);

// The first `length` characters of `text` followed by blanks: exactly
// `length` characters.
std::string PaddedTo(std::string_view text, int length);

}  // namespace km
