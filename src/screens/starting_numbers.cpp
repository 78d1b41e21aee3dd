#include "screens/starting_numbers.h"

#include <iterator>
#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"
#include "settings/settings_text.h"

namespace km {

namespace {

constexpr int kValueColumn = 60;  // under the prompts' dashes
constexpr int kPromptColumn = 16;
constexpr int kHintRow = 18;  // below the frame, on the blue screen

// Starting numbers are held as signed 16-bit integers; nothing larger can be
// stored.
constexpr long kLargestStartingNumber = 32767;

struct NumberField {
  int slot;
  int row;
  int length;
  const char* prompt;
  PlacedText hint;
};

constexpr NumberField kCustomerField = {slot::kCustomerStart,
                                        8,
                                        6,
                                        "Enter 'STARTING' Customer ID Number.....:   ------",
                                        {kHintRow, 22, "(To Start With '1000', Enter '999')"}};
constexpr NumberField kInvoiceField = {slot::kInvoiceStart,
                                       10,
                                       6,
                                       "Enter 'STARTING' Invoice Number.........:   ------",
                                       {kHintRow, 22, "(To Start With '1000', Enter '999')"}};
constexpr NumberField kCopiesField = {
    slot::kCopies,
    12,
    1,
    "Print How Many Copies Of Each Invoice?..:   -",
    {kHintRow, 11, "(Enter The Number Of Copies Needed For Printed Invoices)"}};

// The value of the text's leading digits; 0 when it starts with none. Stops
// counting once past the largest starting number, so any length is safe.
long LeadingNumber(std::string_view text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > kLargestStartingNumber) return kLargestStartingNumber + 1;
  }
  return value;
}

// Fields 1 and 2. A number the main program could not count from is refused
// and the typed text is edited again, whatever key left the field.
void EditStartingNumber(Session& session, const NumberField& field) {
  Console& console = session.console;
  std::string& slot = session.settings[field.slot];
  ShowHint(session, field.hint);
  slot = std::string(TrimTrailingBlanks(slot));
  long number = 0;
  for (;;) {
    EditField(session, slot, field.length, field.row, kValueColumn, allow::kDigits, false,
              kYellowOnBlack, session.KeyCode);
    number = LeadingNumber(slot);
    if (number <= kLargestStartingNumber) break;
    Beep(console);
  }
  slot = std::to_string(number < 1 ? 1 : number);
  PutText(console, field.row, kValueColumn, kYellowOnBlack, std::string(field.length, '-'));
  PutText(console, field.row, kValueColumn, kYellowOnBlack, slot);
}

void EditCopies(Session& session, const NumberField& field) {
  std::string& slot = session.settings[field.slot];
  ShowHint(session, field.hint);
  slot = std::string(TrimBlanks(slot));
  EditField(session, slot, field.length, field.row, kValueColumn, allow::kDigits, false,
            kYellowOnBlack, session.KeyCode);
  // Empty or 0: at least one copy is printed.
  if (LeadingNumber(slot) < 1) slot = "1";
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
