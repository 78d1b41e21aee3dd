/*
 * Cuts a text to a length, or cuts and pads it; a negative length counts as 0 and gives an empty
 * text.
 */
#include "screens/slot_text.h"

namespace km {

std::string CutTo(std::string_view text, int length) {
  return std::string(text.substr(0, static_cast<size_t>(length < 0 ? 0 : length)));
}

std::string PaddedTo(std::string_view text, int length) {
  std::string padded = CutTo(text, length);
  padded.resize(static_cast<size_t>(length < 0 ? 0 : length), ' ');
  return padded;
}

}  // namespace km
