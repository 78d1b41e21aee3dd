#include "screens/starting_numbers.h"

#include <iterator>
#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

constexpr int kValueColumn = 60;  // under the prompts' dashes
constexpr int kPromptColumn = 16;
constexpr int kHintRow = 18;  // below the frame, on the blue screen

constexpr FieldShape kNumberField = FieldOf(SlotForm::kStartingNumber);
constexpr FieldShape kCopiesFieldShape = FieldOf(SlotForm::kCopies);

struct NumberField {
  int slot;
  int row;
  int length;
  const char* prompt;
  PlacedText hint;
};

constexpr NumberField kCustomerField = {slot::kCustomerStart,
                                        8,
                                        kNumberField.length,
                                        "Enter 'STARTING' Customer ID Number.....:   ------",
                                        {kHintRow, 22, "(To Start With '1000', Enter '999')"}};
constexpr NumberField kInvoiceField = {slot::kInvoiceStart,
                                       10,
                                       kNumberField.length,
                                       "Enter 'STARTING' Invoice Number.........:   ------",
                                       {kHintRow, 22, "(To Start With '1000', Enter '999')"}};
constexpr NumberField kCopiesField = {
    slot::kCopies,
    12,
    kCopiesFieldShape.length,
    "Print How Many Copies Of Each Invoice?..:   -",
    {kHintRow, 11, "(Enter The Number Of Copies Needed For Printed Invoices)"}};

// Fields 1 and 2. A number the main program could not count from is refused
// and the typed text is edited again, whatever key left the field.
void EditStartingNumber(Session& session, const NumberField& field) {
  Console& console = session.console;
  std::string& slot = session.settings[field.slot];
  ShowHint(session, field.hint);
  slot = std::string(TrimTrailingBlanks(slot));
  for (;;) {
    EditField(session, slot, field.length, field.row, kValueColumn, kNumberField.allowed, false,
              kYellowOnBlack, session.KeyCode);
    if (!StartingNumberTooLarge(slot)) break;
    Beep(console);
  }
  slot = StoredStartingNumber(slot);
  PutText(console, field.row, kValueColumn, kYellowOnBlack, std::string(field.length, '-'));
  PutText(console, field.row, kValueColumn, kYellowOnBlack, slot);
}

void EditCopies(Session& session, const NumberField& field) {
  std::string& slot = session.settings[field.slot];
  ShowHint(session, field.hint);
  slot = std::string(TrimBlanks(slot));
  EditField(session, slot, field.length, field.row, kValueColumn, kCopiesFieldShape.allowed, false,
            kYellowOnBlack, session.KeyCode);
  slot = StoredCopies(slot);  // empty or 0: at least one copy is printed
  PutText(session.console, field.row, kValueColumn, kYellowOnBlack, slot);
}

// Field k of the cycle and how it is edited.
struct FieldStep {
  const NumberField& field;
  void (*edit)(Session&, const NumberField&);
};
constexpr FieldStep kFieldSteps[] = {
    {kCustomerField, EditStartingNumber},
    {kInvoiceField, EditStartingNumber},
    {kCopiesField, EditCopies},
};

}  // namespace

void EditStartingNumbers(Session& session) {
  Console& console = session.console;
  const SettingsTable& settings = session.settings;
  DrawSettingsScreen(session, {2, 20, 4, 61}, {3, 25, "SET STARTING NUMBERS & COPIES"},
                     {6, 7, 14, 75});
  for (const FieldStep& step : kFieldSteps) {
    PutText(console, step.field.row, kPromptColumn, kYellowOnBlack, step.field.prompt);
  }
  // Cut to the field: a longer value (only a hand-edited file holds one)
  // would run on over the frame and the rows below.
  PutText(console, kCustomerField.row, kValueColumn, kBrightWhiteOnBlack,
          CutTo(TrimTrailingBlanks(settings[kCustomerField.slot]), kCustomerField.length));
  PutText(console, kInvoiceField.row, kValueColumn, kBrightWhiteOnBlack,
          CutTo(TrimTrailingBlanks(settings[kInvoiceField.slot]), kInvoiceField.length));
  PutText(console, kCopiesField.row, kValueColumn, kBrightWhiteOnBlack,
          CutTo(TrimBlanks(settings[kCopiesField.slot]), kCopiesField.length));

  // No final step: each slot is complete once its own field is left.
  RunFieldCycle(
      session, 1,
      [&session](int k) {
        const FieldStep& step = kFieldSteps[k - 1];
        step.edit(session, step.field);
      },
      InScreenOrder(session, std::size(kFieldSteps), UpOnFirstField::kSilent));
}

}  // namespace km
