/*
 * Tests how values are taken and stored, and that the check of stored values agrees with it. Two
 * tables give the exact results of TakeValue and FormProblem. Another test feeds what TakeValue
 * stores back into FormProblem for the slots of the table, and the last one runs short byte
 * strings in bulk through both functions to show that they do not contradict each other. Refusals
 * are compared word for word, so a change of wording in the rules has to be made here too.
 */
#include "settings/slot_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/slot_map.h"

namespace km {
namespace {

// "=value" for a stored value, "!reason" for a refusal.
std::string Outcome(const TakenValue& taken) {
  // The first character tells the two apart, so an empty stored value shows as "=" and a stored
  // equals sign as "==".
  return taken.taken ? "=" + taken.value : "!" + taken.refusal;
}

// The rows also fix the order of the checks. "1234567" as a starting number is refused for its
// length and not for being above 32767, and "true" as a flag is refused as no answer before its
// length counts. The blank in " 12" is refused because TakeValue trims free texts and flags but
// not numbers.
TEST(SlotRules, ValuesAreStoredAsTheirScreenStoresThem) {
  struct Case {
    int slot;
    std::string given;
    std::string outcome;
  };
  // Limits are tried on both sides: 11 and 12 characters for a category name, 79 and 80 for the
  // last line, 32767 and 32768, 15 and 16, 45 and 46.
  const Case cases[] = {
      // Names and texts: no blanks at either end; the field's length.
      {CategoryNameSlot(1), "  Parts  ", "=Parts"},
      {CategoryNameSlot(12), "Freight", "=Freight"},
      {CategoryNameSlot(1), "ABCDEFGHIJK", "=ABCDEFGHIJK"},
      {CategoryNameSlot(1), "ABCDEFGHIJKL", "!longer than its field of 11 characters"},
      {CategoryNameSlot(1), "Caf\x82", "=Caf\x82"},
      {CategoryNameSlot(1), "Tab\there", "!the control character 09h cannot be typed"},
      // Terms in capitals, as the completed terms screen stores them; code page
      // 437's own letters have none.
      {slot::Terms(1), "net 60 days", "=NET 60 DAYS"},
      {slot::Terms(10), " Caf\x82 terms ", "=CAF\x82 TERMS"},
      {slot::Terms(1), std::string(26, 'x'), "!longer than its field of 25 characters"},
      {slot::kLastLine, std::string(79, '_'), "=" + std::string(79, '_')},
      {slot::kLastLine, std::string(80, '_'), "!longer than its field of 79 characters"},
      {slot::Heading(1), "", "="},
      {slot::Footer(6), std::string(51, 'a'), "!longer than its field of 50 characters"},
      // Starting numbers: no leading zeros, at least 1, at most 32767.
      {slot::kCustomerStart, "000123", "=123"},
      {slot::kCustomerStart, "0", "=1"},
      {slot::kCustomerStart, "000000", "=1"},
      {slot::kCustomerStart, "", "=1"},
      {slot::kInvoiceStart, "32767", "=32767"},
      {slot::kInvoiceStart, "32768", "!above 32767"},
      {slot::kInvoiceStart, "999999", "!above 32767"},
      {slot::kInvoiceStart, "1234567", "!longer than its field of 6 characters"},
      {slot::kCustomerStart, "12a", "!'a' is not taken: the field takes digits only"},
      {slot::kCustomerStart, " 12", "!a blank is not taken: the field takes digits only"},
      {slot::kCustomerStart, "-5", "!'-' is not taken: the field takes digits only"},
      // Copies.
      {slot::kCopies, "0", "=1"},
      {slot::kCopies, "", "=1"},
      {slot::kCopies, "9", "=9"},
      {slot::kCopies, "10", "!longer than its field of 1 character"},
      // The tax rate: as typed, ".00" for none.
      {slot::kTaxRate, ".0625", "=.0625"},
      {slot::kTaxRate, "", "=.00"},
      {slot::kTaxRate, "6.5%", "=6.5%"},
      {slot::kTaxRate, "five", "!'f' is not taken: the field takes digits and punctuation only"},
      {slot::kTaxRate, ".123456789", "!longer than its field of 8 characters"},
      // Flags in any case.
      {CategoryTaxSlot(1), "yes", "=YES"},
      {CategoryTaxSlot(12), "No", "=NO"},
      {slot::kLetterhead, " YES ", "=YES"},
      {slot::kDoubleWide, "y", "!not YES or NO"},
      {slot::kCentreComments, "true", "!not YES or NO"},
      // The paper's starting line and the envelope's tab position.
      {slot::kStartingLine, "07", "=07"},
      {slot::kStartingLine, "15", "=15"},
      {slot::kStartingLine, "", "="},
      {slot::kStartingLine, "16", "!above 15"},
      {slot::kAddressTab, "45", "=45"},
      {slot::kAddressTab, "", "=1"},
      {slot::kAddressTab, "0", "!0 or above 45"},
      {slot::kAddressTab, "00", "!0 or above 45"},
      {slot::kAddressTab, "46", "!0 or above 45"},
      // The print style's characters, each where a style puts it.
      {slot::kLineCharacter, "=", "=="},
      {slot::kLeftFiller, "\xB1", "=\xB1"},
      {slot::kRightFiller, ">", "=>"},
      {slot::kRightFiller, "<",
       "!not a character a print style puts here (one of \xB1\xDB\xF0/>|)"},
      {slot::kLineCharacter, "--", "!longer than its field of 1 character"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(TakeValue(c.slot, c.given)), c.outcome)
        << "slot " << c.slot << " given '" << c.given << "'";
  }
}

// Storing must settle a value: "0" copies are stored as "1" and a flag's "yes" as "YES", and both
// must then pass FormProblem, which turns down the text as given.
TEST(SlotRules, WhatIsStoredAlwaysHasItsForm) {
  // A mix that gives the different forms something to take: numbers with and without leading
  // zeros, flags, print characters, a rate and texts. "Sale Cat #1" and the eleven x's just fill a
  // category name.
  const std::vector<std::string> tries = {
      "",          "0",  "1", "07", "15",   "45",  "99",          "000123",
      "yes",       "NO", "=", "|",  "\xB1", ".05", "Sale Cat #1", std::string(11, 'x'),
      "  padded  "};
  for (const SlotInfo& info : Slots()) {
    // The factory defaults do not go through TakeValue first, so they must have the right form as
    // they are written in the table.
    EXPECT_EQ(FormProblem(info.slot, info.factory_default), std::nullopt) << info.name;
    for (const std::string& given : tries) {
      const TakenValue taken = TakeValue(info.slot, given);
      // A refusal is no failure here: "yes" has no place in a number field, for one.
      if (!taken.taken) continue;
      EXPECT_EQ(FormProblem(info.slot, taken.value), std::nullopt)
          << info.name << " given '" << given << "' stored '" << taken.value << "'";
    }
  }
}

// Nothing is repaired before it is judged. Copies of "0", a flag of "yes" and an empty tab
// position are problems here, though TakeValue would take them and store "1", "YES" and "1".
TEST(SlotRules, FormProblemsOfValuesInTheFile) {
  struct Case {
    int slot;
    std::string stored;
    std::optional<std::string> problem;
  };
  // The length message begins with the actual count, which TakeValue's refusal does not give. "5
  // pct" is reported for its blank because the scan stops at the first character the field does
  // not take.
  const Case cases[] = {
      {CategoryNameSlot(1), "SHIPPING   ", std::nullopt},  // padded by the screen: its normal form
      {CategoryNameSlot(1), "ABCDEFGHIJKL",
       "12 characters, longer than its field of 11 characters"},
      {slot::kCustomerStart, "0123", "leading zeros, which are never stored"},
      {slot::kCustomerStart, "40000", "not a number from 1 to 32767"},
      {slot::kCustomerStart, "12ab", "not a number from 1 to 32767"},
      {slot::kCustomerStart, "", "not a number from 1 to 32767"},
      {slot::kCopies, "0", "not a digit from 1 to 9"},
      {slot::kLetterhead, "yes", "not YES or NO"},
      {slot::kStartingLine, "", std::nullopt},
      {slot::kStartingLine, "16", "not a number from 0 to 15"},
      {slot::kAddressTab, "", "not a number from 1 to 45"},
      {slot::kAddressTab, "0", "not a number from 1 to 45"},
      {slot::kTaxRate, "", "empty"},
      {slot::kTaxRate, "5 pct",
       "a blank is not taken: the field takes digits and punctuation only"},
      {slot::kLineCharacter, "", "not one character"},
      // Only the characters a print style puts in each place, as a screen and
      // kmcnf set them.
      {slot::kLineCharacter, "x", "not a character a print style puts here (one of \xC4=-)"},
      {slot::kLeftFiller, "\xB0",
       "not a character a print style puts here (one of \xB1\xDB\xF0\\<|)"},
      {slot::kRightFiller, "\\",
       "not a character a print style puts here (one of \xB1\xDB\xF0/>|)"},
      {slot::kLeftFiller, "\\", std::nullopt},
      // Terms stay as loaded: a screen left early keeps the typed case.
      {slot::Terms(1), "net 30 days", std::nullopt},
      {slot::kLastLine, std::string(79, ' '), std::nullopt},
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
  // The three print characters are listed apart because they share a form but differ in the
  // characters they take.
  const int slots[] = {CategoryNameSlot(1), slot::kCustomerStart, slot::kLineCharacter,
                       slot::kLeftFiller,   slot::kRightFiller,   slot::kCopies,
                       slot::Terms(1),      slot::kLetterhead,    slot::kStartingLine,
                       slot::kAddressTab,   slot::kLastLine,      slot::Heading(1),
                       slot::kTaxRate};
  // The empty string, 256 strings of one byte and 65536 of two make 65793 values, and all of them
  // go through both functions for each of the 13 slots.
  std::vector<std::string> values = {""};
  for (int first = 0; first < 256; ++first) {
    // Built from a count and a character, so that byte 0 gives a string of length one and not an
    // empty one.
    values.emplace_back(1, static_cast<char>(first));
    for (int second = 0; second < 256; ++second) {
      values.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (const int slot : slots) {
    // Counted so that a FormProblem that turned everything down could not satisfy the test by
    // leaving nothing to compare.
    int passed = 0;
    for (const std::string& value : values) {
      const std::optional<std::string> problem = FormProblem(slot, value);
      const TakenValue taken = TakeValue(slot, value);
      // Agreement is asked for in one direction. A flag of "no" is taken, being stored as "NO",
      // yet is a problem as it stands, and that is allowed.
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
    // Two bytes are enough for each form to pass something: a flag passes with "NO" alone, copies
    // with "1" to "9", and a starting line with 27 values, the empty one, "0" to "9" and "00" to
    // "15".
    EXPECT_GT(passed, 0) << "slot " << slot;
  }
}

}  // namespace
}  // namespace km
