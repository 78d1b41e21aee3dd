#pragma once
// Every slot of the settings table named once: its number, the stable name
// scripts use ("category-1", "tax-rate"), its meaning, the form its value
// takes and its factory default. Code names a slot through the constants
// and functions here, never by a bare number.

#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace km {

// The forms a slot's value takes, as the screen that edits it leaves it.
enum class SlotForm {
  kCategoryName,    // text, at most 11 characters
  kStartingNumber,  // a number 1 to 32767 in decimal digits, at most 6 of them
  kPrintCharacter,  // one character of the print style
  kCopies,          // one digit, 1 to 9
  kTerms,           // text, at most 25 characters
  kYesNo,           // "YES" or "NO"
  kStartingLine,    // a number 0 to 15, the digits typed (or none)
  kAddressTab,      // a number 1 to 45, the digits typed
  kLastLine,        // text, at most 79 characters
  kPrintedLine,     // heading or footer text, at most 50 characters
  kTaxRate,         // digits and punctuation, at most 8 characters
};

// How the form reads for a person ("text, at most 11 characters").
std::string_view FormText(SlotForm form);

struct SlotInfo {
  int slot;                  // 1..kSlotCount
  std::string_view name;     // stable, lower case, for scripts
  std::string_view meaning;  // what the main program does with it
  SlotForm form;
  std::string_view factory_default;
};

// Every slot in slot order: the one list of the settings, which the settings
// file, the settings table and kmcnf follow. A setting added is a row here,
// and a constant in `slot` below when code names it.
namespace slot_rows {

// The last line of every invoice: two signature rules for the sales and the
// customer representative, 79 characters so it fits the 80-column print line.
inline constexpr std::string_view kLastInvoiceLine =
    "Sales Rep.: "
    "____________________"
    "            "
    "Customer Rep.: "
    "____________________";
static_assert(kLastInvoiceLine.size() == 79);

// Heading lines 2 to 6 and footer lines 2 to 6 share these texts, which tell
// the operator how to replace them.
inline constexpr std::string_view kHowTo2 = "To Insert Your Own Personal Data";
inline constexpr std::string_view kHowTo3 = "In These Six Lines Of Text,";
inline constexpr std::string_view kHowTo4 = "Use The 'RECONFIGURE' Selection";
inline constexpr std::string_view kHowTo5 = "On The Main Menu. Then, After The Next";
inline constexpr std::string_view kHowTo6 = "Menu Appears, Choose Menu Selection 'P'.";

// clang-format off
inline constexpr SlotInfo kSlotRows[] = {
    {1, "category-1", "Sales category 1 name", SlotForm::kCategoryName, "Sale Cat #1"},
    {2, "category-2", "Sales category 2 name", SlotForm::kCategoryName, "Sale Cat #2"},
    {3, "category-3", "Sales category 3 name", SlotForm::kCategoryName, "Sale Cat #3"},
    {4, "category-4", "Sales category 4 name", SlotForm::kCategoryName, "Sale Cat #4"},
    {5, "category-5", "Sales category 5 name", SlotForm::kCategoryName, "Sale Cat #5"},
    {6, "category-6", "Sales category 6 name", SlotForm::kCategoryName, "Sale Cat #6"},
    {7, "category-7", "Sales category 7 name", SlotForm::kCategoryName, "Sale Cat #7"},
    {8, "category-8", "Sales category 8 name", SlotForm::kCategoryName, "Sale Cat #8"},
    {9, "category-9", "Sales category 9 name", SlotForm::kCategoryName, "Sale Cat #9"},
    {10, "category-10", "Sales category 10 name", SlotForm::kCategoryName, "Sale Cat 10"},
    {11, "category-11", "Sales category 11 name", SlotForm::kCategoryName, "LABOR CHRGS"},
    {12, "customer-start", "Starting customer ID number", SlotForm::kStartingNumber, "1"},
    {13, "invoice-start", "Starting invoice ID number", SlotForm::kStartingNumber, "9999"},
    {14, "line-char", "Horizontal line character", SlotForm::kPrintCharacter, "-"},
    {15, "left-filler", "Left filler character", SlotForm::kPrintCharacter, "|"},
    {16, "right-filler", "Right filler character", SlotForm::kPrintCharacter, "|"},
    {17, "copies", "Copies of printed invoices", SlotForm::kCopies, "1"},
    {18, "terms-1", "Terms and conditions 1", SlotForm::kTerms, "PAID - CASH"},
    {19, "terms-2", "Terms and conditions 2", SlotForm::kTerms, "PAID - CHECK"},
    {20, "terms-3", "Terms and conditions 3", SlotForm::kTerms, "PAID - CREDIT CARD"},
    {21, "terms-4", "Terms and conditions 4", SlotForm::kTerms, "PREPAID ORDER"},
    {22, "terms-5", "Terms and conditions 5", SlotForm::kTerms, "COLLECT ON DELIVERY"},
    {23, "terms-6", "Terms and conditions 6", SlotForm::kTerms, "NET CASH - 10 DAYS"},
    {24, "terms-7", "Terms and conditions 7", SlotForm::kTerms, "NET CASH - 15 DAYS"},
    {25, "terms-8", "Terms and conditions 8", SlotForm::kTerms, "NET CASH - 30 DAYS"},
    {26, "terms-9", "Terms and conditions 9", SlotForm::kTerms, "DUE ON RECEIPT"},
    {27, "terms-10", "Terms and conditions 10", SlotForm::kTerms, "SPECIAL PRE-ARRANGEMENT"},
    {28, "letterhead", "Print the letterhead (YES: plain paper, NO: pre-printed stationery)",
     SlotForm::kYesNo, "YES"},
    {29, "starting-line", "Starting line of the printed invoice (lines down from the top)",
     SlotForm::kStartingLine, "0"},
    {30, "address-tab", "Tab position of the address for window envelopes", SlotForm::kAddressTab,
     "1"},
    {31, "last-line", "Last line printed on each invoice", SlotForm::kLastLine, kLastInvoiceLine},
    {32, "heading-1", "Heading line 1", SlotForm::kPrintedLine,
     "YOUR COMPANY'S NAME & ADDRESS GOES HERE"},
    {33, "heading-2", "Heading line 2", SlotForm::kPrintedLine, kHowTo2},
    {34, "heading-3", "Heading line 3", SlotForm::kPrintedLine, kHowTo3},
    {35, "heading-4", "Heading line 4", SlotForm::kPrintedLine, kHowTo4},
    {36, "heading-5", "Heading line 5", SlotForm::kPrintedLine, kHowTo5},
    {37, "heading-6", "Heading line 6", SlotForm::kPrintedLine, kHowTo6},
    {38, "footer-1", "Footer line 1", SlotForm::kPrintedLine, "WE APPRECIATE YOUR BUSINESS"},
    {39, "footer-2", "Footer line 2", SlotForm::kPrintedLine, kHowTo2},
    {40, "footer-3", "Footer line 3", SlotForm::kPrintedLine, kHowTo3},
    {41, "footer-4", "Footer line 4", SlotForm::kPrintedLine, kHowTo4},
    {42, "footer-5", "Footer line 5", SlotForm::kPrintedLine, kHowTo5},
    {43, "footer-6", "Footer line 6", SlotForm::kPrintedLine, kHowTo6},
    {44, "tax-rate", "Sales tax rate as a fraction", SlotForm::kTaxRate, ".05"},
    {45, "tax-category-1", "Charge sales tax on category 1", SlotForm::kYesNo, "YES"},
    {46, "tax-category-2", "Charge sales tax on category 2", SlotForm::kYesNo, "YES"},
    {47, "tax-category-3", "Charge sales tax on category 3", SlotForm::kYesNo, "YES"},
    {48, "tax-category-4", "Charge sales tax on category 4", SlotForm::kYesNo, "YES"},
    {49, "tax-category-5", "Charge sales tax on category 5", SlotForm::kYesNo, "YES"},
    {50, "tax-category-6", "Charge sales tax on category 6", SlotForm::kYesNo, "YES"},
    {51, "tax-category-7", "Charge sales tax on category 7", SlotForm::kYesNo, "YES"},
    {52, "tax-category-8", "Charge sales tax on category 8", SlotForm::kYesNo, "YES"},
    {53, "tax-category-9", "Charge sales tax on category 9", SlotForm::kYesNo, "YES"},
    {54, "tax-category-10", "Charge sales tax on category 10", SlotForm::kYesNo, "YES"},
    {55, "tax-category-11", "Charge sales tax on category 11", SlotForm::kYesNo, "YES"},
    {56, "tax-category-12", "Charge sales tax on category 12", SlotForm::kYesNo, "NO"},
    {57, "category-12", "Sales category 12 name", SlotForm::kCategoryName, "SHIPPING"},
    {58, "double-wide", "Double-wide print on page headings", SlotForm::kYesNo, "NO"},
    {59, "centre-comments", "Auto-centre the five invoice comment lines", SlotForm::kYesNo, "NO"},
};
// clang-format on

}  // namespace slot_rows

