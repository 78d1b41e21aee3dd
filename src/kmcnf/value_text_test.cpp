/*
 * Checks Cp437FromUtf8 with text it must convert and text it must refuse, comparing exact bytes
 * and exact messages. The accepted rows also go back through Utf8FromCp437, so both directions
 * have to agree.
 */
#include "kmcnf/value_text.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace km {
namespace {

TEST(ValueText, Utf8AndCodePage437BothWays) {
  struct Case {
    std::string_view utf8;
    std::string_view cp437;
  };
  const Case cases[] = {
      {"PAID - CASH", "PAID - CASH"},
      {"Caf\u00e9 \u00c7\u00fc", "Caf\x82 \x80\x81"},
      {"\u2554\u2550\u2557 \u2591\u2592\u2593 \u03b1\u00df", "\xC9\xCD\xBB \xB0\xB1\xB2 \xE0\xE1"},
      {"\u00a0", "\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string cp437;
    std::string problem;
    EXPECT_TRUE(Cp437FromUtf8(c.utf8, cp437, problem)) << c.utf8 << ": " << problem;
    EXPECT_EQ(cp437, c.cp437) << c.utf8;
    // The way back catches a byte that stands for the wrong one of two similar characters: 0xE1
    // has to return as U+00DF, the sharp s of the table.
    EXPECT_EQ(Utf8FromCp437(c.cp437), c.utf8);
  }
}

TEST(ValueText, WhatCodePage437LacksOrIsNoUtf8IsRefused) {
  struct Case {
    std::string_view utf8;
    const char* problem;
  };
  // The first row has good characters before the bad one: the message names only the culprit.
  const Case cases[] = {
      {"5 \u20ac", "'\u20ac' (U+20AC) is not in code page 437"},
      {"\xF0\x9F\x98\x80", "'\xF0\x9F\x98\x80' (U+1F600) is not in code page 437"},
      {"caf\xe9", "not UTF-8"},       // Latin-1, not UTF-8
      {"\xc3", "not UTF-8"},          // cut short
      {"\xc0\xaf", "not UTF-8"},      // overlong
      {"\xed\xa0\x80", "not UTF-8"},  // a surrogate
      {"\xc3\x28", "not UTF-8"},      // broken continuation
  };
  for (const Case& c : cases) {
    std::string cp437;
    std::string problem;
    EXPECT_FALSE(Cp437FromUtf8(c.utf8, cp437, problem)) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
}  // namespace km
