#include "settings/settings_table.h"

#include <string_view>

namespace km {

namespace {

// The last line of every invoice: two signature rules for the sales and the
// customer representative, 79 characters so it fits the 80-column print line.
constexpr std::string_view kLastInvoiceLine =
    "Sales Rep.: "
    "____________________"
    "            "
    "Customer Rep.: "
    "____________________";
static_assert(kLastInvoiceLine.size() == 79);

// Heading lines 2 to 6 and footer lines 2 to 6 share these texts, which tell
// the operator how to replace them.
constexpr std::string_view kHowTo2 = "To Insert Your Own Personal Data";
constexpr std::string_view kHowTo3 = "In These Six Lines Of Text,";
constexpr std::string_view kHowTo4 = "Use The 'RECONFIGURE' Selection";
constexpr std::string_view kHowTo5 = "On The Main Menu. Then, After The Next";
constexpr std::string_view kHowTo6 = "Menu Appears, Choose Menu Selection 'P'.";

// Factory defaults, slot 1 first.
constexpr std::string_view kFactoryDefaults[kSlotCount] = {
    "Sale Cat #1",                              // 1  sales category 1
    "Sale Cat #2",                              // 2
    "Sale Cat #3",                              // 3
    "Sale Cat #4",                              // 4
    "Sale Cat #5",                              // 5
    "Sale Cat #6",                              // 6
    "Sale Cat #7",                              // 7
    "Sale Cat #8",                              // 8
    "Sale Cat #9",                              // 9
    "Sale Cat 10",                              // 10
    "LABOR CHRGS",                              // 11 sales category 11
    "1",                                        // 12 starting customer ID
    "9999",                                     // 13 starting invoice ID
    "-",                                        // 14 horizontal line character
    "|",                                        // 15 left filler character
    "|",                                        // 16 right filler character
    "1",                                        // 17 copies of printed invoices
    "PAID - CASH",                              // 18 terms and conditions 1
    "PAID - CHECK",                             // 19
    "PAID - CREDIT CARD",                       // 20
    "PREPAID ORDER",                            // 21
    "COLLECT ON DELIVERY",                      // 22
    "NET CASH - 10 DAYS",                       // 23
    "NET CASH - 15 DAYS",                       // 24
    "NET CASH - 30 DAYS",                       // 25
    "DUE ON RECEIPT",                           // 26
    "SPECIAL PRE-ARRANGEMENT",                  // 27 terms and conditions 10
    "YES",                                      // 28 print the letterhead
    "0",                                        // 29 starting line of the invoice
    "1",                                        // 30 envelope address tab
    kLastInvoiceLine,                           // 31 last line of each invoice
    "YOUR COMPANY'S NAME & ADDRESS GOES HERE",  // 32 heading line 1
    kHowTo2,                                    // 33
    kHowTo3,                                    // 34
    kHowTo4,                                    // 35
    kHowTo5,                                    // 36
    kHowTo6,                                    // 37 heading line 6
    "WE APPRECIATE YOUR BUSINESS",              // 38 footer line 1
    kHowTo2,                                    // 39
    kHowTo3,                                    // 40
    kHowTo4,                                    // 41
    kHowTo5,                                    // 42
    kHowTo6,                                    // 43 footer line 6
    ".05",                                      // 44 sales tax rate
    "YES",                                      // 45 tax on category 1
    "YES",                                      // 46
    "YES",                                      // 47
    "YES",                                      // 48
    "YES",                                      // 49
    "YES",                                      // 50
    "YES",                                      // 51
    "YES",                                      // 52
    "YES",                                      // 53
    "YES",                                      // 54
    "YES",                                      // 55 tax on category 11
    "NO",                                       // 56 tax on category 12
    "SHIPPING",                                 // 57 sales category 12
    "NO",                                       // 58 double-wide page headings
    "NO",                                       // 59 auto-centre comment lines
};

}  // namespace

void ApplyFactoryDefaults(SettingsTable& table) {
  for (int slot = 1; slot <= kSlotCount; ++slot) table[slot] = kFactoryDefaults[slot - 1];
}

}  // namespace km
