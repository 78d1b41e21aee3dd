// The factory defaults as the package's golden settings file holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "settings/settings_text.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

// As many values as the slot map has slots: the golden file is the one
// place besides the slot map that a setting added changes.
TEST(GoldenSettingsFile, IsTheSignatureAndAValueASlotEachEndedByCrLf) {
  const std::string golden = TestDataFile("factory_defaults.cnf");
  EXPECT_TRUE(golden.starts_with("KOVA-MAXI 2.8\r\n"));
  EXPECT_TRUE(golden.ends_with("\r\n"));
  size_t line_ends = 0;
  for (size_t at = 0; (at = golden.find("\r\n", at)) != std::string::npos; at += 2) ++line_ends;
  EXPECT_EQ(line_ends, static_cast<size_t>(kSettingsLineCount));
  // No CR or LF but those of the line ends.
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\r'), kSettingsLineCount);
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), kSettingsLineCount);
}

TEST(GoldenSettingsFile, IsWhatTheFactoryDefaultsFormatAs) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  EXPECT_EQ(FormatSettings(table), TestDataFile("factory_defaults.cnf"));
}

}  // namespace
}  // namespace km::testing
