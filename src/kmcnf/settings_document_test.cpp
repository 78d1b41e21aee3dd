/*
 * Checks reading, changing, writing and judging settings files on bytes built in memory, with one
 * file of test data as the measure for the factory defaults. Most cases start from File, which
 * gives a complete, well-formed file, and then replace slots, cut the end off or add lines. Where
 * a document is written back, the whole output is compared, so a change to a line that should have
 * been left alone fails the test too.
 */
#include "kmcnf/settings_document.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kmcnf/number_words.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "support/test_data.h"

namespace km {
namespace {

// The signature and a line a slot: the factory defaults with some slots
// replaced, each line ended by `end`.
std::string File(const std::map<int, std::string>& slots = {}, const std::string& end = "\r\n") {
  // Starting from the defaults means that a test names only the slots it is about. Values go in as
  // given, blanks and bad forms included, since no setting's rules are applied here.
  SettingsTable table;
  ApplyFactoryDefaults(table);
  for (const auto& [slot, value] : slots) table[slot] = value;
  std::string bytes = "KOVA-MAXI 2.8" + end;
  for (int slot = 1; slot <= kSlotCount; ++slot) bytes += table[slot] + end;
  return bytes;
}

TEST(SettingsDocument, KeepsEveryLineAsItStandsAndLoadsTheValuesTrimmed) {
  const std::string bytes =
      File({{CategoryNameSlot(1), "SHIPPING   "}, {slot::Heading(2), "  Centred  "}});
  // The padded name has to survive in `lines` while `values` holds it trimmed; the heading shows
  // the same for blanks at both ends.
  SettingsDocument document = ReadSettingsDocument(bytes);
  ASSERT_TRUE(document.signed_right);
  EXPECT_EQ(document.lines[CategoryNameSlot(1)], "SHIPPING   ");
  EXPECT_EQ(document.values[CategoryNameSlot(1)], "SHIPPING");
  EXPECT_EQ(document.values[slot::Heading(2)], "Centred");
  EXPECT_EQ(DocumentBytes(document), bytes);  // nothing changed: the same bytes

  std::vector<SettingChange> changes;
  std::vector<RefusedValue> refusals;
  // The name is given with other blanks than the file has. It comes out as the value already
  // loaded, so only the tax rate counts as a change.
  ApplyValues(document, {{slot::kTaxRate, ".07"}, {CategoryNameSlot(1), " SHIPPING "}}, changes,
              refusals);
  ASSERT_TRUE(refusals.empty());
  ASSERT_EQ(changes.size(), 1u);  // the name as loaded is unchanged
  EXPECT_EQ(changes[0].slot, 44);
  // The name's line still has its three trailing blanks, which it would lose if the unchanged
  // value were written back.
  EXPECT_EQ(DocumentBytes(document), File({{CategoryNameSlot(1), "SHIPPING   "},
                                           {slot::Heading(2), "  Centred  "},
                                           {slot::kTaxRate, ".07"}}));
}

TEST(SettingsDocument, RefusedValuesChangeNothing) {
  SettingsDocument document = ReadSettingsDocument(File());
  std::vector<SettingChange> changes;
  std::vector<RefusedValue> refusals;
  // One good value comes before two bad ones: the good one must not slip through, and the second
  // bad one must still be reported after the first.
  ApplyValues(document,
              {{slot::kTaxRate, ".07"}, {slot::kAddressTab, "46"}, {CategoryTaxSlot(1), "maybe"}},
              changes, refusals);
  ASSERT_EQ(refusals.size(), 2u);
  // Refusals stand in the order the values were given, here slot 30 and then slot 45.
  EXPECT_EQ(refusals[0].slot, 30);
  EXPECT_EQ(refusals[0].reason, "0 or above 45");
  EXPECT_EQ(refusals[1].slot, 45);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(DocumentBytes(document), File());
}

TEST(SettingsDocument, AShortFileLoadsDefaultsAndALongOneIsCutOnRewrite) {
  std::string bytes = File();
  // The cut falls just before the value of slot 57, category 12's name, so the signature and 56
  // value lines remain, each with its CR LF.
  const std::string short_file = bytes.substr(0, bytes.find("SHIPPING"));  // slots 1-56
  SettingsDocument document = ReadSettingsDocument(short_file);
  EXPECT_EQ(document.missing_values, kSlotCount - 56);
  EXPECT_EQ(document.values[CategoryNameSlot(12)], "SHIPPING");
  // Writing a short file fills it up: the defaults that stood in for the missing slots become real
  // lines.
  EXPECT_EQ(DocumentBytes(document), File());

  // The two extra lines have no slot to be kept in, so they are gone when the document is written.
  const SettingsDocument long_one = ReadSettingsDocument(bytes + "extra\r\nlines\r\n");
  EXPECT_EQ(DocumentBytes(long_one), bytes);
  EXPECT_FALSE(ReadSettingsDocument("KOVA-MAXI 2.7\r\n").signed_right);
}

// What `set --create` starts from and `defaults` writes: the document of the
// file a first start writes, byte for byte.
TEST(SettingsDocument, TheFactoryDocumentIsTheFirstStartsFile) {
  const std::string golden = testing::TestDataFile("factory_defaults.cnf");
  const SettingsDocument factory = FactoryDocument();
  const SettingsDocument read = ReadSettingsDocument(golden);
  EXPECT_TRUE(factory.signed_right);
  EXPECT_EQ(factory.missing_values, 0);
  EXPECT_EQ(DocumentBytes(factory), golden);
  // The byte comparison above sees only `lines`. FactoryDocument fills `values` by a separate
  // call, so both tables are compared slot by slot.
  for (const SlotInfo& info : Slots()) {
    EXPECT_EQ(factory.lines[info.slot], read.lines[info.slot]) << info.name;
    EXPECT_EQ(factory.values[info.slot], read.values[info.slot]) << info.name;
  }
}

// Each case lists all the problems expected, in order, so an extra one fails as surely as a
// missing one. In the expected strings a value's line is its slot plus one, as in "13 12", and
// slot 0 marks a problem that belongs to no setting.
TEST(SettingsDocument, CheckNamesEachProblemWithItsLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> problems;  // "line slot: text"
  };
  std::string lf = File({}, "\n");
  // Built from the line count, so that the expected number and words follow it if slots are added.
  const std::string goes_on = std::to_string(kSettingsLineCount + 1) +
                              " 0: the file goes on after the " + OrdinalWords(kSettingsLineCount) +
                              " line; a save drops that";
  const std::string last_slot = std::to_string(kSlotCount);
  std::string mixed = File();
  mixed.replace(mixed.find("\r\n1\r\n9999"), 2, "\n");  // slot 11 ends in LF
  // The signature and its CR LF take 15 bytes, hence substr(15) for a file that differs in its
  // first line alone. In the case of many extra lines the last, "z", has no line end, and this
  // goes unreported because the check stops at the last slot's line.
  const Case cases[] = {
      {"the factory defaults", File(), {}},
      {"padded names and blanks at the ends", File({{CategoryNameSlot(1), " Parts     "}}), {}},
      {"values out of form",
       File({{slot::kCustomerStart, "0123"},
             {slot::kCopies, "0"},
             {CategoryTaxSlot(1), "yes"},
             {slot::kAddressTab, "46"},
             {slot::kTaxRate, ""}}),
       {"13 12: leading zeros, which are never stored", "18 17: not a digit from 1 to 9",
        "31 30: not a number from 1 to 45", "45 44: empty", "46 45: not YES or NO"}},
      {"wrong signature",
       "KOVA-MAXI 2.7\r\n" + File().substr(15),
       {"1 0: the first line is not the signature \"KOVA-MAXI 2.8\""}},
      {"one LF line end", mixed, {"12 0: ends in LF alone, not CR LF"}},
      {"a line too many", File() + "x\r\n", {goes_on}},
      {"many lines too many, said once", File() + "x\r\ny\r\nz", {goes_on}},
      {"lines missing",
       File().substr(0, File().find("SHIPPING")),
       {"0 0: 56 value lines, not " + last_slot + ": slots 57 to " + last_slot + " are missing"}},
      {"no line end at the end",
       File().substr(0, File().size() - 2),
       {std::to_string(kSettingsLineCount) + " 0: has no line end; CR LF belongs there"}},
      {"empty", "", {"0 0: empty: no signature and no settings"}},
  };
  // Problems are turned into strings so that a failure prints both lists in readable form, with
  // the case's name.
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    for (const FileProblem& problem : CheckSettingsFile(c.bytes)) {
      problems.push_back(std::to_string(problem.line) + " " + std::to_string(problem.slot) + ": " +
                         problem.text);
    }
    EXPECT_EQ(problems, c.problems) << c.name;
  }
  // Every line ends in LF alone.
  EXPECT_EQ(CheckSettingsFile(lf).size(), static_cast<size_t>(kSettingsLineCount));
}

}  // namespace
}  // namespace km
