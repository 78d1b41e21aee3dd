/*
 * Both functions start from strerror's text; only ErrorText lets a caller's wording replace it,
 * and returns that wording with its case unchanged.
 */
#include "platform/error_text.h"

#include <cstring>

#include "platform/upper_case.h"

namespace km {

std::string ErrorText(int error_number, std::span<const ErrorWording> wordings) {
  for (const ErrorWording& wording : wordings) {
    if (wording.error_number == error_number) return std::string(wording.text);
  }
  return UpperCased(std::strerror(error_number));
}

std::string ErrorWords(int error_number) {
  std::string words = std::strerror(error_number);
  // Lowers just a leading ASCII capital: "Input/output error" becomes "input/output error"; later
  // capitals stay.
  if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z')
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
}

}  // namespace km
