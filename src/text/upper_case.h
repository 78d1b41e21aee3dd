#pragma once
// The one rule for capitals: the letters a to z have them, nothing else.
// Code page 437's accented letters and every other byte stay as they are,
// whatever the locale, as on the DOS machine.

#include <string>
#include <string_view>

namespace km {

// `text` with a to z turned into A to Z.
std::string UpperCased(std::string_view text);

}  // namespace km
