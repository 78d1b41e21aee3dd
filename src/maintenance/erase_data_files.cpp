#include "maintenance/erase_data_files.h"

#include <cstdint>
#include <string>

#include "console/colours.h"
#include "console/key_choice.h"
#include "console/screen_primitives.h"
#include "settings/file_routines.h"

namespace km {

namespace {

struct DataFile {
  char key;
  const char* name;
  const char* confirmation;
};

// The only files this function ever touches, in the current folder.
constexpr DataFile kDataFiles[] = {
    {'C', "CUSTOMER.DTA", "DELETE CUSTOMER.DTA - Are You Sure? (Y/N): "},
    {'I', "INVOICE.DTA", "DELETE INVOICE.DTA - Are You Sure? (Y/N): "},
};

// Blue screen with the title box, left in bright white on black.
void DrawTitle(Console& console) {
  console.SetColour(colour::kBrightWhite, colour::kBlue);
  console.Clear();
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  DrawFrame(console, 2, 26, 4, 57);
  PrintCentered(console, 3, " ERASE EXISTING DATA FILES ");
}

// A text centred on its row, in its colour on black.
struct PageLine {
  int row;
  int foreground;
  const char* text;
};

constexpr int kWhite = colour::kBrightWhite;
constexpr int kYellow = colour::kYellow;

constexpr PageLine kWarningPage[] = {
    {7, kWhite, "CAUTION: CARELESS USE OF THIS ROUTINE CAN DELETE IMPORTANT FILES"},
    {9, kYellow, "This routine is intended for use ONLY when you wish to clear out"},
    {10, kYellow, "ALL existing records in either the Customer or Invoice (or both)"},
    {11, kYellow, "files. You might use this routine to eliminate the 'Sample' data"},
    {12, kYellow, "files we included with KM,  or you might use this routine at the"},
    {13, kYellow, "end of a year (or any period of time) to delete the old records,"},
    {14, kYellow, "(after you have Backup Copies made). Once these routines are run"},
    {15, kYellow, "the selected file will be erased and then overwritten with a new"},
    {16, kYellow, "and Empty data file when 'KM' is run again.  USE WITH CAUTION!! "},
    {18, kWhite, "Continue Or Quit? (C/Q): "},
};

constexpr PageLine kChoicePage[] = {
    {8, kYellow, "CUSTOMER DATA FILE - 'CUSTOMER.DTA'"},
    {10, kYellow, "INVOICE DATA FILE -- 'INVOICE.DTA'"},
    {12, kYellow, "QUIT -- DON'T DELETE ANYTHING"},
    {14, kWhite, "Delete Which File? (C/I/Q): "},
};

// Draws the lines in order, so the cursor ends behind the last one, the
// page's question, where GetChoice echoes the key.
template <std::size_t N>
void PrintLines(Console& console, const PageLine (&lines)[N]) {
  for (const PageLine& line : lines) {
    console.SetColour(line.foreground, colour::kBlack);
    PrintCentered(console, line.row, line.text);
  }
}

// Returns true to go on to the choice page.
bool ShowWarning(Session& session) {
  DrawTitle(session.console);
  DrawFrame(session.console, 6, 4, 20, 78);
  PrintLines(session.console, kWarningPage);
  GetChoice(session, "CQ");
  // Esc, F1 and F10 lead on like C: only Q leaves here.
  return session.KeyText != "Q";
}

// The file picked on the choice page, or nullptr to leave.
const DataFile* ChooseFile(Session& session) {
  DrawTitle(session.console);
  DrawFrame(session.console, 6, 21, 16, 61);
  PrintLines(session.console, kChoicePage);
  GetChoice(session, "CIQ");
  // Esc, F1 and F10 name no file: they leave like Q.
  if (session.KeyCode != 0) return nullptr;
  for (const DataFile& file : kDataFiles) {
    if (session.KeyText == std::string(1, file.key)) return &file;
  }
  return nullptr;
}

// What the journal's record says of DeleteFile's DOS error code.
std::string DosErrorWords(std::int16_t code) {
  switch (code) {
    case 0: return "";
    case 2: return "FILE NOT FOUND";
    case 3: return "PATH NOT FOUND";
    case 5: return "ACCESS DENIED";
    default: return "DOS ERROR " + std::to_string(code);
  }
}

}  // namespace

void EraseDataFiles(Session& session) {
  Console& console = session.console;
  if (!ShowWarning(session)) return;
  const DataFile* file = ChooseFile(session);
  if (file == nullptr) return;

  PrintCentered(console, 20, " Once Erased - Gone Forever ");
  PrintCentered(console, 18, file->confirmation);
  GetChoice(session, "YN");
  if (session.KeyCode != 0 || session.KeyText != "Y") return;
  PrintCentered(console, 20, std::string(40, ' '));

  const std::string name = file->name;
  FileExists(session.files, name, session.KeyCode);
  if (session.KeyCode == 0) {
    Beep(console);
    PrintCentered(console, 20, " NO SUCH FILE - " + name + " ");
    WaitForAnyKey(session);
    return;
  }
  DeleteFile(session.files, name, session.KeyCode);
  session.record.DataFileErased(name, session.KeyCode == 0, DosErrorWords(session.KeyCode));
  if (session.KeyCode != 0) return;  // not deleted (read-only, say): the file stays, unreported
  PrintCentered(console, 20, " " + name + " HAS BEEN DELETED ");
  console.Bell();  // the ordinary bell, not Beep, though a terminal sounds the two alike
  WaitForAnyKey(session);
}

}  // namespace km
