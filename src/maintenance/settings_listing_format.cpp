/*
 * Builds the settings listing as one byte string for the printer. A fixed table of rows gives the
 * print order, and each row holds its label text, a slot number and the way the slot's value is to
 * be shown. The formatter walks the rows, joins label and value (or label and date) into one line,
 * and passes it on to be broken at the printer width and ended with CR LF. The row table is built
 * once and then shared, while settings and date come in as arguments, so equal input gives equal
 * bytes.
 */
#include "maintenance/settings_listing_format.h"

#include <cstdio>
#include <vector>

#include "settings/settings_text.h"
#include "settings/slot_map.h"

namespace km {

namespace {

// How a line uses its slot's text.
enum class Value {
  kNone,             // the line is its text alone
  // Tax flags use this too. Leading blanks stay: "  FREIGHT  " prints as "  FREIGHT".
  kTrailingTrimmed,  // category names are padded to their field width
  // Trailing blanks stay: "   42 " prints as "42 ".
  kLeadingTrimmed,   // starting numbers may carry leading blanks
  kAsHeld,           // printed exactly as held, blanks included
  // Like kNone, this does not read the settings table.
  kToday,            // the text, then today's date as MM-DD-YYYY
};

// One row of the listing before it is broken to the printer width. A row can therefore come out as
// more than one printed line when its value is long.
struct ListingLine {
  std::string text;
  // Rows marked kNone or kToday carry 0 here, and LineText never looks that number up. A row with
  // any other mark needs a real slot number.
  int slot;
  Value value;
};

// Every line of the listing in print order; page one ends with the first
// form feed, page two with the second.
const std::vector<ListingLine>& Listing() {
  // 5 + 70 = 75 characters, so the rule stays under the 80-character limit and is not broken. It
  // is declared before kListing because the rows copy it.
  static const std::string kRule = std::string(5, ' ') + std::string(70, '-');
  static const std::string kColumnHeads =
      "     NAME OF SETTING                         :     CURRENT SETTING";
  using enum Value;
  // clang-format off
  static const std::vector<ListingLine> kListing = {
      {"\x12", 0, kNone},  // DC2: Epson printers cancel condensed print
      {"", 0, kNone},
      {std::string(9, ' ') + "LIST OF CURRENT PROGRAM SETTINGS FOR KOVA-MAXI    ", 0, kToday},
      {"", 0, kNone},
      {kRule, 0, kNone},
      {kColumnHeads, 0, kNone},
      {kRule, 0, kNone},
      {"", 0, kNone},
      {"     SALE CATEGORY #1 .......................: ", CategoryNameSlot(1), kTrailingTrimmed},
      {"     SALE CATEGORY #2 .......................: ", CategoryNameSlot(2), kTrailingTrimmed},
      {"     SALE CATEGORY #3 .......................: ", CategoryNameSlot(3), kTrailingTrimmed},
      {"     SALE CATEGORY #4 .......................: ", CategoryNameSlot(4), kTrailingTrimmed},
      {"     SALE CATEGORY #5 .......................: ", CategoryNameSlot(5), kTrailingTrimmed},
      {"     SALE CATEGORY #6 .......................: ", CategoryNameSlot(6), kTrailingTrimmed},
      {"     SALE CATEGORY #7 .......................: ", CategoryNameSlot(7), kTrailingTrimmed},
      {"     SALE CATEGORY #8 .......................: ", CategoryNameSlot(8), kTrailingTrimmed},
      {"     SALE CATEGORY #9 .......................: ", CategoryNameSlot(9), kTrailingTrimmed},
      {"     SALE CATEGORY #10 ......................: ", CategoryNameSlot(10), kTrailingTrimmed},
      {"     SALE CATEGORY #11 ......................: ", CategoryNameSlot(11), kTrailingTrimmed},
      {"     SALE CATEGORY #12 ......................: ", CategoryNameSlot(12), kTrailingTrimmed},
      {"", 0, kNone},
      {"     STARTING CUSTOMER ID NUMBER ............: ", slot::kCustomerStart, kLeadingTrimmed},
      {"     STARTING INVOICE ID NUMBER .............: ", slot::kInvoiceStart, kLeadingTrimmed},
      {"     COPIES OF PRINTED INVOICES .............: ", slot::kCopies, kAsHeld},
      {"", 0, kNone},
      {"     SALES TAX PERCENTAGE RATE ..............: ", slot::kTaxRate, kAsHeld},
      {"     SALES TAX ON SALE CATEGORY #1 ..........: ", CategoryTaxSlot(1), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #2 ..........: ", CategoryTaxSlot(2), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #3 ..........: ", CategoryTaxSlot(3), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #4 ..........: ", CategoryTaxSlot(4), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #5 ..........: ", CategoryTaxSlot(5), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #6 ..........: ", CategoryTaxSlot(6), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #7 ..........: ", CategoryTaxSlot(7), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #8 ..........: ", CategoryTaxSlot(8), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #9 ..........: ", CategoryTaxSlot(9), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #10 .........: ", CategoryTaxSlot(10), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #11 .........: ", CategoryTaxSlot(11), kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #12 .........: ", CategoryTaxSlot(12), kTrailingTrimmed},
      {"", 0, kNone},
      {"     HORIZONTAL LINE CHARACTER ..............: ", slot::kLineCharacter, kAsHeld},
      {"     LEFT FILLER CHARACTER ..................: ", slot::kLeftFiller, kAsHeld},
      {"     RIGHT FILLER CHARACTER .................: ", slot::kRightFiller, kAsHeld},
      {"", 0, kNone},
      {"     TERMS & CONDITIONS #1 ..................: ", slot::Terms(1), kAsHeld},
      {"     TERMS & CONDITIONS #2 ..................: ", slot::Terms(2), kAsHeld},
      {"     TERMS & CONDITIONS #3 ..................: ", slot::Terms(3), kAsHeld},
      {"     TERMS & CONDITIONS #4 ..................: ", slot::Terms(4), kAsHeld},
      {"     TERMS & CONDITIONS #5 ..................: ", slot::Terms(5), kAsHeld},
      {"     TERMS & CONDITIONS #6 ..................: ", slot::Terms(6), kAsHeld},
      {"     TERMS & CONDITIONS #7 ..................: ", slot::Terms(7), kAsHeld},
      {"     TERMS & CONDITIONS #8 ..................: ", slot::Terms(8), kAsHeld},
      {"     TERMS & CONDITIONS #9 ..................: ", slot::Terms(9), kAsHeld},
      {"     TERMS & CONDITIONS #10 .................: ", slot::Terms(10), kAsHeld},
      {"\x0C", 0, kNone},  // end of page one
      {"", 0, kNone},
      {"", 0, kNone},
      {"", 0, kNone},
      {kRule, 0, kNone},
      {kColumnHeads, 0, kNone},
      {kRule, 0, kNone},
      {"", 0, kNone},
      {"     USE KOVA LETTERHEADS (Yes/No)...........: ", slot::kLetterhead, kAsHeld},
      {"     USE DOUBLE WIDE PRINT ON PAGE HEADINGS..: ", slot::kDoubleWide, kAsHeld},
      {"     AUTO-CENTER THE 5 INVOICE COMMENT LINES.: ", slot::kCentreComments, kAsHeld},
      {"     STARTING LINE# - FOR PRINTED INVOICE ...: ", slot::kStartingLine, kAsHeld},
      {"     TAB POSITION - FOR WINDOW ENVELOPES ....: ", slot::kAddressTab, kAsHeld},
      {"", 0, kNone},
      {std::string(18, ' ') + "*** LAST LINE TO BE PRINTED ON INVOICE ***", 0, kNone},
      {"", slot::kLastLine, kAsHeld},  // from column 1, as it will stand on the invoice
      {"", 0, kNone},
      {"     HEADING LINE #1 ....: ", slot::Heading(1), kAsHeld},
      {"     HEADING LINE #2 ....: ", slot::Heading(2), kAsHeld},
      {"     HEADING LINE #3 ....: ", slot::Heading(3), kAsHeld},
      {"     HEADING LINE #4 ....: ", slot::Heading(4), kAsHeld},
      {"     HEADING LINE #5 ....: ", slot::Heading(5), kAsHeld},
      {"     HEADING LINE #6 ....: ", slot::Heading(6), kAsHeld},
      {"", 0, kNone},
      {"     FOOTER LINE #1 .....: ", slot::Footer(1), kAsHeld},
      {"     FOOTER LINE #2 .....: ", slot::Footer(2), kAsHeld},
      {"     FOOTER LINE #3 .....: ", slot::Footer(3), kAsHeld},
      {"     FOOTER LINE #4 .....: ", slot::Footer(4), kAsHeld},
      {"     FOOTER LINE #5 .....: ", slot::Footer(5), kAsHeld},
      {"     FOOTER LINE #6 .....: ", slot::Footer(6), kAsHeld},
      {"\x0C", 0, kNone},  // end of page two
  };
  // clang-format on
  return kListing;
}

// Pads month and day to two digits and the year to four, so 2 January 2026 gives "01-02-2026". The
// fields are printed as they come, with no check that they form a real date. A normal date takes
// 10 characters and the terminator, and snprintf cuts anything that would overrun the 32-byte
// buffer.
std::string DateText(const DateTime& today) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.month, today.day, today.year);
  return text;
}

// Joins a row's label with its value, still without a line end and without regard to the printer
// width. An empty slot leaves the label alone, including the blank after its colon. The settings
// table is read by const reference, so trimming affects the printed copy and not the held value.
std::string LineText(const ListingLine& line, const SettingsTable& table, const DateTime& today) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when a new Value is added.
  switch (line.value) {
    case Value::kNone: return line.text;
    case Value::kTrailingTrimmed:
      return line.text + std::string(TrimTrailingBlanks(table[line.slot]));
    case Value::kLeadingTrimmed:
      return line.text + std::string(TrimLeadingBlanks(table[line.slot]));
    case Value::kAsHeld: return line.text + table[line.slot];
    case Value::kToday: return line.text + DateText(today);
  }
  // Reached only if the value matches none of the enumerators; it gives every path a return and
  // falls back to the bare label.
  return line.text;
}

}  // namespace

// The view must not point into `out`, because appending can move that string's storage while the
// view is still being read.
void AppendPrinterLine(std::string& out, std::string_view line) {
  // The test is "greater than", so a line of exactly 80 characters skips the loop and gets a
  // single CR LF, not an empty piece after it. 170 characters give pieces of 80, 80 and 10; 160
  // give 80 and 80.
  while (line.size() > kPrinterLineWidth) {
    out.append(line.substr(0, kPrinterLineWidth));
    out.append("\r\n");
    line.remove_prefix(kPrinterLineWidth);
  }
  // Runs for an empty line as well, which is how the blank rows come out as a bare CR LF.
  out.append(line);
  out.append("\r\n");
}

// The string made by LineText is a temporary that lives until the end of the full call, so the
// view taken of it stays valid while AppendPrinterLine reads it. Breaking happens after label and
// value are joined, so the label's length counts towards the 80. Each row adds at least one line,
// and values long enough to break push the later lines down.
std::string FormatSettingsListing(const SettingsTable& table, const DateTime& today) {
  std::string out;
  for (const ListingLine& line : Listing()) AppendPrinterLine(out, LineText(line, table, today));
  return out;
}

}  // namespace km
