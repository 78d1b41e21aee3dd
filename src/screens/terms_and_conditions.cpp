/*
 * Shows the ten payment terms and lets them be edited in order, changing the slots in two stages.
 * On entry each slot is trimmed and cut to the field; only when the last field is left forwards
 * are all ten passed through StoredTerms and padded to full length. Leaving early keeps the
 * unpadded texts, including edits already made.
 */
#include "screens/terms_and_conditions.h"

#include <string>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

constexpr int kTermsLength = FieldOf(SlotForm::kTerms).length;
constexpr int kTermsColumn = 46;  // under the prompts' 25 dashes
constexpr int kPromptColumn = 12;

// Selection j is on row 7 + j.
constexpr SlotField kTermsFields[slot::kTermsCount] = {
    {slot::Terms(1), 8, "Enter New Terms For Selection #1: -------------------------"},
    {slot::Terms(2), 9, "Enter New Terms For Selection #2: -------------------------"},
    {slot::Terms(3), 10, "Enter New Terms For Selection #3: -------------------------"},
    {slot::Terms(4), 11, "Enter New Terms For Selection #4: -------------------------"},
    {slot::Terms(5), 12, "Enter New Terms For Selection #5: -------------------------"},
    {slot::Terms(6), 13, "Enter New Terms For Selection #6: -------------------------"},
    {slot::Terms(7), 14, "Enter New Terms For Selection #7: -------------------------"},
    {slot::Terms(8), 15, "Enter New Terms For Selection #8: -------------------------"},
    {slot::Terms(9), 16, "Enter New Terms For Selection #9: -------------------------"},
    {slot::Terms(10), 17, "Enter New Terms For Selection 10: -------------------------"},
};

}  // namespace

void EditTermsAndConditions(Session& session) {
  Console& console = session.console;
  SettingsTable& settings = session.settings;
  DrawSettingsScreen(session, {2, 24, 4, 58}, {3, 26, " CUSTOMIZE TERMS & CONDITIONS "},
                     {7, 9, 18, 73});
  for (const SlotField& field : kTermsFields) {
    PutText(console, field.row, kPromptColumn, kYellowOnBlack, field.prompt);
    std::string& terms = settings[field.slot];
    // The cut text goes back into the slot, so it stays shortened even if F1 is the first key.
    terms = CutTo(TrimTrailingBlanks(terms), kTermsLength);
    // Written over the prompt's dashes, so those behind a short text remain and show the free
    // cells.
    PutText(console, field.row, kTermsColumn, kBrightWhiteOnBlack, terms);
  }

  // Values of the fields left so far are already in their slots; returning here does not undo
  // them.
  if (!EditSlotFields(session, kTermsFields, kTermsLength, kTermsColumn)) return;

  // Only a finished screen hands the texts over in the main program's form.
  for (const SlotField& field : kTermsFields) {
    // For example, "paid by check" becomes "PAID BY CHECK" and 12 blanks.
    settings[field.slot] = PaddedTo(StoredTerms(settings[field.slot]), kTermsLength);
  }
}

}  // namespace km
