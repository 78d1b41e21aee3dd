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
constexpr const char* kMenuKeys = "CDEFGHLP";

struct MenuLine {
  int row;
  const char* text;
};

constexpr MenuLine kMenuLines[] = {
    {6, "GRAPHICS ------ Use Graphic/Text Characters For Invoice Headings"},
    {7, "DOUBLE WIDE --- Use 'Normal' Or 'Double-Wide' Print In Headings"},
    {8, "COMMENT LINES - Auto-Center All Five 'COMMENT' Line Entries"},
    {9, "LAST LINE ----- Change Printed Display Of Last Line On Invoice"},
    {10, "HEADER -------- Your Personal Name, Address & Telephone Numbers"},
    {11, "FOOTER -------- Your Personal Data For Six Line Invoice 'Footer'"},
    {12, "PAPER --------- Use Plain 'Blank' Paper Or Pre-Printed Stationery"},
    {13, "ENVELOPE ------ Use Window Envelopes Or Labels For Mailings"},
};

// The two yes/no settings answered on the prompt row of the sub-menu itself.
struct YesNoQuestion {
  char key;
  const char* text;   // written from column 12
  int answer_column;  // one blank behind the colon
  int slot;
};

constexpr YesNoQuestion kQuestions[] = {
    {'C', "Auto-Center Each Of The Five Invoice Comment Lines? (Y/N):     ", 71,
     slot::kCentreComments},
    {'D', "Use 'DOUBLE WIDE' Print On Printed Page Headings? (Y/N):     ", 69, slot::kDoubleWide},
};

struct SubScreen {
  char key;
  SubScreenEnd (*screen)(Session&);
};

constexpr SubScreen kSubScreens[] = {
    {'G', PrintStyleScreens}, {'L', LastLineScreen}, {'H', HeadingLinesScreen},
    {'F', FooterLinesScreen}, {'P', PaperScreen},    {'E', EnvelopeScreen},
};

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

const YesNoQuestion* FindQuestion(const std::string& key) {
  for (const YesNoQuestion& question : kQuestions) {
    if (key.size() == 1 && key[0] == question.key) return &question;
  }
  return nullptr;
}

const SubScreen* FindSubScreen(const std::string& key) {
  for (const SubScreen& sub_screen : kSubScreens) {
    if (key.size() == 1 && key[0] == sub_screen.key) return &sub_screen;
  }
  return nullptr;
}

}  // namespace

bool LeaveOnFunctionKey(const Session& session) {
  return session.KeyText == kF1Text || session.KeyText == kF10Text;
}

void PrintedOutputMenu(Session& session) {
  while (!session.Ended()) {
    DrawSubMenu(session);
    const SubScreen* chosen = nullptr;
    while (chosen == nullptr) {
      ShowPrompt(session.console);
      GetChoice(session, kMenuKeys);
      // F1 and F10 go back to the main menu; so does Esc, which has no use here.
      if (session.KeyCode != 0) return;
      if (const YesNoQuestion* question = FindQuestion(session.KeyText)) {
        AskYesNo(session, *question);
        continue;
      }
      chosen = FindSubScreen(session.KeyText);
    }
    if (chosen->screen(session) == SubScreenEnd::kEndPrintedOutputMenu) return;
  }
}

}  // namespace km
