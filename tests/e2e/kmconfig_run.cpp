#include "e2e/kmconfig_run.h"

#include <string_view>

namespace km::e2e {

namespace {

// Written out here rather than taken from the program, so that the file on
// disk is checked against the package's own list.
const std::vector<std::string>& FactoryDefaults() {
  // The order is the file's order, and entry i is slot i + 1: inserting or moving an entry shifts
  // the slot numbers that tests pass and read back.
  static const std::vector<std::string> defaults = {
      "Sale Cat #1",
      "Sale Cat #2",
      "Sale Cat #3",
      "Sale Cat #4",
      "Sale Cat #5",
      "Sale Cat #6",
      "Sale Cat #7",
      "Sale Cat #8",
      "Sale Cat #9",
      "Sale Cat 10",
      "LABOR CHRGS",
      "1",
      "9999",
      "-",
      "|",
      "|",
      "1",
      "PAID - CASH",
      "PAID - CHECK",
      "PAID - CREDIT CARD",
      "PREPAID ORDER",
      "COLLECT ON DELIVERY",
      "NET CASH - 10 DAYS",
      "NET CASH - 15 DAYS",
      "NET CASH - 30 DAYS",
      "DUE ON RECEIPT",
      "SPECIAL PRE-ARRANGEMENT",
      "YES",
      "0",
      "1",
      "Sales Rep.: " + std::string(20, '_') + std::string(12, ' ') +
          "Customer Rep.: " + std::string(20, '_'),
      "YOUR COMPANY'S NAME & ADDRESS GOES HERE",
      "To Insert Your Own Personal Data",
      "In These Six Lines Of Text,",
      "Use The 'RECONFIGURE' Selection",
      "On The Main Menu. Then, After The Next",
      "Menu Appears, Choose Menu Selection 'P'.",
      "WE APPRECIATE YOUR BUSINESS",
      "To Insert Your Own Personal Data",
      "In These Six Lines Of Text,",
      "Use The 'RECONFIGURE' Selection",
      "On The Main Menu. Then, After The Next",
      "Menu Appears, Choose Menu Selection 'P'.",
      ".05",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "YES",
      "NO",
      "SHIPPING",
      "NO",
      "NO",
  };
  return defaults;
}

}  // namespace

::testing::AssertionResult StartKmconfig(PtyTerminal& terminal, const RunOptions& options) {
  terminal.WriteStandInKm();
  const auto started = terminal.Run(KMCONFIG_BINARY, {}, options);
  if (!started) return started;
  return WaitForMainMenu(terminal);
}

// A frame arrives in pieces, top row first, and the cursor is put in its
// place last: the menu is all there once the foot of the screen is drawn and
// the cursor waits behind the prompt.
::testing::AssertionResult WaitForMainMenu(PtyTerminal& terminal) {
  return terminal.WaitFor(
      [&] {
        return terminal.TextAt(kPromptRow, kPromptCol, 39) == kMenuPrompt &&
               terminal.TextAt(25, 60, 20) == "F10 = Exit Configure" &&
               terminal.CursorRow() == kPromptRow && terminal.CursorCol() == kPromptCol + 39 &&
               terminal.CursorVisible();
      },
      "the main menu waiting for its letter");
}

std::string SettingsFileWith(const std::map<int, std::string>& slots) {
  std::string file = "KOVA-MAXI 2.8\r\n";
  const std::vector<std::string>& defaults = FactoryDefaults();
  if (defaults.size() != 59) ADD_FAILURE() << "the default list holds " << defaults.size();
  for (int slot = 1; slot <= static_cast<int>(defaults.size()); ++slot) {
    const auto replaced = slots.find(slot);
    file += (replaced != slots.end() ? replaced->second : defaults[slot - 1]) + "\r\n";
  }
  return file;
}

std::string FactoryDefaultFile() { return SettingsFileWith({}); }

// Every line must end in CR LF: "A\r\nB" returns false with "A" already in the list. Empty input
// returns true with no lines, and a final CR LF adds no empty line.
bool SplitCrLfLines(const std::string& bytes, std::vector<std::string>* lines) {
  lines->clear();
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return false;
    lines->emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 2);
  }
  return true;
}

}  // namespace km::e2e
