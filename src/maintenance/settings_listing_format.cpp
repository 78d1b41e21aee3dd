#include "maintenance/settings_listing_format.h"

#include <cstdio>
#include <vector>

namespace km {

namespace {

// How a line uses its slot's text.
enum class Value {
  kNone,             // the line is its text alone
  kTrailingTrimmed,  // category names are padded to their field width
  kLeadingTrimmed,   // starting numbers may carry leading blanks
  kAsHeld,           // printed exactly as held, blanks included
  kToday,            // the text, then today's date as MM-DD-YYYY
};

struct ListingLine {
  std::string text;
  int slot;
  Value value;
};

// Every line of the listing in print order; page one ends with the first
// form feed, page two with the second.
const std::vector<ListingLine>& Listing() {
  static const std::string kRule = std::string(5, ' ') + std::string(70, '-');
  static const std::string kColumnHeads =
      "     NAME OF SETTING                         :     CURRENT SETTING";
  static const std::vector<ListingLine> kListing = {
      {"\x12", 0, Value::kNone},  // DC2: Epson printers cancel condensed print
      {"", 0, Value::kNone},
      {std::string(9, ' ') + "LIST OF CURRENT PROGRAM SETTINGS FOR KOVA-MAXI    ", 0,
       Value::kToday},
      {"", 0, Value::kNone},
      {kRule, 0, Value::kNone},
      {kColumnHeads, 0, Value::kNone},
      {kRule, 0, Value::kNone},
      {"", 0, Value::kNone},
      {"     SALE CATEGORY #1 .......................: ", 1, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #2 .......................: ", 2, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #3 .......................: ", 3, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #4 .......................: ", 4, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #5 .......................: ", 5, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #6 .......................: ", 6, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #7 .......................: ", 7, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #8 .......................: ", 8, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #9 .......................: ", 9, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #10 ......................: ", 10, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #11 ......................: ", 11, Value::kTrailingTrimmed},
      {"     SALE CATEGORY #12 ......................: ", 57, Value::kTrailingTrimmed},
      {"", 0, Value::kNone},
      {"     STARTING CUSTOMER ID NUMBER ............: ", 12, Value::kLeadingTrimmed},
      {"     STARTING INVOICE ID NUMBER .............: ", 13, Value::kLeadingTrimmed},
      {"     COPIES OF PRINTED INVOICES .............: ", 17, Value::kAsHeld},
      {"", 0, Value::kNone},
      {"     SALES TAX PERCENTAGE RATE ..............: ", 44, Value::kAsHeld},
      {"     SALES TAX ON SALE CATEGORY #1 ..........: ", 45, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #2 ..........: ", 46, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #3 ..........: ", 47, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #4 ..........: ", 48, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #5 ..........: ", 49, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #6 ..........: ", 50, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #7 ..........: ", 51, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #8 ..........: ", 52, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #9 ..........: ", 53, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #10 .........: ", 54, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #11 .........: ", 55, Value::kTrailingTrimmed},
      {"     SALES TAX ON SALE CATEGORY #12 .........: ", 56, Value::kTrailingTrimmed},
      {"", 0, Value::kNone},
      {"     HORIZONTAL LINE CHARACTER ..............: ", 14, Value::kAsHeld},
      {"     LEFT FILLER CHARACTER ..................: ", 15, Value::kAsHeld},
      {"     RIGHT FILLER CHARACTER .................: ", 16, Value::kAsHeld},
      {"", 0, Value::kNone},
      {"     TERMS & CONDITIONS #1 ..................: ", 18, Value::kAsHeld},
      {"     TERMS & CONDITIONS #2 ..................: ", 19, Value::kAsHeld},
      {"     TERMS & CONDITIONS #3 ..................: ", 20, Value::kAsHeld},
      {"     TERMS & CONDITIONS #4 ..................: ", 21, Value::kAsHeld},
      {"     TERMS & CONDITIONS #5 ..................: ", 22, Value::kAsHeld},
      {"     TERMS & CONDITIONS #6 ..................: ", 23, Value::kAsHeld},
      {"     TERMS & CONDITIONS #7 ..................: ", 24, Value::kAsHeld},
      {"     TERMS & CONDITIONS #8 ..................: ", 25, Value::kAsHeld},
      {"     TERMS & CONDITIONS #9 ..................: ", 26, Value::kAsHeld},
      {"     TERMS & CONDITIONS #10 .................: ", 27, Value::kAsHeld},
      {"\x0C", 0, Value::kNone},  // end of page one
      {"", 0, Value::kNone},
      {"", 0, Value::kNone},
      {"", 0, Value::kNone},
      {kRule, 0, Value::kNone},
      {kColumnHeads, 0, Value::kNone},
      {kRule, 0, Value::kNone},
      {"", 0, Value::kNone},
      {"     USE KOVA LETTERHEADS (Yes/No)...........: ", 28, Value::kAsHeld},
      {"     USE DOUBLE WIDE PRINT ON PAGE HEADINGS..: ", 58, Value::kAsHeld},
      {"     AUTO-CENTER THE 5 INVOICE COMMENT LINES.: ", 59, Value::kAsHeld},
      {"     STARTING LINE# - FOR PRINTED INVOICE ...: ", 29, Value::kAsHeld},
      {"     TAB POSITION - FOR WINDOW ENVELOPES ....: ", 30, Value::kAsHeld},
      {"", 0, Value::kNone},
      {std::string(18, ' ') + "*** LAST LINE TO BE PRINTED ON INVOICE ***", 0, Value::kNone},
      {"", 31, Value::kAsHeld},  // from column 1, as it will stand on the invoice
      {"", 0, Value::kNone},
      {"     HEADING LINE #1 ....: ", 32, Value::kAsHeld},
      {"     HEADING LINE #2 ....: ", 33, Value::kAsHeld},
      {"     HEADING LINE #3 ....: ", 34, Value::kAsHeld},
      {"     HEADING LINE #4 ....: ", 35, Value::kAsHeld},
      {"     HEADING LINE #5 ....: ", 36, Value::kAsHeld},
      {"     HEADING LINE #6 ....: ", 37, Value::kAsHeld},
      {"", 0, Value::kNone},
      {"     FOOTER LINE #1 .....: ", 38, Value::kAsHeld},
      {"     FOOTER LINE #2 .....: ", 39, Value::kAsHeld},
      {"     FOOTER LINE #3 .....: ", 40, Value::kAsHeld},
      {"     FOOTER LINE #4 .....: ", 41, Value::kAsHeld},
      {"     FOOTER LINE #5 .....: ", 42, Value::kAsHeld},
      {"     FOOTER LINE #6 .....: ", 43, Value::kAsHeld},
      {"\x0C", 0, Value::kNone},  // end of page two
  };
  return kListing;
}

// Only the blank (20h) is trimmed, as the original string functions did.
std::string_view TrimTrailing(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimLeading(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string DateText(const DateTime& today) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.month, today.day, today.year);
  return text;
}

std::string LineText(const ListingLine& line, const SettingsTable& table, const DateTime& today) {
  switch (line.value) {
    case Value::kNone: return line.text;
    case Value::kTrailingTrimmed: return line.text + std::string(TrimTrailing(table[line.slot]));
    case Value::kLeadingTrimmed: return line.text + std::string(TrimLeading(table[line.slot]));
    case Value::kAsHeld: return line.text + table[line.slot];
    case Value::kToday: return line.text + DateText(today);
  }
  return line.text;
}

}  // namespace

void AppendPrinterLine(std::string& out, std::string_view line) {
  while (line.size() > kPrinterLineWidth) {
    out.append(line.substr(0, kPrinterLineWidth));
    out.append("\r\n");
    line.remove_prefix(kPrinterLineWidth);
  }
  out.append(line);
  out.append("\r\n");
}

std::string FormatSettingsListing(const SettingsTable& table, const DateTime& today) {
  std::string out;
  for (const ListingLine& line : Listing()) AppendPrinterLine(out, LineText(line, table, today));
  return out;
}

}  // namespace km
