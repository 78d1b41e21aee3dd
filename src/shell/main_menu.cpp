/*
 * Shows the home screen and runs the function whose first letter is pressed, until the session has
 * ended. One table holds each function's row, label, description and code; the drawing, the keys
 * offered and the lookup of the choice all read it, so they cannot disagree. Each function reports
 * whether the menu should be drawn again or the program should save and leave, and the latter
 * takes the same path as F10.
 */
#include "shell/main_menu.h"

#include <string>

#include "console/colours.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "maintenance/date_and_time.h"
#include "maintenance/erase_data_files.h"
#include "maintenance/settings_listing.h"
#include "screens/printed_output_menu.h"
#include "screens/sales_categories.h"
#include "screens/sales_tax.h"
#include "screens/starting_numbers.h"
#include "screens/terms_and_conditions.h"
#include "shell/reset_to_defaults.h"
#include "shell/save_and_exit.h"

namespace km {

namespace {

// What the menu does once a function is done: draw itself again, or save
// and leave (F10 in the date and time entry).
enum class MenuNext { kRedraw, kSaveAndExit };

// A function that always comes back to the menu.
template <void (*Function)(Session&)>
MenuNext ThenRedraw(Session& session) {
  // The function is a template argument, so each instance is an ordinary function with the
  // signature the table needs, and screens that return nothing can stand beside DateAndTime.
  Function(session);
  return MenuNext::kRedraw;
}

MenuNext DateAndTime(Session& session) {
  return SetDateAndTime(session) == DateAndTimeEnd::kSaveAndExit ? MenuNext::kSaveAndExit
                                                                 : MenuNext::kRedraw;
}

struct MenuItem {
  int row;
  const char* label;  // 18 characters; its first letter is the key that chooses it
  const char* description;
  MenuNext (*function)(Session&);
};

// In screen order, which is not the order of the letters.
constexpr MenuItem kMenuItems[] = {
    {9, "LIST OF SETTINGS -", "Print A List Of All Current KOVA-MAXI Settings",
     ThenRedraw<PrintSettingsList>},
    {10, "RESET DEFAULTS ---", "Reset Everything To It's Original Default Status",
     ThenRedraw<ResetToDefaults>},
    {11, "ERASE DATA FILES -", "Delete Either/Both Customer & Invoice DATA Files",
     ThenRedraw<EraseDataFiles>},
    {12, "DATE & TIME ------", "Reset Your Computer System's Time & Date", DateAndTime},
    {13, "CATEGORIES - SALES", "Rename Sales Categories On Screens & Forms",
     ThenRedraw<EditSalesCategories>},
    {14, "NUMBERS ----------", "Invoice#, Customer#, Num Printed Invoices, etc.",
     ThenRedraw<EditStartingNumbers>},
    {15, "PRINTED OUTPUT----", "Select Methods Of Printing Invoices & Statements",
     ThenRedraw<PrintedOutputMenu>},
    {16, "SALES TAX --------", "Sales Tax Charges - Percentage Rate & Categories",
     ThenRedraw<EditSalesTax>},
    {17, "TERMS & COND -----", "Enter Your Own Terms For Payment Of Invoices",
     ThenRedraw<EditTermsAndConditions>},
};

// Two labels with the same first letter would leave one key standing for two functions, so such a
// row stops the build.
static_assert(FirstLettersDiffer(kMenuItems, &MenuItem::label));

}  // namespace

void DrawMainMenu(Session& session) {
  Console& console = session.console;
  OpenBlueScreen(console, {2, 3, 23, 78}, Border::kLightBlue);
  console.SetColour(colour::kBrightWhite, colour::kRed);
  DrawFrame(console, 3, 17, 5, 64);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  // A band of 43 blanks goes down first and the 39-character title over it two columns further in,
  // which leaves two blanks of the band showing on either side.
  PutText(console, 4, 19, kLightBlueOnLightGrey, std::string(43, ' '));
  PutText(console, 4, 21, kBrightWhiteOnBlack, " C O N F I G U R E   K O V A   M A X I ");
  PutText(console, 7, 9, kLightGreyOnBlue,
          "(All Settings Are SAVED To \"KM.CNF\" During Exit With F-10 Key)");
  for (const MenuItem& item : kMenuItems) {
    // A label of 18 characters starting at column 7 ends at column 24, which leaves one column
    // free before the description at 26. A longer label would run into it.
    PutText(console, item.row, 7, kYellowOnBlack, item.label);
    PutText(console, item.row, 26, kLightGreyOnBlack, item.description);
  }
  ShowNotice(console, " Enter '1st LETTER' Of Your Selection: ");
}

void MainMenu(Session& session) {
  while (!session.Ended()) {
    DrawMainMenu(session);
    GetChoice(session, FirstLetters(kMenuItems, &MenuItem::label));
    // A copy, because the function run below may read keys of its own and change KeyText.
    const std::string choice = session.KeyText;
    if (choice == kF10Text) {
      SaveAndExit(session);
      // Goes back to the loop's test instead of returning: if saving did not end the session, the
      // menu is drawn again.
      continue;
    }
    // A key that matches no label gives a null item, and the loop simply draws the menu again.
    if (const MenuItem* item = ChosenLine(kMenuItems, &MenuItem::label, choice)) {
      if (item->function(session) == MenuNext::kSaveAndExit) SaveAndExit(session);
    }
  }
}

}  // namespace km
