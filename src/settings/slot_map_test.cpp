/*
 * Tests the table of settings slots: its names and numbers, the lookup from either one to a slot,
 * and the slots given to the sales categories. The table's size is held against the golden
 * settings file, so a slot added to one without the other fails here.
 */
#include "settings/slot_map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_data.h"

namespace km {
namespace {

// The values of the golden settings file: its CR LF lines but the signature.
size_t GoldenValueCount() {
  const std::string golden = testing::TestDataFile("factory_defaults.cnf");
  size_t lines = 0;
  // Stepping by two moves past the pair just counted. A signature line and three value lines make
  // four pairs, and the result is 3.
  for (size_t at = 0; (at = golden.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines - 1;
}

TEST(SlotMap, EverySlotHasOneNameOfItsOwn) {
  std::set<std::string_view> names;
  for (const SlotInfo& info : Slots()) {
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(FindSlot(info.name), info.slot) << info.name;
    EXPECT_EQ(FindSlot(std::to_string(info.slot)), info.slot);
    EXPECT_FALSE(info.meaning.empty()) << info.name;
    EXPECT_FALSE(FormText(info.form).empty()) << info.name;
  }
  // As many as the golden settings file has values.
  EXPECT_EQ(names.size(), GoldenValueCount());
}

TEST(SlotMap, NamesAndNumbersAsScriptsGiveThem) {
  // A number must be in its plain decimal form, so "07" finds nothing. Category 12 is out of
  // sequence because slot 12 belongs to customer-start.
  const struct {
    std::string_view given;
    std::optional<int> slot;
  } cases[] = {
      {"category-1", 1},
      {"category-11", 11},
      {"category-12", 57},
      {"customer-start", 12},
      {"copies", 17},
      {"terms-10", 27},
      {"last-line", 31},
      {"heading-1", 32},
      {"footer-6", 43},
      {"tax-rate", 44},
      {"tax-category-12", 56},
      {"centre-comments", 59},
      {"59", 59},
      {"1", 1},
      {"0", std::nullopt},
      {"07", std::nullopt},
      {"", std::nullopt},
      {"Tax-Rate", std::nullopt},
      {"category-13", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSlot(c.given), c.slot) << c.given;
  EXPECT_EQ(FindSlot(std::to_string(kSlotCount)), kSlotCount);
  EXPECT_EQ(FindSlot(std::to_string(kSlotCount + 1)), std::nullopt);
}

TEST(SlotMap, CategoryTwelveAndTheTaxFlagsFollowTheirRule) {
  EXPECT_EQ(CategoryNameSlot(1), 1);
  EXPECT_EQ(CategoryNameSlot(11), 11);
  EXPECT_EQ(CategoryNameSlot(12), 57);
  // The flag's slot is 44 plus the category's number: 45 for the first, 56 for the twelfth.
  EXPECT_EQ(CategoryTaxSlot(1), 45);
  EXPECT_EQ(CategoryTaxSlot(12), 56);
  EXPECT_EQ(SlotAt(CategoryTaxSlot(12)).factory_default, "NO");
}

}  // namespace
}  // namespace km
