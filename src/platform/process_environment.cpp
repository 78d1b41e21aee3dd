/*
 * Thin wrappers over isatty and setlocale; a locale that cannot be set changes nothing.
 */
#include "platform/process_environment.h"

#include <unistd.h>

#include <clocale>

namespace km {

bool StandardStreamsAreTerminals() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

void UseTheEnvironmentsLocale() { (void)std::setlocale(LC_ALL, ""); }

}  // namespace km
