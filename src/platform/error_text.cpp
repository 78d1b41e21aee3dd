#include "platform/error_text.h"

#include <cctype>
#include <cstring>

namespace km {

std::string UpperCaseErrorText(int error_number) {
  std::string text = std::strerror(error_number);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace km
