/*
 * Looks up slots by number or name in the constant slot list and gives the wording for each value
 * form. The compile-time checks tie the list to the slot arithmetic of the header, so a row moved
 * without its constants can stop the build. SlotAt throws on a bad number, while FindSlot, which
 * takes text, returns nothing.
 */
#include "settings/slot_map.h"

#include <charconv>
#include <stdexcept>

namespace km {

namespace {

// SlotAt indexes the list with slot - 1, which is right only while row i holds slot i + 1.
constexpr bool NumberedInOrder() {
  for (int i = 0; i < kSlotCount; ++i) {
    if (slot_rows::kSlotRows[i].slot != i + 1) return false;
  }
  return true;
}
static_assert(NumberedInOrder());
// Checking the last member of each run also catches a wrong offset: Terms(10) is 17 + 10 = 27, the
// row named "terms-10".
static_assert(slot_rows::kSlotRows[CategoryNameSlot(12) - 1].name == "category-12");
static_assert(slot_rows::kSlotRows[CategoryTaxSlot(12) - 1].name == "tax-category-12");
static_assert(slot_rows::kSlotRows[slot::Terms(10) - 1].name == "terms-10");
static_assert(slot_rows::kSlotRows[slot::Heading(6) - 1].name == "heading-6");
static_assert(slot_rows::kSlotRows[slot::Footer(6) - 1].name == "footer-6");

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

std::span<const SlotInfo> Slots() { return slot_rows::kSlotRows; }

const SlotInfo& SlotAt(int slot) {
  if (slot < 1 || slot > kSlotCount) throw std::out_of_range("no such slot");
  return slot_rows::kSlotRows[slot - 1];
}

std::optional<int> FindSlot(std::string_view name_or_number) {
  for (const SlotInfo& info : slot_rows::kSlotRows) {
    if (info.name == name_or_number) return info.slot;
  }
  // The whole text must be a plain number: "44" gives 44, while "4x" stops before the end and
  // "+44" or " 44" doesn't parse. A leading zero is refused too, so "044" finds nothing and each
  // slot has one numeric spelling.
  int number = 0;
  const char* end = name_or_number.data() + name_or_number.size();
  const auto [last, error] = std::from_chars(name_or_number.data(), end, number);
  if (error != std::errc() || last != end || name_or_number.empty()) return std::nullopt;
  if (number < 1 || number > kSlotCount || name_or_number[0] == '0') return std::nullopt;
  return number;
}

}  // namespace km
