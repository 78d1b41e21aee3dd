#include "text/upper_case.h"

#include <gtest/gtest.h>

namespace km {
namespace {

TEST(UpperCased, OnlyTheLettersAToZHaveCapitals) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"net cash - 10 days", "NET CASH - 10 DAYS"},
      {"Yes", "YES"},
      {"az`{@[", "AZ`{@["},                  // the neighbours of a-z and A-Z stay
      {"\x82t\x81 \x84", "\x82T\x81 \x84"},  // code page 437's accented letters stay
      {std::string("a\0b", 3), std::string("A\0B", 3)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UpperCased(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace km
