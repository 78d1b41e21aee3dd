#include "settings/slot_map.h"

#include <array>
#include <charconv>
#include <stdexcept>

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

using F = SlotForm;

// clang-format off
constexpr std::array<SlotInfo, kSlotCount> kSlots = {{
    {1, "category-1", "Sales category 1 name", F::kCategoryName, "Sale Cat #1"},
    {2, "category-2", "Sales category 2 name", F::kCategoryName, "Sale Cat #2"},
    {3, "category-3", "Sales category 3 name", F::kCategoryName, "Sale Cat #3"},
    {4, "category-4", "Sales category 4 name", F::kCategoryName, "Sale Cat #4"},
    {5, "category-5", "Sales category 5 name", F::kCategoryName, "Sale Cat #5"},
    {6, "category-6", "Sales category 6 name", F::kCategoryName, "Sale Cat #6"},
    {7, "category-7", "Sales category 7 name", F::kCategoryName, "Sale Cat #7"},
    {8, "category-8", "Sales category 8 name", F::kCategoryName, "Sale Cat #8"},
    {9, "category-9", "Sales category 9 name", F::kCategoryName, "Sale Cat #9"},
    {10, "category-10", "Sales category 10 name", F::kCategoryName, "Sale Cat 10"},
    {11, "category-11", "Sales category 11 name", F::kCategoryName, "LABOR CHRGS"},
    {12, "customer-start", "Starting customer ID number", F::kStartingNumber, "1"},
    {13, "invoice-start", "Starting invoice ID number", F::kStartingNumber, "9999"},
    {14, "line-char", "Horizontal line character", F::kPrintCharacter, "-"},
    {15, "left-filler", "Left filler character", F::kPrintCharacter, "|"},
    {16, "right-filler", "Right filler character", F::kPrintCharacter, "|"},
    {17, "copies", "Copies of printed invoices", F::kCopies, "1"},
    {18, "terms-1", "Terms and conditions 1", F::kTerms, "PAID - CASH"},
    {19, "terms-2", "Terms and conditions 2", F::kTerms, "PAID - CHECK"},
    {20, "terms-3", "Terms and conditions 3", F::kTerms, "PAID - CREDIT CARD"},
    {21, "terms-4", "Terms and conditions 4", F::kTerms, "PREPAID ORDER"},
    {22, "terms-5", "Terms and conditions 5", F::kTerms, "COLLECT ON DELIVERY"},
    {23, "terms-6", "Terms and conditions 6", F::kTerms, "NET CASH - 10 DAYS"},
    {24, "terms-7", "Terms and conditions 7", F::kTerms, "NET CASH - 15 DAYS"},
    {25, "terms-8", "Terms and conditions 8", F::kTerms, "NET CASH - 30 DAYS"},
    {26, "terms-9", "Terms and conditions 9", F::kTerms, "DUE ON RECEIPT"},
    {27, "terms-10", "Terms and conditions 10", F::kTerms, "SPECIAL PRE-ARRANGEMENT"},
    {28, "letterhead", "Print the letterhead (YES: plain paper, NO: pre-printed stationery)",
     F::kYesNo, "YES"},
    {29, "starting-line", "Starting line of the printed invoice (lines down from the top)",
     F::kStartingLine, "0"},
    {30, "address-tab", "Tab position of the address for window envelopes", F::kAddressTab,
     "1"},
    {31, "last-line", "Last line printed on each invoice", F::kLastLine, kLastInvoiceLine},
    {32, "heading-1", "Heading line 1", F::kPrintedLine, "YOUR COMPANY'S NAME & ADDRESS GOES HERE"},
    {33, "heading-2", "Heading line 2", F::kPrintedLine, kHowTo2},
    {34, "heading-3", "Heading line 3", F::kPrintedLine, kHowTo3},
    {35, "heading-4", "Heading line 4", F::kPrintedLine, kHowTo4},
    {36, "heading-5", "Heading line 5", F::kPrintedLine, kHowTo5},
    {37, "heading-6", "Heading line 6", F::kPrintedLine, kHowTo6},
    {38, "footer-1", "Footer line 1", F::kPrintedLine, "WE APPRECIATE YOUR BUSINESS"},
    {39, "footer-2", "Footer line 2", F::kPrintedLine, kHowTo2},
    {40, "footer-3", "Footer line 3", F::kPrintedLine, kHowTo3},
    {41, "footer-4", "Footer line 4", F::kPrintedLine, kHowTo4},
    {42, "footer-5", "Footer line 5", F::kPrintedLine, kHowTo5},
    {43, "footer-6", "Footer line 6", F::kPrintedLine, kHowTo6},
    {44, "tax-rate", "Sales tax rate as a fraction", F::kTaxRate, ".05"},
    {45, "tax-category-1", "Charge sales tax on category 1", F::kYesNo, "YES"},
    {46, "tax-category-2", "Charge sales tax on category 2", F::kYesNo, "YES"},
    {47, "tax-category-3", "Charge sales tax on category 3", F::kYesNo, "YES"},
    {48, "tax-category-4", "Charge sales tax on category 4", F::kYesNo, "YES"},
    {49, "tax-category-5", "Charge sales tax on category 5", F::kYesNo, "YES"},
    {50, "tax-category-6", "Charge sales tax on category 6", F::kYesNo, "YES"},
    {51, "tax-category-7", "Charge sales tax on category 7", F::kYesNo, "YES"},
    {52, "tax-category-8", "Charge sales tax on category 8", F::kYesNo, "YES"},
    {53, "tax-category-9", "Charge sales tax on category 9", F::kYesNo, "YES"},
    {54, "tax-category-10", "Charge sales tax on category 10", F::kYesNo, "YES"},
    {55, "tax-category-11", "Charge sales tax on category 11", F::kYesNo, "YES"},
    {56, "tax-category-12", "Charge sales tax on category 12", F::kYesNo, "NO"},
    {57, "category-12", "Sales category 12 name", F::kCategoryName, "SHIPPING"},
    {58, "double-wide", "Double-wide print on page headings", F::kYesNo, "NO"},
    {59, "centre-comments", "Auto-centre the five invoice comment lines", F::kYesNo, "NO"},
}};
// clang-format on

