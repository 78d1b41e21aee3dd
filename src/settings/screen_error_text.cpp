/*
 * Turns an errno value into screen text: the first matching wording of the caller, else strerror's
 * text in capitals.
 */
#include "settings/screen_error_text.h"

#include <cstring>

#include "text/upper_case.h"

namespace km {

std::string ScreenErrorText(int error_number, std::span<const ErrorWording> wordings) {
  for (const ErrorWording& wording : wordings) {
    if (wording.error_number == error_number) return std::string(wording.text);
  }
  return UpperCased(std::strerror(error_number));
}

}  // namespace km
