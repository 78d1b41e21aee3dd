#pragma once
// Numbers in words, as kmcnf's messages say them ("its sixty lines", "after
// the sixtieth line"), so that a message follows the count it speaks of.

#include <string>

namespace km {

// 1 to 99 in English words: 60 is "sixty", 61 "sixty-one". Any other number
// in digits.
std::string CardinalWords(int number);

// The same as an ordinal: 60 is "sixtieth", 61 "sixty-first". Any other
// number in digits.
std::string OrdinalWords(int number);

}  // namespace km
