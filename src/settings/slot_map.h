#pragma once
// Every slot of the settings table named once: its number, the stable name
// scripts use ("category-1", "tax-rate"), its meaning, the form its value
// takes and its factory default. Code names a slot through the constants
// and functions here, never by a bare number.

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
  int slot;                  // 1..59
  std::string_view name;     // stable, lower case, for scripts
  std::string_view meaning;  // what the main program does with it
  SlotForm form;
  std::string_view factory_default;
};

inline constexpr int kSlotCount = 59;

// All 59 slots in slot order.
std::span<const SlotInfo> Slots();
// Slot n, 1 <= n <= 59.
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
