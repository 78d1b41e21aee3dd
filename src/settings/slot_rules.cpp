/*
 * Turns a value given for a setting into the text that is stored, or into a reason for refusing
 * it, and judges values that are already stored. TakeValue looks up the slot's form, trims texts,
 * checks the length and then the characters, and last applies the form's own rule through the
 * small functions that screens can also call one by one. FormProblem works the other way round: it
 * first tests the stored text strictly for its form, then passes it through TakeValue, so that a
 * refusal there counts as a problem too. Nothing is kept between calls.
 */
#include "settings/slot_rules.h"

#include <algorithm>
#include <cstdio>

#include "settings/print_styles.h"
#include "settings/settings_text.h"
#include "text/upper_case.h"

namespace km {

namespace {

// These three limits serve both as the cap for LeadingNumber and as the bound its result is
// compared with. The refusal texts further down spell the same numbers out, so a changed limit
// needs its messages changed as well.
constexpr long kLargestStartingNumber = 32767;  // what a 16-bit counter holds
constexpr long kLastStartingLine = 15;
constexpr long kLastTabPosition = 45;

// The value of the text's leading digits; 0 when it starts with none. Stops
// counting once past `cap`, so any length is safe.
long LeadingNumber(std::string_view text, long cap) {
  // With a cap of 15, "12" gives 12, "7a" gives 7 and "99" gives 16. The caller sees cap + 1 and
  // knows the number is too large, though not by how much.
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > cap) return cap + 1;
  }
  return value;
}

// True for an empty text as well, so a form that needs at least one digit has to test for that
// separately.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsText(SlotForm form) {
  return form == SlotForm::kCategoryName || form == SlotForm::kTerms ||
         form == SlotForm::kLastLine || form == SlotForm::kPrintedLine;
}

std::string Hex(std::uint8_t byte) {
  // Two hexadecimal digits, the "h" and the closing null take four of the eight bytes: 27 becomes
  // "1Bh".
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

std::string WhatTheFieldTakes(int allowed) {
  switch (allowed) {
    case allow::kDigits: return "digits only";
    case allow::kLetters: return "letters only";
    case allow::kDigitsAndPunctuation: return "digits and punctuation only";
    default: return "other characters";
  }
}

// Why a character of `text` cannot be typed into the field; nothing when
// every one can.
std::optional<std::string> UntypeableCharacter(std::string_view text, int allowed) {
  for (const char c : text) {
    // A plain char may be signed, so the cast keeps codes above 127 from reaching the class lookup
    // as negative numbers.
    const auto byte = static_cast<std::uint8_t>(c);
    const int character_class = CharacterClass(byte);
    // Class 0 shares no bit with any mask, so it has to be tested before the mask; otherwise a
    // control character would be put raw into the message below instead of as its hexadecimal
    // code.
    if (character_class == 0) return "the control character " + Hex(byte) + " cannot be typed";
    if ((allowed & character_class) == 0) {
      return std::string(c == ' ' ? "a blank" : "'" + std::string(1, c) + "'") +
             " is not taken: the field takes " + WhatTheFieldTakes(allowed);
    }
  }
  return std::nullopt;
}

std::string LongerThan(int length) {
  return "longer than its field of " + std::to_string(length) +
         (length == 1 ? " character" : " characters");
}

TakenValue Taken(std::string value) { return {true, std::move(value), {}}; }
TakenValue Refused(std::string why) { return {false, {}, std::move(why)}; }

// The characters the print styles put into one of the three style slots.
std::string StyleCharacters(int slot) {
  // Meant for slots 14 to 16, since a slot that is neither 14 nor 15 reads the right filler. A
  // character shared by several styles is listed once, in the order the styles come, because the
  // result is also shown in the refusal.
  std::string characters;
  for (const PrintStyle& style : PrintStyles()) {
    const char c = slot == slot::kLineCharacter ? style.horizontal_line
                   : slot == slot::kLeftFiller  ? style.left_filler
                                                : style.right_filler;
    if (characters.find(c) == std::string::npos) characters.push_back(c);
  }
  return characters;
}

}  // namespace

std::string StoredStartingNumber(std::string_view typed) {
  // A number past the limit arrives here as 32768 and would be returned as such, so callers ask
  // StartingNumberTooLarge first. Going through a number drops leading zeros: "000123" becomes
  // "123", while "" and "0" become "1".
  const long number = LeadingNumber(typed, kLargestStartingNumber);
  return std::to_string(number < 1 ? 1 : number);
}

bool StartingNumberTooLarge(std::string_view typed) {
  return LeadingNumber(typed, kLargestStartingNumber) > kLargestStartingNumber;
}

std::string StoredCopies(std::string_view typed) {
  return LeadingNumber(typed, 9) < 1 ? "1" : std::string(typed);
}

std::string StoredTerms(std::string_view typed) { return UpperCased(typed); }

std::string StoredTaxRate(std::string_view typed) {
  return typed.empty() ? ".00" : std::string(typed);
}

std::string YesNoAnswer(std::string_view typed) { return UpperCased(TrimTrailingBlanks(typed)); }

bool IsYesNo(std::string_view answer) { return answer == "YES" || answer == "NO"; }

bool StartingLineTooLarge(std::string_view digits) {
  return LeadingNumber(digits, kLastStartingLine) > kLastStartingLine;
}

