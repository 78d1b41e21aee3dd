// The factory defaults as the package's golden settings file holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "support/test_data.h"

namespace km::testing {
namespace {

TEST(GoldenSettingsFile, IsTheSignatureAndFiftyNineValuesEachEndedByCrLf) {
  const std::string golden = TestDataFile("factory_defaults.cnf");
  EXPECT_TRUE(golden.starts_with("KOVA-MAXI 2.8\r\n"));
  EXPECT_TRUE(golden.ends_with("\r\n"));
  size_t line_ends = 0;
  for (size_t at = 0; (at = golden.find("\r\n", at)) != std::string::npos; at += 2) ++line_ends;
  EXPECT_EQ(line_ends, 60u);
  // No CR or LF but those of the line ends.
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\r'), 60);
  EXPECT_EQ(std::count(golden.begin(), golden.end(), '\n'), 60);
}

TEST(GoldenSettingsFile, IsWhatTheFactoryDefaultsFormatAs) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  EXPECT_EQ(FormatSettings(table), TestDataFile("factory_defaults.cnf"));
}

}  // namespace
}  // namespace km::testing