constexpr bool NumberedInOrder() {
  for (int i = 0; i < kSlotCount; ++i) {
    if (kSlots[i].slot != i + 1) return false;
  }
  return true;
}
static_assert(NumberedInOrder());
static_assert(kSlots[CategoryNameSlot(12) - 1].name == "category-12");
static_assert(kSlots[CategoryTaxSlot(12) - 1].name == "tax-category-12");
static_assert(kSlots[slot::Terms(10) - 1].name == "terms-10");
static_assert(kSlots[slot::Heading(6) - 1].name == "heading-6");
static_assert(kSlots[slot::Footer(6) - 1].name == "footer-6");

}  // namespace

std::string_view FormText(SlotForm form) {
  switch (form) {
    case SlotForm::kCategoryName: return "text, at most 11 characters";
    case SlotForm::kStartingNumber: return "a number from 1 to 32767";
    case SlotForm::kPrintCharacter: return "one character";
    case SlotForm::kCopies: return "one digit from 1 to 9";
    case SlotForm::kTerms: return "text, at most 25 characters";
    case SlotForm::kYesNo: return "YES or NO";
    case SlotForm::kStartingLine: return "a number from 0 to 15, or empty";
    case SlotForm::kAddressTab: return "a number from 1 to 45";
    case SlotForm::kLastLine: return "text, at most 79 characters";
    case SlotForm::kPrintedLine: return "text, at most 50 characters";
    case SlotForm::kTaxRate: return "digits and punctuation, at most 8 characters";
  }
  return "";
}

std::span<const SlotInfo> Slots() { return kSlots; }

const SlotInfo& SlotAt(int slot) {
  if (slot < 1 || slot > kSlotCount) throw std::out_of_range("no such slot");
  return kSlots[slot - 1];
}

std::optional<int> FindSlot(std::string_view name_or_number) {
  for (const SlotInfo& info : kSlots) {
    if (info.name == name_or_number) return info.slot;
  }
  int number = 0;
  const char* end = name_or_number.data() + name_or_number.size();
  const auto [last, error] = std::from_chars(name_or_number.data(), end, number);
  if (error != std::errc() || last != end || name_or_number.empty()) return std::nullopt;
  if (number < 1 || number > kSlotCount || name_or_number[0] == '0') return std::nullopt;
  return number;
}

}  // namespace km