std::optional<std::string> StoredAddressTab(std::string_view digits) {
  if (digits.empty()) return "1";
  // "46" gives 46, the cap plus one, and is turned down, as is "00"; "07" passes and keeps its
  // zero.
  const long value = LeadingNumber(digits, kLastTabPosition);
  if (value < 1 || value > kLastTabPosition) return std::nullopt;
  return std::string(digits);
}

TakenValue TakeValue(int slot, std::string_view given) {
  const SlotForm form = SlotAt(slot).form;
  if (form == SlotForm::kYesNo) {
    // YesNoAnswer strips trailing blanks only, so the leading ones are removed here. Flags return
    // before the length check, which lets " yes " through as "YES" although it is longer than the
    // field.
    const std::string answer = YesNoAnswer(TrimBlanks(given));
    return IsYesNo(answer) ? Taken(answer) : Refused("not YES or NO");
  }
  // The file keeps no blanks at either end of a text, so neither is stored.
  const std::string_view text = IsText(form) ? TrimBlanks(given) : given;
  const FieldShape field = FieldOf(form);
  // The length is measured after trimming, so blanks around a text do not count against its field.
  if (static_cast<int>(text.size()) > field.length) return Refused(LongerThan(field.length));
  if (const auto why = UntypeableCharacter(text, field.allowed)) return Refused(*why);
  switch (form) {
    case SlotForm::kStartingNumber:
      // Has to come before the conversion, which would turn "40000" into "32768" instead of
      // refusing it.
      if (StartingNumberTooLarge(text)) return Refused("above 32767");
      return Taken(StoredStartingNumber(text));
    case SlotForm::kCopies: return Taken(StoredCopies(text));
    case SlotForm::kTerms: return Taken(StoredTerms(text));
    case SlotForm::kTaxRate: return Taken(StoredTaxRate(text));
    case SlotForm::kStartingLine:
      if (StartingLineTooLarge(text)) return Refused("above 15");
      return Taken(std::string(text));
    case SlotForm::kAddressTab: {
      const std::optional<std::string> tab = StoredAddressTab(text);
      return tab ? Taken(*tab) : Refused("0 or above 45");
    }
    case SlotForm::kPrintCharacter: {
      const std::string allowed = StyleCharacters(slot);
      // An empty value passes the length and character checks above and is caught here, before
      // text[0] is read.
      if (text.size() != 1 || allowed.find(text[0]) == std::string::npos) {
        return Refused("not a character a print style puts here (one of " + allowed + ")");
      }
      return Taken(std::string(text));
    }
    // Category names, the last line, headings and footers have no rule beyond trimming, length and
    // characters.
    default: return Taken(std::string(text));
  }
}

std::optional<std::string> FormProblem(int slot, std::string_view stored) {
  const SlotForm form = SlotAt(slot).form;
  const FieldShape field = FieldOf(form);
  const auto too_long = [&]() -> std::optional<std::string> {
    if (static_cast<int>(stored.size()) <= field.length) return std::nullopt;
    return std::to_string(stored.size()) + " characters, " + LongerThan(field.length);
  };
  // The cases look for what TakeValue would quietly repair, such as "0" copies becoming "1" or
  // "yes" becoming "YES". In the file such a value is a problem, although it would be accepted
  // when typed.
  switch (form) {
    case SlotForm::kCategoryName:
    case SlotForm::kTerms:
    case SlotForm::kLastLine:
    case SlotForm::kPrintedLine:
      if (auto problem = too_long()) return problem;
      if (auto problem = UntypeableCharacter(stored, allow::kEverything)) return problem;
      break;
    case SlotForm::kStartingNumber: {
      if (stored.empty() || !AllDigits(stored)) return "not a number from 1 to 32767";
      if (auto problem = too_long()) return problem;
      const long value = LeadingNumber(stored, kLargestStartingNumber);
      if (value < 1 || value > kLargestStartingNumber) return "not a number from 1 to 32767";
      // "007" has a valid value and TakeValue would take it, storing "7", so the zeros must be
      // caught here.
      if (stored[0] == '0') return "leading zeros, which are never stored";
      break;
    }
    case SlotForm::kCopies:
      if (stored.size() != 1 || stored[0] < '1' || stored[0] > '9')
        return "not a digit from 1 to 9";
      break;
    case SlotForm::kPrintCharacter:
      if (stored.size() != 1) return "not one character";
      if (auto problem = UntypeableCharacter(stored, allow::kEverything)) return problem;
      break;
    case SlotForm::kYesNo:
      if (!IsYesNo(stored)) return "not YES or NO";
      break;
    case SlotForm::kStartingLine:
      // An empty text passes all three tests, since it has no digit that fails and counts as 0; a
      // starting line may therefore be stored empty.
      if (stored.size() > 2 || !AllDigits(stored) || StartingLineTooLarge(stored)) {
        return "not a number from 0 to 15";
      }
      break;
    case SlotForm::kAddressTab:
      // The empty test is needed because StoredAddressTab answers "1" for an empty text.
      if (stored.empty() || stored.size() > 2 || !AllDigits(stored) || !StoredAddressTab(stored)) {
        return "not a number from 1 to 45";
      }
      break;
    case SlotForm::kTaxRate:
      if (stored.empty()) return "empty";
      if (auto problem = too_long()) return problem;
      if (auto problem = UntypeableCharacter(stored, allow::kDigitsAndPunctuation)) return problem;
      break;
  }
  // Whatever the screens (and kmcnf) would refuse is never in its form: a
  // print character no style puts in its place, say.
  const TakenValue taken = TakeValue(slot, stored);
  if (!taken.taken) return taken.refusal;
  return std::nullopt;
}

}  // namespace km
