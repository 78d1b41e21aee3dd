/*
 * Capitals are made in a copy, byte by byte, keeping the length.
 */
#include "text/upper_case.h"

namespace km {

std::string UpperCased(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

}  // namespace km
