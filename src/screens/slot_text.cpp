#include "screens/slot_text.h"

namespace km {

std::string RightTrimmed(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::string();
  return RightTrimmed(text.substr(begin));
}

std::string CutTo(std::string_view text, int length) {
  return std::string(text.substr(0, static_cast<size_t>(length < 0 ? 0 : length)));
}

std::string PaddedTo(std::string_view text, int length) {
  std::string padded = CutTo(text, length);
  padded.resize(static_cast<size_t>(length < 0 ? 0 : length), ' ');
  return padded;
}

std::string Capitalised(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

}  // namespace km
