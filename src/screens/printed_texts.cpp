/*
 * Lets the operator edit the free texts of the invoice that are kept in the settings. Each screen
 * is drawn first; then a copy of the slot's text goes through EditField and is written back
 * whichever key ended the entry, so Esc keeps the changes as well. The heading and footer screens
 * share one drawing and one editing routine and differ only in the TextLinesScreen passed in. Each
 * screen ends by sending the operator back to the sub-menu.
 */
#include "screens/printed_texts.h"

#include <string>

#include "console/colours.h"
#include "console/field_editor.h"
#include "console/screen_primitives.h"
#include "screens/screen_pattern.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

constexpr int kLastLineWidth = FieldOf(SlotForm::kLastLine).length;
constexpr int kLineWidth = FieldOf(SlotForm::kPrintedLine).length;  // heading and footer lines
constexpr int kLineCount = slot::kPrintedLineCount;
constexpr int kLineColumn = 20;

// The heading and footer screens differ only in these.
struct TextLinesScreen {
  const char* title;
  int (*slot_of)(int line);  // the slot of line 1..6
};

constexpr TextLinesScreen kHeadingLines{"HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE",
                                        slot::Heading};
constexpr TextLinesScreen kFooterLines{"FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC.",
                                       slot::Footer};

int LineRow(int line) { return 7 + line; }

void DrawLastLineScreen(Console& console) {
  OpenBlueScreen(console, {2, 10, 4, 70}, Border::kLeftAsItIs);
  PrintCentered(console, 3, "CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE");
  DrawFrame(console, 6, 5, 17, 75);
  console.SetColour(colour::kYellow, colour::kBlack);
  PrintCentered(console, 8, "This routine allows you to change the last printed line on");
  // The trailing blanks make these lines equally long, so that centring gives them all the same
  // left edge.
  PrintCentered(console, 9, "each invoice to whatever you wish to have printed there.  ");
  PrintCentered(console, 11, "Your entry will appear on the invoice EXACTLY as you enter");
  PrintCentered(console, 12, "it below (no auto-centering). To erase the entire entry,  ");
  PrintCentered(console, 13, "use the Repeat Backspace, or hit 'Home' and then use the  ");
  PrintCentered(console, 14, "Delete Key. Erasing the entire entry will print a 'Blank' ");
  PrintCentered(console, 15, "line on the invoice in place of the entry.                ");
}

void DrawTextLinesScreen(Session& session, const TextLinesScreen& screen) {
  Console& console = session.console;
  OpenBlueScreen(console, {2, 5, 4, 76}, Border::kLeftAsItIs);
  DrawFrame(console, 6, 5, 15, 76);
  for (int line = 1; line <= kLineCount; ++line) {
    PutText(console, LineRow(line), 9, kYellowOnBlack, "Line #" + std::to_string(line) + ":");
  }
  console.SetColour(colour::kBrightWhite, colour::kRed);
  DrawFrame(console, 19, 9, 21, 72);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  PutText(console, 20, 12, kBrightWhiteOnBlack,
          "   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ");
  // PrintCentered uses the current colour, so the title has to come after the switch back to
  // black; right after the frame it would be printed on red.
  PrintCentered(console, 3, screen.title);
  // Each line as the editor will show it: the text padded with fill characters.
  for (int line = 1; line <= kLineCount; ++line) {
    const std::string& text = session.settings[screen.slot_of(line)];
    // Exactly kLineWidth cells whatever the length: with 50 cells "ACME LTD" gets 42 dashes, and a
    // longer text is cut. This affects the screen only, not the slot.
    PutText(console, LineRow(line), kLineColumn, kBrightWhiteOnBlack,
            (text + std::string(kLineWidth, '-')).substr(0, kLineWidth));
  }
}

SubScreenEnd EditTextLines(Session& session, const TextLinesScreen& screen) {
  DrawTextLinesScreen(session, screen);
  // Leaving the last line forwards and F1 or F10 on any line alike end here.
  RunFieldCycle(
      session, 1,
      [&session, &screen](int line) {
        // Only a line that the cursor visits is written back, so an overlong text on an unvisited
        // line stays whole in its slot.
        std::string value = session.settings[screen.slot_of(line)];
        EditField(session, value, kLineWidth, LineRow(line), kLineColumn, allow::kEverything, false,
                  kBrightWhiteOnBlack, session.KeyCode);
        session.settings[screen.slot_of(line)] = value;  // kept whatever key left the field
      },
      InScreenOrder(session, kLineCount, UpOnFirstField::kBeep));
  return SubScreenEnd::kShowSubMenu;
}

}  // namespace

SubScreenEnd LastLineScreen(Session& session) {
  DrawLastLineScreen(session.console);
  std::string value = session.settings[slot::kLastLine];
  // The field starts in column 1 and has no label, so nearly the whole row is available for the
  // text.
  EditField(session, value, kLastLineWidth, 20, 1, allow::kEverything, false, kYellowOnBlack,
            session.KeyCode);
  // Whatever key ended the entry; KM prints the line exactly as stored.
  session.settings[slot::kLastLine] = TrimTrailingBlanks(value);
  return SubScreenEnd::kShowSubMenu;
}

SubScreenEnd HeadingLinesScreen(Session& session) { return EditTextLines(session, kHeadingLines); }

SubScreenEnd FooterLinesScreen(Session& session) { return EditTextLines(session, kFooterLines); }

}  // namespace km
