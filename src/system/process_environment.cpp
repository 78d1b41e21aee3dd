/*
 * Answers questions about the process's surroundings by asking the C library, and sets the
 * process's locale from them.
 */
#include "system/process_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace km {

bool StandardStreamsAreTerminals() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

void UseTheEnvironmentsLocale() { (void)std::setlocale(LC_ALL, ""); }

std::string SudoUser() {
  const char* const user = std::getenv("SUDO_USER");
  return user == nullptr ? "" : user;
}

std::string UserName(unsigned uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null `found` when no entry matches, so both are tested before the
  // name is read.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace km
