/*
 * Checks the listing's bytes without a screen or a printer. Two tests compare whole listings with
 * golden files, one from the factory defaults and one from settings that differ from slot to slot.
 * The others set chosen values or dates and look at single lines, covering trimming, the date
 * format and the break at 80 characters. Line-based checks go through a helper that splits the
 * bytes at CR LF, so line numbers hold only while no earlier value is long enough to break.
 */
#include "maintenance/settings_listing_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "support/test_data.h"

namespace km {
namespace {

using testing::TestDataFile;

// The listing's printed lines, each CR LF removed; a missing final CR LF
// shows as a last line "<unterminated>".
std::vector<std::string> PrintedLines(const std::string& bytes) {
  // Empty input gives no lines, and two CR LF pairs in a row give an empty line. A lone CR or LF
  // stays inside its line, so a wrong line end shows up in the comparison.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<unterminated>" + bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    // Steps over both bytes of the CR LF. When the pair ends the input, start equals the size and
    // the loop stops without adding an empty last line.
    start = end + 2;
  }
  return lines;
}

// The day the golden listings were printed.
const DateTime kLastDayOfApril{1991, 4, 30, 9, 5, 0};

TEST(SettingsListing, FactoryDefaultsPrintExactlyTheTwoPages) {
  const std::string golden = TestDataFile("factory_listing.prn");
  SettingsTable table;
  ApplyFactoryDefaults(table);
  const std::string bytes = FormatSettingsListing(table, kLastDayOfApril);
  EXPECT_EQ(PrintedLines(bytes), PrintedLines(golden));  // line by line, for the reader
  // Compares the raw bytes, so the result does not hang on how PrintedLines splits them.
  EXPECT_EQ(bytes, golden);
  // The layout the reader relies on: values from column 48 (28 for the
  // heading and footer lines), the date from column 60, the caption from 19.
  const std::vector<std::string> lines = PrintedLines(bytes);
  // An assertion, because the checks below index as far as lines[70].
  ASSERT_EQ(lines.size(), 84u);
  // The title text is 59 characters and the date 10, which makes 69.
  EXPECT_EQ(lines[2].size(), 69u);
  EXPECT_EQ(lines[2].substr(59), "04-30-1991");
  // Index 45 is the label's colon, 46 its blank, and 47 (column 48) the first character of the
  // value.
  EXPECT_EQ(lines[8].substr(45, 3), ": S");
  EXPECT_EQ(lines[61].substr(47), "YES");
  EXPECT_EQ(lines[70].substr(27, 4), "YOUR");
  EXPECT_EQ(lines[67].find('*'), 18u);
}

// Few values alike: a slot printed in another's place, or a byte changed on
// the way, shows.
TEST(SettingsListing, DistinctValuesEachPrintInTheirOwnPlace) {
  SettingsTable table;
  int missing_values = 0;
  // Parsing must succeed with no value missing; otherwise the comparison would not be exercising a
  // fully filled table.
  ASSERT_TRUE(ParseSettings(TestDataFile("distinct_settings.cnf"), table, missing_values));
  ASSERT_EQ(missing_values, 0);
  const std::string golden = TestDataFile("distinct_listing.prn");
  const std::string bytes = FormatSettingsListing(table, kLastDayOfApril);
  EXPECT_EQ(PrintedLines(bytes), PrintedLines(golden));
  EXPECT_EQ(bytes, golden);
}

// Needs no factory defaults, since the title line takes nothing from the table. Month 1 and day 2
// differ, so swapped fields would fail, and both need the padding zero.
TEST(SettingsListing, DateIsTwoDigitMonthAndDayAndFourDigitYear) {
  SettingsTable table;
  const std::vector<std::string> lines =
      PrintedLines(FormatSettingsListing(table, DateTime{2026, 1, 2, 0, 0, 0}));
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[2], "         LIST OF CURRENT PROGRAM SETTINGS FOR KOVA-MAXI    01-02-2026");
}

struct ValueCase {
  const char* name;
  int slot;
  std::string held;
  // The check subtracts 1 to index the vector.
  int line;  // 1-based printed line
  std::string printed;
};

