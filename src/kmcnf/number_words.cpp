/*
 * Turns a count into English words by table lookup. The cardinal and the ordinal function share
 * one helper and differ only in the two tables they hand to it; numbers the tables do not cover
 * come back in digits.
 */
#include "kmcnf/number_words.h"

#include <string_view>

namespace km {

namespace {

// The index is the number itself; the empty first entry keeps the places and is never read.
constexpr std::string_view kUnits[] = {
    "",         "one",     "two",     "three",     "four",     "five",     "six",
    "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
};
constexpr std::string_view kUnitOrdinals[] = {
    "",           "first",     "second",    "third",       "fourth",     "fifth",      "sixth",
    "seventh",    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",    "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth",
};
constexpr std::string_view kTens[] = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety",
};
constexpr std::string_view kTenOrdinals[] = {
    "",         "",         "twentieth",  "thirtieth", "fortieth",
    "fiftieth", "sixtieth", "seventieth", "eightieth", "ninetieth",
};

// `units` and `tens` are the words of the last part: cardinal or ordinal.
std::string Words(int number, const std::string_view (&units)[20],
                  const std::string_view (&tens)[10]) {
  if (number < 1 || number > 99) return std::to_string(number);
  if (number < 20) return std::string(units[number]);
  if (number % 10 == 0) return std::string(tens[number / 10]);
  // Only the last part takes the ordinal form, so the tens come from kTens: 61 gives sixty and
  // first, not sixtieth.
  return std::string(kTens[number / 10]) + "-" + std::string(units[number % 10]);
}

}  // namespace

std::string CardinalWords(int number) { return Words(number, kUnits, kTens); }

std::string OrdinalWords(int number) { return Words(number, kUnitOrdinals, kTenOrdinals); }

}  // namespace km
