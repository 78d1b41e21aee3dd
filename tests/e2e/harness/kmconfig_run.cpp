#include "e2e/harness/kmconfig_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "support/test_data.h"

namespace km::e2e {

RunOptions UnderTerm(const std::string& term, KeyStyle keys) {
  RunOptions options;
  options.term = term;
  options.keys = keys;
  return options;
}

std::vector<std::string> AsShopUser(const std::vector<std::string>& command) {
  std::vector<std::string> args = {"--reuid=" + std::to_string(kShopUser),
                                   "--regid=" + std::to_string(kShopGroup), "--clear-groups"};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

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

// The golden file is the package's own list, written out rather than taken
// from the program, so that the file on disk is checked against it.
std::string FactoryDefaultFile() { return km::testing::TestDataFile("factory_defaults.cnf"); }

namespace {

// The golden file's lines, the signature first; none when it is no settings
// file.
std::vector<std::string> GoldenLines() {
  std::vector<std::string> lines;
  if (!SplitCrLfLines(FactoryDefaultFile(), &lines) || lines.size() < 2) {
    ADD_FAILURE() << "the golden settings file is not its signature and CR LF lines of values";
    lines.clear();
  }
  return lines;
}

}  // namespace

int SlotCount() {
  const std::vector<std::string> lines = GoldenLines();
  return lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
}

std::string SettingsFileWith(const std::map<int, std::string>& slots) {
  std::vector<std::string> lines = GoldenLines();
  if (lines.empty()) return "";
  // lines[0] is the signature, lines[n] slot n.
  const int last_slot = static_cast<int>(lines.size()) - 1;
  for (const auto& [slot, text] : slots) {
    if (slot < 1 || slot > last_slot) ADD_FAILURE() << "no slot " << slot;
    if (slot >= 1 && slot <= last_slot) lines[slot] = text;
  }
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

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