inline constexpr int kSlotCount = static_cast<int>(std::size(slot_rows::kSlotRows));

// All slots in slot order.
std::span<const SlotInfo> Slots();
// Slot n, 1 <= n <= kSlotCount.
const SlotInfo& SlotAt(int slot);
// The slot of a name ("tax-rate") or of a number ("44"); nothing for neither.
std::optional<int> FindSlot(std::string_view name_or_number);

// The twelve sales categories do not lie in one run: categories 1 to 11 are
// slots 1 to 11, category 12 is slot 57. Their tax flags follow each other in
// category order from slot 45.
inline constexpr int kCategoryCount = 12;
constexpr int CategoryNameSlot(int category) { return category == 12 ? 57 : category; }
constexpr int CategoryTaxSlot(int category) { return 44 + category; }

namespace slot {
inline constexpr int kCustomerStart = 12;
inline constexpr int kInvoiceStart = 13;
inline constexpr int kLineCharacter = 14;
inline constexpr int kLeftFiller = 15;
inline constexpr int kRightFiller = 16;
inline constexpr int kCopies = 17;
inline constexpr int kTermsCount = 10;
constexpr int Terms(int selection) { return 17 + selection; }  // 1..10
inline constexpr int kLetterhead = 28;
inline constexpr int kStartingLine = 29;
inline constexpr int kAddressTab = 30;
inline constexpr int kLastLine = 31;
inline constexpr int kPrintedLineCount = 6;
constexpr int Heading(int line) { return 31 + line; }  // 1..6
constexpr int Footer(int line) { return 37 + line; }   // 1..6
inline constexpr int kTaxRate = 44;
inline constexpr int kDoubleWide = 58;
inline constexpr int kCentreComments = 59;
}  // namespace slot

}  // namespace km
