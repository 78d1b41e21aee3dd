#include "screens/sales_tax.h"

#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "screens/slot_text.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

constexpr int kCaptionLength = 18;
constexpr int kRateLength = FieldOf(SlotForm::kTaxRate).length;
constexpr int kFlagLength = FieldOf(SlotForm::kYesNo).length;
constexpr int kPromptColumn = 16;
constexpr int kValueColumn = 58;  // under the prompts' dashes
constexpr int kRateRow = 8;       // category k is on row 8 + k
constexpr int kHintRow = 23;      // below the frame, on the blue screen

// Field numbers of the cycle: the rate first, then the categories.
constexpr int kRateField = 1;
constexpr int CategoryField(int k) { return k + 1; }
constexpr int CategoryOf(int field) { return field - 1; }

constexpr PlacedText kRateExample{
    kHintRow, 6, "(eg: 5% =.05   6.5% =.065   6.25% = .0625   10% =.10   12.5% =.125)"};
constexpr PlacedText kYesNoHint{kHintRow, 29, "(Enter 'YES' or 'NO')"};

// Returns true when the operator wants to go on to the parameters.
bool ShowExplanation(Session& session) {
  Console& console = session.console;
  OpenBlueScreen(console, {2, 25, 4, 57}, Border::kLightBlue);
  DrawFrame(console, 6, 5, 16, 77);
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 3, "SALES TAX CHARGES");
  PrintCentered(console, 8, "Sales Tax Laws vary a great deal from place to place. This routine");
  PrintCentered(console, 9, "will help you adapt 'KM' to your own special Sales Tax Laws.  All ");
  PrintCentered(console, 10, "you need to know is your Sales Tax Percentage Rate, and what items");
  PrintCentered(console, 11, "are Taxable, and what Items are NOT taxable.                      ");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PrintCentered(console, 14, "CONTUNUE? (Y/N): ");
  GetChoice(session, "YN", EnterKey::kMeansYes);
  // Esc is no way back here: only F1, F10 and N are.
  return session.KeyText != kF1Text && session.KeyText != kF10Text && session.KeyText != "N";
}

// Category k's name, trimmed, filled up with dots to the caption's width.
std::string Caption(const std::string& name) {
  return CutTo(std::string(TrimTrailingBlanks(name)) + std::string(kCaptionLength, '.'),
               kCaptionLength);
}

void DrawParameterPage(Session& session) {
  Console& console = session.console;
  SettingsTable& settings = session.settings;
  OpenBlueScreen(console, {2, 24, 4, 56}, Border::kLeftAsItIs);
  for (int k = 1; k <= kCategoryCount; ++k) {
    session.captions[k - 1] = Caption(settings[CategoryNameSlot(k)]);
  }
  PutText(console, 3, 25, kBrightWhiteOnBlack, " RESET SALES TAX PARAMETERS ");
  DrawFrame(console, 7, 12, 21, 68);
  PutText(console, kRateRow, kPromptColumn, kLightGreyOnBlack,
          "Enter Sales Tax Percentage Rate.......:   --------");
  for (int k = 1; k <= kCategoryCount; ++k) {
    PutText(console, kRateRow + k, kPromptColumn, kLightGreyOnBlack,
            "Charge Sales Tax on " + session.captions[k - 1] + ":   ---");
  }
  // Cut to the field: a longer rate (only a hand-edited file holds one)
  // would run on over the frame and the prompts below.
  PutText(console, kRateRow, kValueColumn, kBrightWhiteOnBlack,
          CutTo(TrimTrailingBlanks(settings[slot::kTaxRate]), kRateLength));
  for (int k = 1; k <= kCategoryCount; ++k) {
    std::string& flag = settings[CategoryTaxSlot(k)];
    flag = CutTo(flag, kFlagLength);
    PutText(console, kRateRow + k, kValueColumn, kBrightWhiteOnBlack, TrimTrailingBlanks(flag));
  }
}

void EditRate(Session& session) {
  Console& console = session.console;
  std::string& rate = session.settings[slot::kTaxRate];
  // Written over whatever row 23 holds: it covers the YES/NO hint.
  PutText(console, kRateExample.row, kRateExample.column, kLightGreyOnBlue, kRateExample.text);
  EditField(session, rate, kRateLength, kRateRow, kValueColumn, FieldOf(SlotForm::kTaxRate).allowed,
            false, kYellowOnBlack, session.KeyCode);
  if (const std::string stored = StoredTaxRate(rate); stored != rate) {  // an empty rate
    rate = stored;
    console.MoveCursor(kRateRow, kValueColumn);
    console.Print(rate);  // console output: the current colour, bright white on black
  }
}

// No key leaves a flag field, F1 included, before it holds YES or NO.
void EditFlag(Session& session, int k) {
  std::string& flag = session.settings[CategoryTaxSlot(k)];
  for (;;) {
    EditField(session, flag, kFlagLength, kRateRow + k, kValueColumn,
              FieldOf(SlotForm::kYesNo).allowed, false, kYellowOnBlack, session.KeyCode);
    flag = YesNoAnswer(flag);
    if (IsYesNo(flag)) return;
    Beep(session.console);
  }
}

int AfterRate(Session& session, std::int16_t exit_code) {
  switch (exit_code) {
    case kExitUp: Beep(session.console); return kRateField;
    case kExitF1:
    case kExitF10: return kCycleEndedEarly;
    case kExitPgDn: ShowHint(session, kYesNoHint); return CategoryField(kCategoryCount);
    default: ShowHint(session, kYesNoHint); return CategoryField(1);
  }
}

int AfterCategory(int k, std::int16_t exit_code) {
  switch (exit_code) {
    case kExitUp: return k == 1 ? kRateField : CategoryField(k - 1);
    case kExitPgUp: return kRateField;
    case kExitPgDn: return CategoryField(kCategoryCount);
    case kExitF1:
    case kExitF10: return kCycleEndedEarly;
    default: return k < kCategoryCount ? CategoryField(k + 1) : kCycleCompleted;
  }
}

}  // namespace

void EditSalesTax(Session& session) {
  if (!ShowExplanation(session)) return;
  DrawParameterPage(session);
  // No final step: every slot is in its final form once its field is left.
  RunFieldCycle(
      session, kRateField,
      [&session](int field) {
        if (field == kRateField) {
          EditRate(session);
        } else {
          EditFlag(session, CategoryOf(field));
        }
      },
      [&session](int field, std::int16_t exit_code) {
        return field == kRateField ? AfterRate(session, exit_code)
                                   : AfterCategory(CategoryOf(field), exit_code);
      });
}

}  // namespace km
