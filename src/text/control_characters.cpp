#include "text/control_characters.h"

#include <cstdio>
#include <optional>

#include "text/utf8.h"

namespace km {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void AppendEscaped(std::string& out, unsigned value) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "\\x%02X", value);
  out += text;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = NextUtf8Character(text, at);
    if (!c) {
      // A byte of no UTF-8 character: a C1 control for an eight-bit terminal
      // when it lies in 80h to 9Fh.
      const auto byte = static_cast<unsigned char>(text[at++]);
      if (IsControl(byte)) {
        AppendEscaped(out, byte);
      } else {
        out.push_back(static_cast<char>(byte));
      }
    } else if (IsControl(*c)) {
      AppendEscaped(out, static_cast<unsigned>(*c));
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace km
