#include "screens/printed_output_menu.h"

#include <string>

#include "console/colours.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "screens/paper_and_envelope.h"
#include "screens/print_style.h"
#include "screens/printed_texts.h"
#include "screens/sub_screen_end.h"

namespace km {

namespace {

constexpr int kPromptRow = 15;

// A yes/no setting answered on the prompt row of the sub-menu itself.
struct YesNoQuestion {
  const char* text;   // written from column 12
  int answer_column;  // one blank behind the colon
  int slot;
};

// One line of the sub-menu and what its letter does: open a sub-screen, or
// ask a yes/no question in place of the prompt.
struct MenuLine {
  int row;
  const char* text;                  // its first letter is the key that chooses it
  SubScreenEnd (*screen)(Session&);  // none for a question
  YesNoQuestion question;
};

// In screen order, which is not the order of the letters.
// clang-format off
constexpr MenuLine kMenuLines[] = {
    {6, "GRAPHICS ------ Use Graphic/Text Characters For Invoice Headings", PrintStyleScreens, {}},
    {7, "DOUBLE WIDE --- Use 'Normal' Or 'Double-Wide' Print In Headings", nullptr,
        {"Use 'DOUBLE WIDE' Print On Printed Page Headings? (Y/N):     ", 69, slot::kDoubleWide}},
    {8, "COMMENT LINES - Auto-Center All Five 'COMMENT' Line Entries", nullptr,
        {"Auto-Center Each Of The Five Invoice Comment Lines? (Y/N):     ", 71,
         slot::kCentreComments}},
    {9, "LAST LINE ----- Change Printed Display Of Last Line On Invoice", LastLineScreen, {}},
    {10, "HEADER -------- Your Personal Name, Address & Telephone Numbers", HeadingLinesScreen, {}},
    {11, "FOOTER -------- Your Personal Data For Six Line Invoice 'Footer'", FooterLinesScreen, {}},
    {12, "PAPER --------- Use Plain 'Blank' Paper Or Pre-Printed Stationery", PaperScreen, {}},
    {13, "ENVELOPE ------ Use Window Envelopes Or Labels For Mailings", EnvelopeScreen, {}},
};
// clang-format on

static_assert(FirstLettersDiffer(kMenuLines, &MenuLine::text));

void DrawSubMenu(Session& session) {
  Console& console = session.console;
  session.KeyText.clear();
  OpenBlueScreen(console, {2, 5, 17, 76}, Border::kLightBlue);
  PutText(console, 4, 22, kBrightWhiteOnBlack, "SET UP FOR VARIED TYPES OF PRINTED OUTPUT");
  for (const MenuLine& line : kMenuLines) {
    PutText(console, line.row, 9, kYellowOnBlack, line.text);
  }
}

void ShowPrompt(Console& console) {
  PrintCentered(console, kPromptRow, std::string(65, ' '));
  PrintCentered(console, kPromptRow, "Enter The 1st 'LETTER' Of Your Selection: ");
}

void AskYesNo(Session& session, const YesNoQuestion& question) {
  Console& console = session.console;
  Beep(console);  // draws the eye to the question that replaces the prompt
  PutText(console, kPromptRow, 12, kBrightWhiteOnBlack, question.text);
  console.MoveCursor(kPromptRow, question.answer_column);
  console.ShowCursor(true);
  GetChoice(session, "YN");
  if (session.KeyCode != 0) return;  // F1, F10 and Esc only cancel the question
  session.settings[question.slot] = session.KeyText == "Y" ? "YES" : "NO";
}

// The prompt, shown again after each yes/no question, until a letter opens
// a sub-screen; none when a key leaves the sub-menu.
const MenuLine* ChooseSubScreen(Session& session) {
  for (;;) {
    ShowPrompt(session.console);
    GetChoice(session, FirstLetters(kMenuLines, &MenuLine::text));
    // F1 and F10 go back to the main menu; so does Esc, which has no use here.
    if (session.KeyCode != 0) return nullptr;
    const MenuLine* line = ChosenLine(kMenuLines, &MenuLine::text, session.KeyText);
    if (line == nullptr) continue;  // GetChoice takes no other letter
    if (line->screen != nullptr) return line;
    AskYesNo(session, line->question);
  }
}

}  // namespace

void PrintedOutputMenu(Session& session) {
  while (!session.Ended()) {
    DrawSubMenu(session);
    const MenuLine* chosen = ChooseSubScreen(session);
    if (chosen == nullptr) return;
    if (chosen->screen(session) == SubScreenEnd::kEndPrintedOutputMenu) return;
  }
}

}  // namespace km
