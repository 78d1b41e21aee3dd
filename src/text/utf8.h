#pragma once
// UTF-8, written and read without the locale's help: for texts that are
// UTF-8 whatever the locale says (kmcnf's values, JSON).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace km {

// Appends the UTF-8 bytes of `character` to `out`.
void AppendUtf8(std::string& out, char32_t character);

// The character that starts at `at` in `text`, moving `at` past it; nothing
// (and `at` unmoved) for bytes that are no UTF-8: a stray or cut-short
// sequence, an overlong form, a surrogate.
std::optional<char32_t> NextUtf8Character(std::string_view text, std::size_t& at);

}  // namespace km
