#pragma once
// The rules by which a value given for a setting is checked and stored: the
// field it is typed into (its length and the characters it takes) and what
// the screen that edits it does with the text. The screens and kmcnf both
// call these, so a value means the same wherever it is set.

#include <optional>
#include <string>
#include <string_view>

#include "settings/character_class.h"
#include "settings/slot_map.h"

namespace km {

// The field a setting is typed into on its screen: its length and the
// character classes it takes (settings/character_class.h).
struct FieldShape {
  int length;
  int allowed;
};
constexpr FieldShape FieldOf(SlotForm form) {
  switch (form) {
    case SlotForm::kCategoryName: return {11, allow::kEverything};
    case SlotForm::kStartingNumber: return {6, allow::kDigits};
    case SlotForm::kPrintCharacter: return {1, allow::kEverything};
    case SlotForm::kCopies: return {1, allow::kDigits};
    case SlotForm::kTerms: return {25, allow::kEverything};
    case SlotForm::kYesNo: return {3, allow::kLetters};
    case SlotForm::kStartingLine:
    case SlotForm::kAddressTab: return {2, allow::kDigits};
    case SlotForm::kLastLine: return {79, allow::kEverything};
    case SlotForm::kPrintedLine: return {50, allow::kEverything};
    case SlotForm::kTaxRate: return {8, allow::kDigitsAndPunctuation};
  }
  return {0, 0};
}

// A value given for a slot, as it is stored, or why it is refused.
struct TakenValue {
  bool taken = false;
  std::string value;    // when taken: the stored form
  std::string refusal;  // when refused: why, for a person
};

// Applies the field's checks and the screen's normalisation: "000123" is
// stored as "123", "0" starting number or copies as "1", an empty rate as
// ".00", "yes" as "YES", terms in capitals as the completed terms screen
// leaves them, names and texts without leading or trailing blanks (which the
// file would not keep); the paper's and envelope's numbers keep the digits
// typed ("07"). Refused: too long for the field, a
// character the field does not take, a starting number above 32767, a
// starting line above 15, a tab position of 0 or above 45, a flag that is
// not yes or no, a print character no print style uses in that place.
TakenValue TakeValue(int slot, std::string_view given);

// What is wrong with a value as it stands in the file (read and trimmed),
// judged by the form the main program may expect of its slot; nothing when
// it has that form. A value TakeValue stores always has its form, and a
// value TakeValue refuses never has it, so that what passes a check can be
// set again as it stands.
std::optional<std::string> FormProblem(int slot, std::string_view stored);

// The single rules, for the screens that apply them one at a time.

// A starting number as the screen stores it: the value of its leading
// digits, "1" when that is below 1.
std::string StoredStartingNumber(std::string_view typed);
// Whether the leading digits are above 32767, which no counter can hold.
bool StartingNumberTooLarge(std::string_view typed);
// Copies: "1" when the digit's value is below 1.
std::string StoredCopies(std::string_view typed);
// Terms of payment as the completed terms screen hands them over: in
// capitals (the screen also pads them, which the file does not keep).
std::string StoredTerms(std::string_view typed);
// The tax rate: ".00" for an empty one, otherwise as typed.
std::string StoredTaxRate(std::string_view typed);
// A yes/no answer as it is read: without its trailing blanks, in capitals.
std::string YesNoAnswer(std::string_view typed);
// Whether an answer so read is one: "YES" or "NO".
bool IsYesNo(std::string_view answer);
// Whether a starting line's digits are above 15.
bool StartingLineTooLarge(std::string_view digits);
// A tab position: "1" for none typed, the digits for 1 to 45; nothing for 0
// or above 45.
std::optional<std::string> StoredAddressTab(std::string_view digits);

}  // namespace km