// Changes one slot at a time on top of fresh factory defaults, so no case sees another's value.
// The held values are short enough not to break a line, which keeps the numbering at 84 lines.
TEST(SettingsListing, EachValueIsTrimmedOrKeptAsItsLineSays) {
  const std::vector<ValueCase> cases = {
      {"empty category prints its label alone", CategoryNameSlot(1), "", 9,
       "     SALE CATEGORY #1 .......................: "},
      {"padded category loses its trailing blanks only", CategoryNameSlot(12), "  FREIGHT  ", 20,
       "     SALE CATEGORY #12 ......................:   FREIGHT"},
      {"starting number loses its leading blanks only", slot::kCustomerStart, "   42 ", 22,
       "     STARTING CUSTOMER ID NUMBER ............: 42 "},
      {"invoice number likewise", slot::kInvoiceStart, "  1000", 23,
       "     STARTING INVOICE ID NUMBER .............: 1000"},
      {"copies as held", slot::kCopies, " 2", 24,
       "     COPIES OF PRINTED INVOICES .............:  2"},
      {"tax rate as held", slot::kTaxRate, " .065 ", 26,
       "     SALES TAX PERCENTAGE RATE ..............:  .065 "},
      {"tax flag loses trailing blanks", CategoryTaxSlot(12), "YES  ", 38,
       "     SALES TAX ON SALE CATEGORY #12 .........: YES"},
      {"a blank line character prints as a blank", slot::kLineCharacter, " ", 40,
       "     HORIZONTAL LINE CHARACTER ..............:  "},
      {"terms as held, blanks included", slot::Terms(1), "  NET 30  ", 44,
       "     TERMS & CONDITIONS #1 ..................:   NET 30  "},
      {"empty terms print the label alone", slot::Terms(10), "", 53,
       "     TERMS & CONDITIONS #10 .................: "},
      {"letterhead flag as held", slot::kLetterhead, "NO", 62,
       "     USE KOVA LETTERHEADS (Yes/No)...........: NO"},
      {"last line alone from column 1, as held", slot::kLastLine, "  Thank you  ", 69,
       "  Thank you  "},
      {"heading as held", slot::Heading(1), " ACME ", 71, "     HEADING LINE #1 ....:  ACME "},
      {"empty footer prints its label alone", slot::Footer(6), "", 83,
       "     FOOTER LINE #6 .....: "},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsTable table;
    ApplyFactoryDefaults(table);
    // Must follow ApplyFactoryDefaults, which would otherwise write over the value under test.
    table[c.slot] = c.held;
    const std::vector<std::string> lines =
        PrintedLines(FormatSettingsListing(table, kLastDayOfApril));
    ASSERT_EQ(lines.size(), 84u);
    EXPECT_EQ(lines[c.line - 1], c.printed);
  }
}

// Covers a line that just fits and two that do not, first through the whole listing and then by
// calling AppendPrinterLine directly.
TEST(SettingsListing, LinesLongerThanTheEightyColumnPrinterAreBrokenAfterColumnEighty) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  table[slot::kLastLine] = std::string(80, 'L');           // exactly the width: one line
  table[slot::Terms(1)] = std::string(40, 'T');            // 47 + 40 = 87 characters
  table[slot::Heading(1)] = std::string(53, 'H') + "END";  // 27 + 56 = 83 characters
  const std::string bytes = FormatSettingsListing(table, kLastDayOfApril);
  const std::string terms_label = "     TERMS & CONDITIONS #1 ..................: ";
  // The label takes 47 of the 80 columns, so 33 of the 40 T's fit and 7 go to the next line.
  EXPECT_NE(bytes.find("\r\n" + terms_label + std::string(33, 'T') + "\r\n" + std::string(7, 'T') +
                       "\r\n"),
            std::string::npos);
  // The blank line after the L's is the listing's own next row. An extra empty piece would match
  // here too; the line count below is what rules it out.
  EXPECT_NE(bytes.find("\r\n" + std::string(80, 'L') + "\r\n\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n     HEADING LINE #1 ....: " + std::string(53, 'H') + "\r\nEND\r\n"),
            std::string::npos);
  // 84 rows plus one extra line each for the terms and the heading; the 80-character last line
  // adds none.
  EXPECT_EQ(PrintedLines(bytes).size(), 86u);

  std::string out;
  // Two full pieces and a remainder, so the loop has to run more than once.
  AppendPrinterLine(out, std::string(170, 'x'));
  EXPECT_EQ(out, std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "\r\n" +
                     std::string(10, 'x') + "\r\n");
}

}  // namespace
}  // namespace km
