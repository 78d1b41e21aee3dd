/*
 * Lets the operator rename the twelve sales categories on one framed screen. Each name is cut to
 * its field and drawn over the dashes of its prompt, then EditSlotFields edits the settings slots
 * themselves, so there is no copy to commit or roll back. Padding to full width comes last and
 * only after a completed pass. A visit left early therefore keeps its cuts and edits but skips the
 * padding.
 */
#include "screens/sales_categories.h"

#include <string>

#include "console/colours.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

constexpr int kNameLength = FieldOf(SlotForm::kCategoryName).length;
constexpr int kNameColumn = 54;  // under the prompts' last 11 dashes
constexpr int kPromptColumn = 15;

// Field k is category k, on row 7 + k.
constexpr SlotField kCategoryFields[kCategoryCount] = {
    {CategoryNameSlot(1), 8, "Enter New Name For Sales Category #1:  -----------"},
    {CategoryNameSlot(2), 9, "Enter New Name For Sales Category #2:  -----------"},
    {CategoryNameSlot(3), 10, "Enter New Name For Sales Category #3:  -----------"},
    {CategoryNameSlot(4), 11, "Enter New Name For Sales Category #4:  -----------"},
    {CategoryNameSlot(5), 12, "Enter New Name For Sales Category #5:  -----------"},
    {CategoryNameSlot(6), 13, "Enter New Name For Sales Category #6:  -----------"},
    {CategoryNameSlot(7), 14, "Enter New Name For Sales Category #7:  -----------"},
    {CategoryNameSlot(8), 15, "Enter New Name For Sales Category #8:  -----------"},
    {CategoryNameSlot(9), 16, "Enter New Name For Sales Category #9:  -----------"},
    {CategoryNameSlot(10), 17, "Enter New Name For Sales Category 10:  -----------"},
    {CategoryNameSlot(11), 18, "Enter New Name For Sales Category 11:  -----------"},
    {CategoryNameSlot(12), 19, "Enter New Name For Sales Category 12:  -----------"},
};

}  // namespace

void EditSalesCategories(Session& session) {
  Console& console = session.console;
  SettingsTable& settings = session.settings;
  DrawSettingsScreen(session, {2, 24, 4, 56}, {3, 25, " RENAME ALL SALES CATEGORIES "},
                     {7, 12, 20, 68});
  // Prompts go first: a short name such as SHIPPING covers only 8 of the 11 dashes and leaves
  // three showing.
  for (const SlotField& field : kCategoryFields) {
    PutText(console, field.row, kPromptColumn, kLightGreyOnBlack, field.prompt);
  }
  for (const SlotField& field : kCategoryFields) {
    std::string& name = settings[field.slot];
    // Through the reference the cut lands in the settings, so it lasts even if the operator leaves
    // at once.
    name = CutTo(name, kNameLength);
    // Category 12 is shown as held, blanks and all, unlike the other eleven.
    PutText(console, field.row, kNameColumn, kBrightWhiteOnBlack,
            field.slot == CategoryNameSlot(12) ? name : TrimTrailingBlanks(name));
  }

  // False means F1 or F10 ended the cycle; what was typed is already in the slots.
  if (!EditSlotFields(session, kCategoryFields, kNameLength, kNameColumn)) return;

  // The main program expects every name the full width of its columns.
  for (const SlotField& field : kCategoryFields) {
    settings[field.slot] = PaddedTo(settings[field.slot], kNameLength);
  }
}

}  // namespace km
