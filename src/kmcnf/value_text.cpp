/*
 * Checks and converts values character by character for storage, and shortens them for messages.
 * Both functions walk the text with NextUtf8Character, which moves `at` past the character it
 * returns.
 */
#include "kmcnf/value_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "text/cp437.h"
#include "text/utf8.h"

namespace km {

namespace {

std::string CodePoint(char32_t c) {
  char text[16];
  (void)std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::string& problem) {
  // On failure `cp437` keeps what was converted before the bad character, so only a true return
  // makes it usable.
  cp437.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> c = NextUtf8Character(utf8, at);
    if (!c) {
      problem = "not UTF-8";
      return false;
    }
    const std::optional<std::uint8_t> byte = UnicodeToCp437(*c);
    if (!byte) {
      std::string shown;
      AppendUtf8(shown, *c);
      problem = "'" + shown + "' (" + CodePoint(*c) + ") is not in code page 437";
      return false;
    }
    cp437.push_back(static_cast<char>(*byte));
  }
  return true;
}

std::string Excerpt(std::string_view text) {
  constexpr int kLongestQuote = 60;
  std::size_t at = 0;
  for (int characters = 0; characters < kLongestQuote && at < text.size(); ++characters) {
    if (!NextUtf8Character(text, at)) ++at;  // a byte of no UTF-8 counts as one
  }
  // Exactly 60 characters are quoted whole; 61 give the first 60 and the dots.
  if (at >= text.size()) return std::string(text);
  return std::string(text.substr(0, at)) + "...";
}

}  // namespace km
