/*
 * Runs two screens in a row: a warning that asks to continue or quit, then a choice among six
 * print styles drawn as samples. The samples and the stored characters both come from
 * PrintStyles(), so the panel shows what a choice will save. Nothing is stored until a letter on
 * the second screen matches a style, and every way out goes back to the sub-menu.
 */
#include "screens/print_style.h"

#include <string>

#include "console/colours.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "settings/print_styles.h"

namespace km {

namespace {

void ShowNoticeScreen(Console& console) {
  // The numbers are top, left, bottom and right, but the right edge is drawn one column short of
  // the last one, here in column 77.
  OpenBlueScreen(console, {2, 3, 17, 78}, Border::kLightBlue);
  PutText(console, 3, 15, kBrightWhiteOnBlack, "SET UP 'KM.EXE' TO USE GRAPHIC OR TEXT CHARACTERS");
  PutText(console, 5, 9, kYellowOnBlack,
          "This routine will configure KM.EXE for printouts with Extended");
  PutText(console, 6, 9, kYellowOnBlack,
          "Graphic characters or with Non-Graphic (Text) characters.");
  PutText(console, 8, 9, kYellowOnBlack,
          "WARNING: Some Printers/Computers are NOT capable of printing");
  PutText(console, 9, 9, kYellowOnBlack,
          "Graphic Characters. If you choose one of the Graphic Character");
  PutText(console, 10, 9, kYellowOnBlack,
          "selections, and afterwards KM.EXE won't run or print properly,");
  PutText(console, 11, 9, kYellowOnBlack, "then come back to here and choose a 'TEXT' selection.");
  PutText(console, 13, 9, kYellowOnBlack,
          "KM.EXE's default setting is to print using 'TEXT' Characters.");
  PutText(console, 14, 9, kYellowOnBlack,
          "To reset KM.EXE to ALL original defaults, simply select the");
  PutText(console, 15, 9, kYellowOnBlack, "'CLEAR SETTINGS' choice on the Main Menu.");
  ShowNotice(console, " CONTINUE OR QUIT (C/Q): ");
}

// One half of a sample row: 4 + 28 characters.
std::string LineHalf(const PrintStyle& style) {
  return std::string(4, ' ') + std::string(28, style.horizontal_line);
}
// The letter and the dash take the same 4 columns as the blanks in LineHalf, so the 28 filler
// characters stand exactly between the two lines. With 14 of each, a pair such as < and > meets in
// the middle.
std::string LabelHalf(const PrintStyle& style) {
  return std::string(1, style.letter) + " - " + std::string(14, style.left_filler) +
         std::string(14, style.right_filler);
}

// Rows 12-14, 16-18 and 20-22: a graphic style on the left, a text style on
// the right, each drawn as a heading would be printed.
void DrawSamplePanel(Console& console) {
  DrawFrame(console, 9, 1, 23, 80);
  PrintCentered(console, 10, "    GRAPHICS" + std::string(32, ' ') + "NORMAL TEXT");
  const std::string gap(10, ' ');
  for (int group = 0; group < 3; ++group) {
    // Relies on the styles being in the order A to F. Group 1 pairs index 1 with index 4, B with
    // E, on rows 16 to 18.
    const PrintStyle& graphic = PrintStyles()[group];
    const PrintStyle& text = PrintStyles()[group + 3];
    const int top = 12 + 4 * group;
    PrintCentered(console, top, LineHalf(graphic) + gap + LineHalf(text));
    PrintCentered(console, top + 1, LabelHalf(graphic) + gap + LabelHalf(text));
    PrintCentered(console, top + 2, LineHalf(graphic) + gap + LineHalf(text));
  }
}

void ShowSelectionScreen(Console& console) {
  OpenBlueScreen(console, {2, 10, 7, 70}, Border::kLeftAsItIs);
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 3, "PRINT USING GRAPHIC CHARACTERS - A, B, or C");
  PrintCentered(console, 4, "PRINT USING 'TEXT'  CHARACTERS - D, E, or F");
  // DrawSamplePanel sets no colour itself and takes this one.
  console.SetColour(colour::kBlack, colour::kLightGrey);
  DrawSamplePanel(console);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  // Printed last, so that the cursor is left behind the prompt for the answer.
  PrintCentered(console, 6, "MAKE YOUR SELECTION (A/B/C/D/E/F): ");
}

}  // namespace

SubScreenEnd PrintStyleScreens(Session& session) {
  ShowNoticeScreen(session.console);
  GetChoice(session, "CQ");
  if (LeaveOnFunctionKey(session)) return SubScreenEnd::kShowSubMenu;
  // Q, and Esc with it, leaves the styles as they are.
  if (session.KeyText != "C") return SubScreenEnd::kShowSubMenu;

  ShowSelectionScreen(session.console);
  GetChoice(session, "ABCDEF");
  if (LeaveOnFunctionKey(session)) return SubScreenEnd::kShowSubMenu;
  for (const PrintStyle& style : PrintStyles()) {
    // Esc gives a KeyCode other than 0, so no style matches and the three settings keep their
    // values.
    if (session.KeyCode == 0 && session.KeyText == std::string(1, style.letter)) {
      session.settings[slot::kLineCharacter] = std::string(1, style.horizontal_line);
      session.settings[slot::kLeftFiller] = std::string(1, style.left_filler);
      session.settings[slot::kRightFiller] = std::string(1, style.right_filler);
    }
  }
  return SubScreenEnd::kShowSubMenu;
}

}  // namespace km
