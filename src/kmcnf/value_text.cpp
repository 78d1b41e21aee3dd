#include "kmcnf/value_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/cp437.h"

namespace km {

namespace {

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The character that starts at `at`, moving `at` past it; nothing for bytes
// that are no UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + extra >= text.size()) return std::nullopt;  // cut short
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

std::string CodePoint(char32_t c) {
  char text[16];
  (void)std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

bool Cp437FromUtf8(std::string_view utf8, std::string& cp437, std::string& problem) {
  cp437.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> c = NextCharacter(utf8, at);
    if (!c) {
      problem = "not UTF-8";
      return false;
    }
    const std::optional<std::uint8_t> byte = UnicodeToCp437(*c);
    if (!byte) {
      std::string shown;
      AppendUtf8(*c, shown);
      problem = "'" + shown + "' (" + CodePoint(*c) + ") is not in code page 437";
      return false;
    }
    cp437.push_back(static_cast<char>(*byte));
  }
  return true;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string utf8;
  for (const char byte : cp437) AppendUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(byte)), utf8);
  return utf8;
}

}  // namespace km
