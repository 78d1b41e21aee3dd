/*
 * Checks both forms of a number side by side, on a table of samples from 1 to 99, and then that
 * numbers outside that range come back in digits.
 */
#include "kmcnf/number_words.h"

#include <gtest/gtest.h>

namespace km {
namespace {

TEST(NumberWords, CardinalAndOrdinalFromOneToNinetyNine) {
  // Chosen where the wording turns: irregular ordinals such as fifth and twelfth, the last single
  // word at 19, round tens, and compounds on both sides of 60.
  const struct {
    int number;
    const char* cardinal;
    const char* ordinal;
  } cases[] = {
      {1, "one", "first"},
      {2, "two", "second"},
      {3, "three", "third"},
      {5, "five", "fifth"},
      {8, "eight", "eighth"},
      {9, "nine", "ninth"},
      {12, "twelve", "twelfth"},
      {19, "nineteen", "nineteenth"},
      {20, "twenty", "twentieth"},
      {21, "twenty-one", "twenty-first"},
      {40, "forty", "fortieth"},
      {59, "fifty-nine", "fifty-ninth"},
      {60, "sixty", "sixtieth"},
      {61, "sixty-one", "sixty-first"},
      {62, "sixty-two", "sixty-second"},
      {99, "ninety-nine", "ninety-ninth"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardinalWords(c.number), c.cardinal) << c.number;
    EXPECT_EQ(OrdinalWords(c.number), c.ordinal) << c.number;
  }
}

TEST(NumberWords, OutsideOneToNinetyNineInDigits) {
  for (int number : {0, -3, 100, 1000}) {
    EXPECT_EQ(CardinalWords(number), std::to_string(number));
    EXPECT_EQ(OrdinalWords(number), std::to_string(number));
  }
}

}  // namespace
}  // namespace km
