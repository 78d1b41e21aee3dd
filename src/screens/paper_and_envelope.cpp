/*
 * Runs two question screens of the printed output menu, one for paper and one for envelopes. Each
 * draws its text, waits for A or B through GetChoice, stores the answer in the session's settings
 * and returns what is to be shown next. GetChoice leaves its result in the session's KeyCode and
 * KeyText, so these are read before a later field entry is given KeyCode to use. On both screens A
 * ends the menu and B goes back to the sub-menu.
 */
#include "screens/paper_and_envelope.h"

#include <optional>
#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

// An empty field of the setting's shape; every exit key ends the entry alike.
std::string ReadNumber(Session& session, SlotForm form, int row, int column) {
  std::string digits;
  const FieldShape field = FieldOf(form);
  EditField(session, digits, field.length, row, column, field.allowed, false, kBrightWhiteOnBlack,
            session.KeyCode);
  return digits;
}

void DrawPaperScreen(Console& console) {
  OpenBlueScreen(console, {2, 5, 23, 75}, Border::kLeftAsItIs);
  PrintCentered(console, 4, "USE PLAIN PAPER OR PRINTED STATIONERY");
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 6, "KOVA-MAXI offers the ability to print Invoices and Statements on");
  PrintCentered(console, 7, "ordinary  8.5 x 11  continous form computer paper, upon which it");
  // The trailing spaces matter: they bring this line to the 64 characters of the two above, so
  // that centring gives all three the same left edge. The other text blocks are padded in the same
  // way.
  PrintCentered(console, 8, "creates a kind of Letterhead containing your return address.    ");
  PrintCentered(console, 10, "But it also has the ability to skip printing the Letterhead and ");
  PrintCentered(console, 11, "allow the use of Pre-Printed User's Stationery for the printing ");
  PrintCentered(console, 12, "of Invoices and Statements (providing the Pre-Printed Letterhead");
  PrintCentered(console, 13, "is completely contained within the top 15 lines of a page).     ");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PrintCentered(console, 15, "A - Use Blank Unprinted Paper for Invoices & Statements ");
  PrintCentered(console, 16, "B - Use Pre-Printed Stationery for Invoices & Statements");
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 18, "MAKE YOUR SELECTION - (A/B): ");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
}

void DrawEnvelopeScreen(Console& console) {
  OpenBlueScreen(console, {2, 5, 23, 76}, Border::kLeftAsItIs);
  PrintCentered(console, 4, "USE WINDOW ENVELOPES OR MAILING LABELS");
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 6, "KOVA offers the ability to use Mailing Labels or Window Envelopes");
  PrintCentered(console, 7, "for mailing out your Invoices, Customer Statements, and Reports. ");
  PrintCentered(console, 9, "With Window Envelopes, the Customer's Address  must be positioned");
  PrintCentered(console, 10, "on the KOVA form  in such a manner that  (when the form is folded");
  PrintCentered(console, 11, "properly) the address will show through the envelope's window.   ");
  PrintCentered(console, 13, "This routine allows you to set the Left/Right, or TAB position of");
  PrintCentered(console, 14, "where the Address will be printed on the various forms. This will");
  PrintCentered(console, 15, "allow KOVA to be used with many different styles of Envelopes.   ");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PrintCentered(console, 17, "A - Use Window Envelopes For Mailing Forms");
  PrintCentered(console, 18, "B - Use Mailing Labels For Mailing Forms  ");
  PrintCentered(console, 20, "MAKE YOUR SELECTION - (A/B): ");
}

// Pre-printed stationery: asks until the starting line is at most 15.
void ReadStartingLine(Session& session) {
  for (;;) {
    session.console.SetColour(colour::kYellow, colour::kBlack);
    PrintCentered(session.console, 20, "BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?");
    PrintCentered(session.console, 21, "Make Your Selection (0 to 15): ");
    session.settings[slot::kStartingLine].clear();  // the old value is not offered for editing
    // The field's place is given by number and not worked out from the prompt, so a change to the
    // prompt's length needs a new column here.
    const std::string digits = ReadNumber(session, SlotForm::kStartingLine, 21, 57);
    // Stored before it is tested, but a refused number is cleared at the top of the next round, so
    // the loop returns only with an accepted one: 15 passes, 16 beeps and asks again.
    session.settings[slot::kStartingLine] = digits;
    if (!StartingLineTooLarge(digits)) return;
    Beep(session.console);
  }
}

// Window envelopes: asks until the TAB position is 1-45 or left empty.
std::string ReadTabPosition(Session& session) {
  for (;;) {
    PrintCentered(session.console, 21, "Enter TAB Position For Address - (1 to 45): ");
    const std::string digits = ReadNumber(session, SlotForm::kAddressTab, 21, 63);
    // What gets stored is the text StoredAddressTab hands back, not the digits as typed; no value
    // means a refusal, and the question is asked again.
    if (const std::optional<std::string> tab = StoredAddressTab(digits)) return *tab;
    Beep(session.console);
  }
}

}  // namespace

SubScreenEnd PaperScreen(Session& session) {
  DrawPaperScreen(session.console);
  GetChoice(session, "AB");
  if (LeaveOnFunctionKey(session)) return SubScreenEnd::kShowSubMenu;
  if (session.KeyCode != 0) return SubScreenEnd::kShowSubMenu;  // Esc stores nothing
  // The two returns above leave only a plain answer with KeyCode 0, and GetChoice was given just A
  // and B, so whatever is not A is taken as B.
  if (session.KeyText == "A") {
    session.settings[slot::kLetterhead] = "YES";
    // Overwrites the line count that an earlier choice of stationery may have left.
    session.settings[slot::kStartingLine] = "0";
    return SubScreenEnd::kEndPrintedOutputMenu;
  }
  // Stored before the line count is asked for. ReadStartingLine has no way to cancel, so "NO" ends
  // up paired with a newly entered count.
  session.settings[slot::kLetterhead] = "NO";
  ReadStartingLine(session);
  return SubScreenEnd::kShowSubMenu;
}

SubScreenEnd EnvelopeScreen(Session& session) {
  DrawEnvelopeScreen(session.console);
  GetChoice(session, "AB");
  if (LeaveOnFunctionKey(session)) return SubScreenEnd::kShowSubMenu;
  if (session.KeyCode != 0) return SubScreenEnd::kShowSubMenu;  // Esc stores nothing
  if (session.KeyText == "A") {
    // The old position stays in the settings until an accepted one comes back, unlike the starting
    // line, which is cleared before each entry.
    session.settings[slot::kAddressTab] = ReadTabPosition(session);
    return SubScreenEnd::kEndPrintedOutputMenu;
  }
  // Mailing labels ask for no position: the setting goes back to 1, which replaces any TAB chosen
  // earlier for window envelopes.
  session.settings[slot::kAddressTab] = "1";
  return SubScreenEnd::kShowSubMenu;
}

}  // namespace km
