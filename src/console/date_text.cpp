#include "console/date_text.h"

#include <cstddef>
#include <cstdint>

namespace km {

namespace {

// Builds a number from the characters [first, first + count) of `text`,
// counting every character as its code minus 48 so that a non-digit gives a
// number the date check will refuse.
int ValueOf(std::string_view text, std::size_t first, std::size_t count) {
  int value = 0;
  for (std::size_t i = first; i < first + count; ++i) {
    value = value * 10 + static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) - 48);
  }
  return value;
}

}  // namespace

int StripChars(std::string& text, std::string_view set) {
  int length = static_cast<int>(text.size());
  if (length == 0 || set.empty()) return length;
  for (char unwanted : set) {
    int i = 0;
    while (i < length) {
      if (text[i] != unwanted) {
        ++i;
        continue;
      }
      for (int j = i; j < length - 1; ++j) text[j] = text[j + 1];
      if (--length == 0) return 0;
    }
  }
  return length;
}

void ParseDate(std::string_view text, int& month, int& day, int& year) {
  month = day = year = 0;
  if (text.size() < 8) return;
  month = ValueOf(text, 0, 2);
  day = ValueOf(text, 3, 2);
  year = text.size() == 10 ? ValueOf(text, 6, 4) : ValueOf(text, 6, 2);
  if (year < 1900) year += 1900;
}

}  // namespace km
