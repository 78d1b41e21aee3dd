#pragma once
// What the kmconfig end-to-end cases start from: the built program on a pty
// in a fresh folder beside a stand-in KM, and the settings file's texts.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/harness/pty_terminal.h"

namespace km::e2e {

inline constexpr const char* kMenuPrompt = " Enter '1st LETTER' Of Your Selection: ";
inline constexpr int kPromptRow = 20;
inline constexpr int kPromptCol = 22;
inline constexpr const char* kMenuTitle = " C O N F I G U R E   K O V A   M A X I ";

// Debian's nobody:nogroup, standing for a shop's user where a case runs as
// root and the files are to belong to someone else.
inline constexpr uid_t kShopUser = 65534;
inline constexpr gid_t kShopGroup = 65534;

// The arguments of /usr/bin/setpriv that run `command` (program and its
// arguments) as the shop's user and group, without root's other groups.
std::vector<std::string> AsShopUser(const std::vector<std::string>& command);

// The run options for a terminal of type `term` sending its keys as `keys`.
RunOptions UnderTerm(const std::string& term, KeyStyle keys = KeyStyle::kXterm);

// Writes the stand-in KM, starts kmconfig and waits for the main menu.
::testing::AssertionResult StartKmconfig(PtyTerminal& terminal, const RunOptions& options = {});
// Waits until the main menu waits for its letter.
::testing::AssertionResult WaitForMainMenu(PtyTerminal& terminal);

// The settings file as a first start writes it: the signature and the
// factory defaults, the golden file tests/data/factory_defaults.cnf.
std::string FactoryDefaultFile();
// How many slots a settings file has: the golden file's lines but the
// signature.
int SlotCount();
// The factory-default file with some slots (1 to SlotCount()) replaced.
std::string SettingsFileWith(const std::map<int, std::string>& slots);
// The file's lines without their CR LF; false when a line lacks it.
bool SplitCrLfLines(const std::string& bytes, std::vector<std::string>* lines);

}  // namespace km::e2e
