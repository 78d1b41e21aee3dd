#include "screens/terms_and_conditions.h"

#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"

namespace km {

namespace {

constexpr int kTermsLength = 25;
constexpr int kTermsColumn = 46;  // under the prompts' 25 dashes
constexpr int kPromptColumn = 12;

struct TermsField {
  int slot;
  int row;
  const char* prompt;
};

// Selection j is slot 17 + j on row 7 + j.
constexpr TermsField kTermsFields[] = {
    {18, 8, "Enter New Terms For Selection #1: -------------------------"},
    {19, 9, "Enter New Terms For Selection #2: -------------------------"},
    {20, 10, "Enter New Terms For Selection #3: -------------------------"},
    {21, 11, "Enter New Terms For Selection #4: -------------------------"},
    {22, 12, "Enter New Terms For Selection #5: -------------------------"},
    {23, 13, "Enter New Terms For Selection #6: -------------------------"},
    {24, 14, "Enter New Terms For Selection #7: -------------------------"},
    {25, 15, "Enter New Terms For Selection #8: -------------------------"},
    {26, 16, "Enter New Terms For Selection #9: -------------------------"},
    {27, 17, "Enter New Terms For Selection 10: -------------------------"},
};
constexpr int kFieldCount = 10;

}  // namespace

void EditTermsAndConditions(Session& session) {
  Console& console = session.console;
  SettingsTable& settings = session.settings;
  DrawSettingsScreen(session, {2, 24, 4, 58}, {3, 26, " CUSTOMIZE TERMS & CONDITIONS "},
                     {7, 9, 18, 73});
  for (const TermsField& field : kTermsFields) {
    PutText(console, field.row, kPromptColumn, kYellowOnBlack, field.prompt);
    std::string& terms = settings[field.slot];
    terms = CutTo(RightTrimmed(terms), kTermsLength);
    PutText(console, field.row, kTermsColumn, kBrightWhiteOnBlack, terms);
  }

  const bool completed = RunFieldCycle(
      session, 1,
      [&](int j) {
        const TermsField& field = kTermsFields[j - 1];
        std::string terms = settings[field.slot];
        EditField(session, terms, kTermsLength, field.row, kTermsColumn, allow::kEverything, false,
                  kYellowOnBlack, session.KeyCode);
        settings[field.slot] = RightTrimmed(terms);
      },
      InScreenOrder(session, kFieldCount, UpOnFirstField::kBeep));
  if (!completed) return;

  // Only a finished screen hands the texts over in the main program's form.
  for (const TermsField& field : kTermsFields) {
    settings[field.slot] = PaddedTo(Capitalised(settings[field.slot]), kTermsLength);
  }
}

}  // namespace km
