/*
 * Checks the settings text in both directions: a table formatted into bytes, and bytes parsed back
 * into a table. The format tests cut the bytes with Lines, a splitter of their own that knows CR
 * LF only, so they don't lean on the parser they stand beside. The parse tests run from a list of
 * cases whose files are built by FileText and NumberedValues, and a round trip then joins both
 * directions. The trimming functions get their own table of texts at the end.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_file.h"
#include "settings/slot_map.h"

namespace km {
namespace {

// The signature line given, then `values` as slots 1, 2, ...; each line ended
// by `end`.
std::string FileText(const std::string& signature, const std::vector<std::string>& values,
                     const std::string& end = "\r\n") {
  std::string text = signature + end;
  for (const std::string& value : values) text += value + end;
  return text;
}

// "v1" .. "vN".
std::vector<std::string> NumberedValues(int count) {
  std::vector<std::string> values;
  for (int i = 1; i <= count; ++i) values.push_back("v" + std::to_string(i));
  return values;
}

// Cuts at CR LF only, so a stray CR or LF stays inside its line, where the caller can find it.
// After "a\r\nb\r\n" the next start is 6, the size of the text; a last line without its CR LF
// would leave start short of that and fail the check.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "bytes after the last CR LF";
  return lines;
}

TEST(FormatSettings, WritesTheSignatureAndACrLfLineASlot) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  const std::string bytes = FormatSettings(table);
  const std::vector<std::string> lines = Lines(bytes);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kSettingsLineCount));
  EXPECT_EQ(lines[0], "KOVA-MAXI 2.8");
  // The signature takes index 0, so slot n is found at index n without an offset.
  EXPECT_EQ(lines[CategoryNameSlot(1)], "Sale Cat #1");
  EXPECT_EQ(lines[slot::kLastLine].size(), 79u);
  EXPECT_EQ(lines[slot::kCentreComments], "NO");
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST(FormatSettings, WritesValuesUntrimmed) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  table[CategoryNameSlot(1)] = "  Padded   ";
  // An empty value must still write its line, or each later slot would move up by one when read
  // back.
  table[CategoryNameSlot(2)] = "";
  const std::vector<std::string> lines = Lines(FormatSettings(table));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kSettingsLineCount));
  EXPECT_EQ(lines[CategoryNameSlot(1)], "  Padded   ");
  EXPECT_EQ(lines[CategoryNameSlot(2)], "");
}

// One file and what parsing it must give. The missing count and the slot texts are compared only
// when the file is accepted, and only the slots listed are looked at.
struct ParseCase {
  const char* name;
  std::string bytes;
  bool accepted;
  int missing;
  std::vector<std::pair<int, std::string>> slots;  // expected slot texts
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. Failures then show the case's name instead of its contents.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

std::vector<ParseCase> ParseCases() {
  const std::string last = "v" + std::to_string(kSlotCount);  // the last slot's value
  std::vector<std::string> trimmed = NumberedValues(kSlotCount);
  trimmed[0] = "  Sale A   ";
  trimmed[1] = "\tTabbed\t";
  trimmed[2] = "inner  blanks";
  trimmed[3] = "";
  trimmed[4] = "     ";
  // Index 5 is slot 6: bytes above 7Fh must pass unchanged. The space after \xE1 also ends that
  // escape, which would otherwise take in the letters c, a and f as hex digits.
  trimmed[5] = "\x9A\xE1 caf\x82";

  std::vector<std::string> long_file = NumberedValues(kSlotCount);
  long_file.push_back("extra 1");
  long_file.push_back("extra 2");

  std::string unterminated = FileText("KOVA-MAXI 2.8", NumberedValues(kSlotCount));
  // Drops the final CR LF, so the last slot's line ends with the bytes themselves.
  unterminated.resize(unterminated.size() - 2);

  // In CrAloneEndsALine the values split into "ab", "cd", "ef", an empty line and "gh": the CR
  // after "ef" ends that line, and the CR LF behind it ends an empty one. Five slots are thus
  // filled, 59 - 5 = 54 are missing, and slot 6 is the first to take its default.
  return {
      {"SignatureWithBlanksAround",
       FileText("   KOVA-MAXI 2.8  ", NumberedValues(kSlotCount)),
       true,
       0,
       {{1, "v1"}, {kSlotCount, last}}},
      {"LowerCaseSignature", FileText("kova-maxi 2.8", NumberedValues(kSlotCount)), false, 0, {}},
      {"OtherVersion", FileText("KOVA-MAXI 2.9", NumberedValues(kSlotCount)), false, 0, {}},
      {"TabIsNotABlank", FileText("\tKOVA-MAXI 2.8", NumberedValues(kSlotCount)), false, 0, {}},
      {"EmptyFile", "", false, 0, {}},
      {"OnlyBlanksAreTrimmed",
       FileText("KOVA-MAXI 2.8", trimmed),
       true,
       0,
       {{1, "Sale A"},
        {2, "\tTabbed\t"},
        {3, "inner  blanks"},
        {4, ""},
        {5, ""},
        {6, "\x9A\xE1 caf\x82"},
        {7, "v7"}}},
      {"LinesEndedByLfAlone",
       FileText("KOVA-MAXI 2.8", NumberedValues(kSlotCount), "\n"),
       true,
       0,
       {{1, "v1"}, {30, "v30"}, {kSlotCount, last}}},
      {"CrAloneEndsALine",
       "KOVA-MAXI 2.8\r\nab\rcd\r\nef\r\r\ngh\r\n",
       true,
       kSlotCount - 5,
       {{1, "ab"}, {2, "cd"}, {3, "ef"}, {4, ""}, {5, "gh"}, {6, "Sale Cat #6"}}},
      {"ShortFileTakesDefaults",
       FileText("KOVA-MAXI 2.8", NumberedValues(10)),
       true,
       kSlotCount - 10,
       {{10, "v10"}, {11, "LABOR CHRGS"}, {13, "9999"}, {59, "NO"}}},
      {"SignatureAlone", "KOVA-MAXI 2.8", true, kSlotCount, {{1, "Sale Cat #1"}, {59, "NO"}}},
      {"LinesAfterTheLastSlotsIgnored",
       FileText("KOVA-MAXI 2.8", long_file),
       true,
       0,
       {{kSlotCount - 1, "v" + std::to_string(kSlotCount - 1)}, {kSlotCount, last}}},
      {"LastLineWithoutLineEnd", unterminated, true, 0, {{kSlotCount, last}}},
  };
}

class ParseSettingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettingsTest, FillsTheTableOrRefusesIt) {
  const ParseCase& c = GetParam();
  SettingsTable table;
  // The seed text shows whether a refused file left the table alone, and on an accepted one it
  // can't pass for a parsed value or a default.
  for (int slot = 1; slot <= kSlotCount; ++slot) table[slot] = "before";
  int missing = -1;
  ASSERT_EQ(ParseSettings(c.bytes, table, missing), c.accepted);
  if (!c.accepted) {
    for (int slot = 1; slot <= kSlotCount; ++slot) ASSERT_EQ(table[slot], "before");
    return;
  }
  EXPECT_EQ(missing, c.missing);
  for (const auto& [slot, text] : c.slots) EXPECT_EQ(table[slot], text) << "slot " << slot;
}

// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ParseSettingsTest, ::testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The trip is exact only because no value here begins or ends with a space or holds a CR or LF;
// formatting keeps outer spaces, but parsing trims them. The emptied slot 44 still has its line,
// so it doesn't count as missing.
TEST(ParseSettings, ReadsBackWhatFormatWrote) {
  SettingsTable written;
  ApplyFactoryDefaults(written);
  written[1] = "\x80\xFF\x01";
  written[44] = "";
  SettingsTable read;
  int missing = -1;
  ASSERT_TRUE(ParseSettings(FormatSettings(written), read, missing));
  EXPECT_EQ(missing, 0);
  for (int slot = 1; slot <= kSlotCount; ++slot) EXPECT_EQ(read[slot], written[slot]) << slot;
}

TEST(TrimBlanks, OnlyTheSpaceCharacterIsABlank) {
  // The texts with a zero byte are given their lengths, because a string built from a bare literal
  // would stop at that byte.
  const struct {
    std::string text;
    std::string both;
    std::string leading;
    std::string trailing;
  } cases[] = {
      {"  Tools   ", "Tools", "Tools   ", "  Tools"},
      {"Sale Cat #1", "Sale Cat #1", "Sale Cat #1", "Sale Cat #1"},
      {" in  between ", "in  between", "in  between ", " in  between"},
      {"     ", "", "", ""},
      {"", "", "", ""},
      {"\tTab\t", "\tTab\t", "\tTab\t", "\tTab\t"},
      {" \xFF ", "\xFF", "\xFF ", " \xFF"},  // a non-breaking blank of code page 437 stays
      {std::string(" \0 ", 3), std::string("\0", 1), std::string("\0 ", 2), std::string(" \0", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimBlanks(c.text), c.both) << "'" << c.text << "'";
    EXPECT_EQ(TrimLeadingBlanks(c.text), c.leading) << "'" << c.text << "'";
    EXPECT_EQ(TrimTrailingBlanks(c.text), c.trailing) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace km
