/*
 * Checks the texts that the factory defaults put into a table, and that applying them replaces
 * what the table held before. Tests that only read start from a fresh table made by Defaults,
 * while the last one seeds its own. The sampled texts are written out here rather than taken from
 * the slot list, so changing a sampled default means changing it here too.
 */
#include "settings/settings_table.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/slot_map.h"

namespace km {
namespace {

SettingsTable Defaults() {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  return table;
}

TEST(FactoryDefaults, LastInvoiceLineHoldsTwoSignatureRulesIn79Characters) {
  const std::string line = Defaults()[31];
  // Stops on a wrong length, since substr throws when its start lies past the end. The parts add
  // up as 12 + 20 + 12 + 15 + 20 = 79.
  ASSERT_EQ(line.size(), 79u);
  EXPECT_EQ(line.substr(0, 12), "Sales Rep.: ");
  EXPECT_EQ(line.substr(12, 20), std::string(20, '_'));
  EXPECT_EQ(line[31], '_');  // the 32nd character ends the first rule
  EXPECT_EQ(line.substr(32, 12), std::string(12, ' '));
  EXPECT_EQ(line.substr(44, 15), "Customer Rep.: ");
  EXPECT_EQ(line.substr(59), std::string(20, '_'));
}

TEST(FactoryDefaults, HeadingAndFooterLinesTwoToSixShareTheirTexts) {
  const SettingsTable table = Defaults();
  for (int line = 2; line <= slot::kPrintedLineCount; ++line) {
    EXPECT_FALSE(table[slot::Heading(line)].empty()) << "heading line " << line;
    EXPECT_EQ(table[slot::Heading(line)], table[slot::Footer(line)]) << "line " << line;
  }
  EXPECT_EQ(table[slot::Heading(1)], "YOUR COMPANY'S NAME & ADDRESS GOES HERE");
  EXPECT_EQ(table[slot::Footer(1)], "WE APPRECIATE YOUR BUSINESS");
}

TEST(FactoryDefaults, OnlyCategoryTwelveGoesUntaxed) {
  const SettingsTable table = Defaults();
  for (int category = 1; category <= 11; ++category) {
    EXPECT_EQ(table[CategoryTaxSlot(category)], "YES") << "slot " << CategoryTaxSlot(category);
  }
  EXPECT_EQ(table[CategoryTaxSlot(12)], "NO");
  EXPECT_EQ(table[CategoryNameSlot(12)], "SHIPPING");
}

TEST(FactoryDefaults, SampleSlotsHoldTheirExactTexts) {
  const struct {
    int slot;
    const char* text;
  } cases[] = {
      {1, "Sale Cat #1"},
      {9, "Sale Cat #9"},
      {10, "Sale Cat 10"},
      {11, "LABOR CHRGS"},
      {12, "1"},
      {13, "9999"},
      {14, "-"},
      {15, "|"},
      {16, "|"},
      {17, "1"},
      {18, "PAID - CASH"},
      {20, "PAID - CREDIT CARD"},
      {27, "SPECIAL PRE-ARRANGEMENT"},
      {28, "YES"},
      {29, "0"},
      {30, "1"},
      {37, "Menu Appears, Choose Menu Selection 'P'."},
      {44, ".05"},
      {58, "NO"},
      {59, "NO"},
  };
  const SettingsTable table = Defaults();
  for (const auto& c : cases) EXPECT_EQ(table[c.slot], c.text) << "slot " << c.slot;
}

// No factory default equals the seed text, so finding it again means a slot was skipped. A new row
// with an empty default would fail here.
TEST(FactoryDefaults, ReplaceWhateverEverySlotHeld) {
  SettingsTable table;
  for (int slot = 1; slot <= kSlotCount; ++slot) table[slot] = "old value";
  ApplyFactoryDefaults(table);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    EXPECT_NE(table[slot], "old value") << "slot " << slot;
    EXPECT_FALSE(table[slot].empty()) << "slot " << slot;
  }
}

}  // namespace
}  // namespace km
