#include "settings/slot_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km {
namespace {

// "=value" for a stored value, "!reason" for a refusal.
std::string Outcome(const TakenValue& taken) {
  return taken.taken ? "=" + taken.value : "!" + taken.refusal;
}

TEST(SlotRules, ValuesAreStoredAsTheirScreenStoresThem) {
  struct Case {
    int slot;
    std::string given;
    std::string outcome;
  };
  const Case cases[] = {
      // Names and texts: no blanks at either end; the field's length.
      {1, "  Parts  ", "=Parts"},
      {57, "Freight", "=Freight"},
      {1, "ABCDEFGHIJK", "=ABCDEFGHIJK"},
      {1, "ABCDEFGHIJKL", "!longer than its field of 11 characters"},
      {1, "Caf\x82", "=Caf\x82"},
      {1, "Tab\there", "!the control character 09h cannot be typed"},
      // Terms in capitals, as the completed terms screen stores them; code page
      // 437's own letters have none.
      {18, "net 60 days", "=NET 60 DAYS"},
      {27, " Caf\x82 terms ", "=CAF\x82 TERMS"},
      {18, std::string(26, 'x'), "!longer than its field of 25 characters"},
      {31, std::string(79, '_'), "=" + std::string(79, '_')},
      {31, std::string(80, '_'), "!longer than its field of 79 characters"},
      {32, "", "="},
      {43, std::string(51, 'a'), "!longer than its field of 50 characters"},
      // Starting numbers: no leading zeros, at least 1, at most 32767.
      {12, "000123", "=123"},
      {12, "0", "=1"},
      {12, "000000", "=1"},
      {12, "", "=1"},
      {13, "32767", "=32767"},
      {13, "32768", "!above 32767"},
      {13, "999999", "!above 32767"},
      {13, "1234567", "!longer than its field of 6 characters"},
      {12, "12a", "!'a' is not taken: the field takes digits only"},
      {12, " 12", "!a blank is not taken: the field takes digits only"},
      {12, "-5", "!'-' is not taken: the field takes digits only"},
      // Copies.
      {17, "0", "=1"},
      {17, "", "=1"},
      {17, "9", "=9"},
      {17, "10", "!longer than its field of 1 character"},
      // The tax rate: as typed, ".00" for none.
      {44, ".0625", "=.0625"},
      {44, "", "=.00"},
      {44, "6.5%", "=6.5%"},
      {44, "five", "!'f' is not taken: the field takes digits and punctuation only"},
      {44, ".123456789", "!longer than its field of 8 characters"},
      // Flags in any case.
      {45, "yes", "=YES"},
      {56, "No", "=NO"},
      {28, " YES ", "=YES"},
      {58, "y", "!not YES or NO"},
      {59, "true", "!not YES or NO"},
      // The paper's starting line and the envelope's tab position.
      {29, "07", "=07"},
      {29, "15", "=15"},
      {29, "", "="},
      {29, "16", "!above 15"},
      {30, "45", "=45"},
      {30, "", "=1"},
      {30, "0", "!0 or above 45"},
      {30, "00", "!0 or above 45"},
      {30, "46", "!0 or above 45"},
      // The print style's characters, each where a style puts it.
      {14, "=", "=="},
      {15, "\xB1", "=\xB1"},
      {16, ">", "=>"},
      {16, "<", "!not a character a print style puts here (one of \xB1\xDB\xF0/>|)"},
      {14, "--", "!longer than its field of 1 character"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(TakeValue(c.slot, c.given)), c.outcome)
        << "slot " << c.slot << " given '" << c.given << "'";
  }
}

TEST(SlotRules, WhatIsStoredAlwaysHasItsForm) {
  const std::vector<std::string> tries = {
      "",          "0",  "1", "07", "15",   "45",  "99",          "000123",
      "yes",       "NO", "=", "|",  "\xB1", ".05", "Sale Cat #1", std::string(11, 'x'),
      "  padded  "};
  for (const SlotInfo& info : Slots()) {
    EXPECT_EQ(FormProblem(info.slot, info.factory_default), std::nullopt) << info.name;
    for (const std::string& given : tries) {
      const TakenValue taken = TakeValue(info.slot, given);
      if (!taken.taken) continue;
      EXPECT_EQ(FormProblem(info.slot, taken.value), std::nullopt)
          << info.name << " given '" << given << "' stored '" << taken.value << "'";
    }
  }
}

TEST(SlotRules, FormProblemsOfValuesInTheFile) {
  struct Case {
    int slot;
    std::string stored;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {1, "SHIPPING   ", std::nullopt},  // padded by the screen: its normal form
      {1, "ABCDEFGHIJKL", "12 characters, longer than its field of 11 characters"},
      {12, "0123", "leading zeros, which are never stored"},
      {12, "40000", "not a number from 1 to 32767"},
      {12, "12ab", "not a number from 1 to 32767"},
      {12, "", "not a number from 1 to 32767"},
      {17, "0", "not a digit from 1 to 9"},
      {28, "yes", "not YES or NO"},
      {29, "", std::nullopt},
      {29, "16", "not a number from 0 to 15"},
      {30, "", "not a number from 1 to 45"},
      {30, "0", "not a number from 1 to 45"},
      {44, "", "empty"},
      {44, "5 pct", "a blank is not taken: the field takes digits and punctuation only"},
      {14, "", "not one character"},
      // Only the characters a print style puts in each place, as a screen and
      // kmcnf set them.
      {14, "x", "not a character a print style puts here (one of \xC4=-)"},
      {15, "\xB0", "not a character a print style puts here (one of \xB1\xDB\xF0\\<|)"},
      {16, "\\", "not a character a print style puts here (one of \xB1\xDB\xF0/>|)"},
      {15, "\\", std::nullopt},
      // Terms stay as loaded: a screen left early keeps the typed case.
      {18, "net 30 days", std::nullopt},
      {31, std::string(79, ' '), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormProblem(c.slot, c.stored), c.problem)
        << "slot " << c.slot << " '" << c.stored << "'";
  }
}

// Every string of up to two bytes, for one slot of each form and each print
// character's slot: what check passes, set takes as it stands; what set
// refuses, check names.
TEST(SlotRules, CheckAndSetAgree) {
  const int slots[] = {1, 12, 14, 15, 16, 17, 18, 28, 29, 30, 31, 32, 44};
  std::vector<std::string> values = {""};
  for (int first = 0; first < 256; ++first) {
    values.emplace_back(1, static_cast<char>(first));
    for (int second = 0; second < 256; ++second) {
      values.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (const int slot : slots) {
    int passed = 0;
    for (const std::string& value : values) {
      const std::optional<std::string> problem = FormProblem(slot, value);
      const TakenValue taken = TakeValue(slot, value);
      if (!problem) {
        ++passed;
        EXPECT_TRUE(taken.taken) << "slot " << slot << " '" << value << "': check passes it, "
                                 << "set refuses it: " << taken.refusal;
      }
      if (!taken.taken) {
        EXPECT_TRUE(problem.has_value())
            << "slot " << slot << " '" << value << "': set refuses it, check passes it";
      }
    }
    EXPECT_GT(passed, 0) << "slot " << slot;
  }
}

}  // namespace
}  // namespace km
