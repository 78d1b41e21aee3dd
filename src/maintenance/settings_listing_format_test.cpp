#include "maintenance/settings_listing_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace km {
namespace {

// The listing's printed lines, each CR LF removed; a missing final CR LF
// shows as a last line "<unterminated>".
std::vector<std::string> PrintedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("<unterminated>" + bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

const DateTime kLastDayOfApril{1991, 4, 30, 9, 5, 0};

TEST(SettingsListing, FactoryDefaultsPrintExactlyTheTwoPages) {
  const std::string rule = "     " + std::string(70, '-');
  const std::string heads = "     NAME OF SETTING                         :     CURRENT SETTING";
  const std::string last_line = "Sales Rep.: " + std::string(20, '_') + std::string(12, ' ') +
                                "Customer Rep.: " + std::string(20, '_');
  const std::vector<std::string> expected = {
      "\x12",
      "",
      "         LIST OF CURRENT PROGRAM SETTINGS FOR KOVA-MAXI    04-30-1991",
      "",
      rule,
      heads,
      rule,
      "",
      "     SALE CATEGORY #1 .......................: Sale Cat #1",
      "     SALE CATEGORY #2 .......................: Sale Cat #2",
      "     SALE CATEGORY #3 .......................: Sale Cat #3",
      "     SALE CATEGORY #4 .......................: Sale Cat #4",
      "     SALE CATEGORY #5 .......................: Sale Cat #5",
      "     SALE CATEGORY #6 .......................: Sale Cat #6",
      "     SALE CATEGORY #7 .......................: Sale Cat #7",
      "     SALE CATEGORY #8 .......................: Sale Cat #8",
      "     SALE CATEGORY #9 .......................: Sale Cat #9",
      "     SALE CATEGORY #10 ......................: Sale Cat 10",
      "     SALE CATEGORY #11 ......................: LABOR CHRGS",
      "     SALE CATEGORY #12 ......................: SHIPPING",
      "",
      "     STARTING CUSTOMER ID NUMBER ............: 1",
      "     STARTING INVOICE ID NUMBER .............: 9999",
      "     COPIES OF PRINTED INVOICES .............: 1",
      "",
      "     SALES TAX PERCENTAGE RATE ..............: .05",
      "     SALES TAX ON SALE CATEGORY #1 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #2 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #3 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #4 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #5 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #6 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #7 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #8 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #9 ..........: YES",
      "     SALES TAX ON SALE CATEGORY #10 .........: YES",
      "     SALES TAX ON SALE CATEGORY #11 .........: YES",
      "     SALES TAX ON SALE CATEGORY #12 .........: NO",
      "",
      "     HORIZONTAL LINE CHARACTER ..............: -",
      "     LEFT FILLER CHARACTER ..................: |",
      "     RIGHT FILLER CHARACTER .................: |",
      "",
      "     TERMS & CONDITIONS #1 ..................: PAID - CASH",
      "     TERMS & CONDITIONS #2 ..................: PAID - CHECK",
      "     TERMS & CONDITIONS #3 ..................: PAID - CREDIT CARD",
      "     TERMS & CONDITIONS #4 ..................: PREPAID ORDER",
      "     TERMS & CONDITIONS #5 ..................: COLLECT ON DELIVERY",
      "     TERMS & CONDITIONS #6 ..................: NET CASH - 10 DAYS",
      "     TERMS & CONDITIONS #7 ..................: NET CASH - 15 DAYS",
      "     TERMS & CONDITIONS #8 ..................: NET CASH - 30 DAYS",
      "     TERMS & CONDITIONS #9 ..................: DUE ON RECEIPT",
      "     TERMS & CONDITIONS #10 .................: SPECIAL PRE-ARRANGEMENT",
      "\x0C",
      "",
      "",
      "",
      rule,
      heads,
      rule,
      "",
      "     USE KOVA LETTERHEADS (Yes/No)...........: YES",
      "     USE DOUBLE WIDE PRINT ON PAGE HEADINGS..: NO",
      "     AUTO-CENTER THE 5 INVOICE COMMENT LINES.: NO",
      "     STARTING LINE# - FOR PRINTED INVOICE ...: 0",
      "     TAB POSITION - FOR WINDOW ENVELOPES ....: 1",
      "",
      "                  *** LAST LINE TO BE PRINTED ON INVOICE ***",
      last_line,
      "",
      "     HEADING LINE #1 ....: YOUR COMPANY'S NAME & ADDRESS GOES HERE",
      "     HEADING LINE #2 ....: To Insert Your Own Personal Data",
      "     HEADING LINE #3 ....: In These Six Lines Of Text,",
      "     HEADING LINE #4 ....: Use The 'RECONFIGURE' Selection",
      "     HEADING LINE #5 ....: On The Main Menu. Then, After The Next",
      "     HEADING LINE #6 ....: Menu Appears, Choose Menu Selection 'P'.",
      "",
      "     FOOTER LINE #1 .....: WE APPRECIATE YOUR BUSINESS",
      "     FOOTER LINE #2 .....: To Insert Your Own Personal Data",
      "     FOOTER LINE #3 .....: In These Six Lines Of Text,",
      "     FOOTER LINE #4 .....: Use The 'RECONFIGURE' Selection",
      "     FOOTER LINE #5 .....: On The Main Menu. Then, After The Next",
      "     FOOTER LINE #6 .....: Menu Appears, Choose Menu Selection 'P'.",
      "\x0C",
  };
  ASSERT_EQ(expected.size(), 84u);
  std::string expected_bytes;
  for (const std::string& line : expected) expected_bytes += line + "\r\n";

  SettingsTable table;
  ApplyFactoryDefaults(table);
  const std::string bytes = FormatSettingsListing(table, kLastDayOfApril);
  EXPECT_EQ(PrintedLines(bytes), expected);
  EXPECT_EQ(bytes, expected_bytes);
  // The layout the reader relies on: values from column 48 (28 for the
  // heading and footer lines), the date from column 60, the caption from 19.
  const std::vector<std::string> lines = PrintedLines(bytes);
  ASSERT_EQ(lines.size(), 84u);
  EXPECT_EQ(lines[2].size(), 69u);
  EXPECT_EQ(lines[2].substr(59), "04-30-1991");
  EXPECT_EQ(lines[8].substr(45, 3), ": S");
  EXPECT_EQ(lines[61].substr(47), "YES");
  EXPECT_EQ(lines[70].substr(27, 4), "YOUR");
  EXPECT_EQ(lines[67].find('*'), 18u);
}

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
  int line;  // 1-based printed line
  std::string printed;
};

TEST(SettingsListing, EachValueIsTrimmedOrKeptAsItsLineSays) {
  const std::vector<ValueCase> cases = {
      {"empty category prints its label alone", 1, "", 9,
       "     SALE CATEGORY #1 .......................: "},
      {"padded category loses its trailing blanks only", 57, "  FREIGHT  ", 20,
       "     SALE CATEGORY #12 ......................:   FREIGHT"},
      {"starting number loses its leading blanks only", 12, "   42 ", 22,
       "     STARTING CUSTOMER ID NUMBER ............: 42 "},
      {"invoice number likewise", 13, "  1000", 23,
       "     STARTING INVOICE ID NUMBER .............: 1000"},
      {"copies as held", 17, " 2", 24, "     COPIES OF PRINTED INVOICES .............:  2"},
      {"tax rate as held", 44, " .065 ", 26,
       "     SALES TAX PERCENTAGE RATE ..............:  .065 "},
      {"tax flag loses trailing blanks", 56, "YES  ", 38,
       "     SALES TAX ON SALE CATEGORY #12 .........: YES"},
      {"a blank line character prints as a blank", 14, " ", 40,
       "     HORIZONTAL LINE CHARACTER ..............:  "},
      {"terms as held, blanks included", 18, "  NET 30  ", 44,
       "     TERMS & CONDITIONS #1 ..................:   NET 30  "},
      {"empty terms print the label alone", 27, "", 53,
       "     TERMS & CONDITIONS #10 .................: "},
      {"letterhead flag as held", 28, "NO", 62,
       "     USE KOVA LETTERHEADS (Yes/No)...........: NO"},
      {"last line alone from column 1, as held", 31, "  Thank you  ", 69, "  Thank you  "},
      {"heading as held", 32, " ACME ", 71, "     HEADING LINE #1 ....:  ACME "},
      {"empty footer prints its label alone", 43, "", 83, "     FOOTER LINE #6 .....: "},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsTable table;
    ApplyFactoryDefaults(table);
    table[c.slot] = c.held;
    const std::vector<std::string> lines =
        PrintedLines(FormatSettingsListing(table, kLastDayOfApril));
    ASSERT_EQ(lines.size(), 84u);
    EXPECT_EQ(lines[c.line - 1], c.printed);
  }
}

TEST(SettingsListing, LinesLongerThanTheEightyColumnPrinterAreBrokenAfterColumnEighty) {
  SettingsTable table;
  ApplyFactoryDefaults(table);
  table[31] = std::string(80, 'L');          // exactly the width: one line
  table[18] = std::string(40, 'T');          // 47 + 40 = 87 characters
  table[32] = std::string(53, 'H') + "END";  // 27 + 56 = 83 characters
  const std::string bytes = FormatSettingsListing(table, kLastDayOfApril);
  const std::string terms_label = "     TERMS & CONDITIONS #1 ..................: ";
  EXPECT_NE(bytes.find("\r\n" + terms_label + std::string(33, 'T') + "\r\n" + std::string(7, 'T') +
                       "\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\n" + std::string(80, 'L') + "\r\n\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n     HEADING LINE #1 ....: " + std::string(53, 'H') + "\r\nEND\r\n"),
            std::string::npos);
  EXPECT_EQ(PrintedLines(bytes).size(), 86u);

  std::string out;
  AppendPrinterLine(out, std::string(170, 'x'));
  EXPECT_EQ(out, std::string(80, 'x') + "\r\n" + std::string(80, 'x') + "\r\n" +
                     std::string(10, 'x') + "\r\n");
}

}  // namespace
}  // namespace km
