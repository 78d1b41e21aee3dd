#include "settings/slot_map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace km {
namespace {

TEST(SlotMap, EverySlotHasOneNameOfItsOwn) {
  std::set<std::string_view> names;
  for (const SlotInfo& info : Slots()) {
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(FindSlot(info.name), info.slot) << info.name;
    EXPECT_EQ(FindSlot(std::to_string(info.slot)), info.slot);
    EXPECT_FALSE(info.meaning.empty()) << info.name;
    EXPECT_FALSE(FormText(info.form).empty()) << info.name;
  }
  EXPECT_EQ(names.size(), 59u);
}

TEST(SlotMap, NamesAndNumbersAsScriptsGiveThem) {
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
      {"60", std::nullopt},
      {"07", std::nullopt},
      {"", std::nullopt},
      {"Tax-Rate", std::nullopt},
      {"category-13", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSlot(c.given), c.slot) << c.given;
}

TEST(SlotMap, CategoryTwelveAndTheTaxFlagsFollowTheirRule) {
  EXPECT_EQ(CategoryNameSlot(1), 1);
  EXPECT_EQ(CategoryNameSlot(11), 11);
  EXPECT_EQ(CategoryNameSlot(12), 57);
  EXPECT_EQ(CategoryTaxSlot(1), 45);
  EXPECT_EQ(CategoryTaxSlot(12), 56);
  EXPECT_EQ(SlotAt(CategoryTaxSlot(12)).factory_default, "NO");
}

}  // namespace
}  // namespace km
