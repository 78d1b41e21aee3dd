#include "console/date_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km {
namespace {

struct StripCase {
  std::string text;
  std::string set;
  int length;
  std::string kept;  // the first `length` characters afterwards
};

TEST(StripChars, RemovesEveryCharacterOfTheSet) {
  const std::vector<StripCase> cases = {
      {"12/31/99", "/  \\.-", 6, "123199"},
      {"01-02-03", "-", 6, "010203"},
      {"1 2.3\\4-5/6", "/  \\.-", 6, "123456"},
      {"--//", "/-", 0, ""},
      {"", "-", 0, ""},
      {"ABC", "", 3, "ABC"},
      {"aXbXXc", "X", 3, "abc"},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    const int length = StripChars(text, c.set);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(text.substr(0, length), c.kept);
    EXPECT_EQ(text.size(), c.text.size());  // the caller cuts the text itself
  }
}

struct DateCase {
  std::string text;
  int month, day, year;
};

TEST(ParseDate, ReadsMonthDayAndYear) {
  const std::vector<DateCase> cases = {
      {"12/31/99", 12, 31, 1999},
      {"07-04-1976", 7, 4, 1976},
      {"07-04-0076", 7, 4, 1976},
      {"01/02/2049", 1, 2, 2049},
      {"1A/01/99", 27, 1, 1999},   // A counts as 17
      {"1//01/99", 265, 1, 1999},  // a slash counts as 255
      {"01/02/03x", 1, 2, 1903},   // only exactly 10 characters has a long year
      {"12/31/9", 0, 0, 0},        // too short: nothing is read
      {"", 0, 0, 0},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.text);
    int month = -1, day = -1, year = -1;
    ParseDate(c.text, month, day, year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
  }
}

}  // namespace
}  // namespace km
