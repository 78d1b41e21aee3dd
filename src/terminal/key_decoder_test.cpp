/*
 * Checks the decoder's pure lookups with tables of inputs and expected pairs. Results pass through
 * Show, so a key and the lack of one compare as text and a failed case prints readable bytes. The
 * last test instead gathers the whole capability list into a map, to check it for repeated,
 * expected and left-out names.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace km {
namespace {

// Key{0x0D, 0x1C} becomes "0D,1C"; an empty optional becomes "no key", which no pair can print as.
std::string Show(std::optional<Key> key) {
  if (!key) return "no key";
  char text[16];
  (void)std::snprintf(text, sizeof text, "%02X,%02X", key->character, key->scan);
  return text;
}

TEST(KeyDecoder, TypedCharactersGiveTheirPairs) {
  struct Case {
    char32_t typed;
    std::optional<Key> expected;
  };
  // The input is a Unicode character and the expected byte a code page 437 one: U+00E9 gives 82h.
  // So U+009B, a control character, has no key although the code page does have a byte 9Bh.
  const Case cases[] = {
      {U'a', Key{'a', 0}},       {U'Z', Key{'Z', 0}},     {U' ', Key{' ', 0}},
      {U'~', Key{'~', 0}},       {U'é', Key{0x82, 0}},    {U'╔', Key{0xC9, 0}},
      {U'\u00A0', Key{0xFF, 0}}, {0x0D, Key{0x0D, 0x1C}}, {0x0A, Key{0x0A, 0x24}},  // Ctrl-J
      {0x1B, Key{0x1B, 0x01}},   {0x09, Key{0x09, 0x0F}}, {0x08, Key{0x08, 0x0E}},
      {0x7F, Key{0x7F, 0x0E}},   {0x01, Key{0x01, 0x1E}}, {0x03, Key{0x03, 0x2E}},
      {0x11, Key{0x11, 0x10}},   {0x13, Key{0x13, 0x1F}}, {0x16, Key{0x16, 0x2F}},
      {0x19, Key{0x19, 0x15}},   {0x1A, Key{0x1A, 0x2C}}, {0x1C, Key{0x1C, 0x2B}},
      {0x00, std::nullopt},      {U'€', std::nullopt},    {U'☺', std::nullopt},
      {U'♪', std::nullopt},      {U'⌂', std::nullopt},    {0x9B, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(DecodeCharacter(c.typed)), Show(c.expected))
        << "U+" << std::hex << static_cast<unsigned>(c.typed);
  }
}

TEST(KeyDecoder, AltWithAKeyGivesThePcKeyboardsAltCode) {
  struct Case {
    unsigned char key;
    std::optional<Key> expected;
  };
  // Shift makes no difference to the scan code: 'r' and 'R' share 13h, and '!' gives the 78h of
  // '1', as '+' gives the 83h of '='.
  const Case cases[] = {
      {'r', ExtendedKey(0x13)},  {'R', ExtendedKey(0x13)},  {'q', ExtendedKey(0x10)},
      {'c', ExtendedKey(0x2E)},  {'z', ExtendedKey(0x2C)},  {'1', ExtendedKey(0x78)},
      {'!', ExtendedKey(0x78)},  {'9', ExtendedKey(0x80)},  {'0', ExtendedKey(0x81)},
      {'-', ExtendedKey(0x82)},  {'=', ExtendedKey(0x83)},  {'+', ExtendedKey(0x83)},
      {'[', ExtendedKey(0x1A)},  {'/', ExtendedKey(0x35)},  {0x7F, ExtendedKey(0x0E)},
      {0x0D, ExtendedKey(0x1C)}, {0x09, ExtendedKey(0xA5)}, {' ', std::nullopt},
      {0x01, std::nullopt},      {0x00, std::nullopt},      {0xE9, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(AltKey(c.key)), Show(c.expected)) << "Alt with " << std::hex << int{c.key};
  }
}

TEST(KeyDecoder, ModifiersGiveTheEnhancedKeyboardsPairsOrNone) {
  struct Case {
    NamedKey key;
    int modifier;
    std::optional<Key> expected;
  };
  // The F1 to F10 codes run on within a modifier: Alt-F1 is 68h, so Alt-F10 is 68h + 9 = 71h. F12
  // lies outside these runs at 86h. The bare 6 is 1 + Shift 1 + Ctrl 4, and 7 is 1 + Alt 2 + Ctrl
  // 4.
  const Case cases[] = {
      {NamedKey::kLeft, kNoModifier, ExtendedKey(0x4B)},
      {NamedKey::kLeft, kShiftModifier, ExtendedKey(0x4B)},
      {NamedKey::kLeft, kCtrlModifier, ExtendedKey(0x73)},
      {NamedKey::kEnd, kCtrlModifier, ExtendedKey(0x75)},
      {NamedKey::kUp, kCtrlModifier, ExtendedKey(0x8D)},
      {NamedKey::kF1, kShiftModifier, ExtendedKey(0x54)},
      {NamedKey::kF1, kCtrlModifier, ExtendedKey(0x5E)},
      {NamedKey::kF1, kAltModifier, ExtendedKey(0x68)},
      {NamedKey::kF10, kAltModifier, ExtendedKey(0x71)},
      {NamedKey::kF12, kNoModifier, ExtendedKey(0x86)},
      {NamedKey::kUp, kAltModifier, std::nullopt},
      {NamedKey::kLeft, 6, std::nullopt},  // Ctrl-Shift
      {NamedKey::kUp, 7, std::nullopt},    // Ctrl-Alt
      {NamedKey::kIns, kCtrlModifier, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ModifiedKey(c.key, c.modifier)), Show(c.expected))
        << static_cast<int>(c.key) << " with " << c.modifier;
  }
}

TEST(KeyDecoder, TerminfoNamesTheirKeysOnce) {
  std::map<std::string_view, std::string> keys;
  for (const KeyCapability& capability : KeyCapabilities()) {
    // emplace leaves an existing entry alone and returns false in second, so a repeated name fails
    // here and the first key stays for the checks below.
    EXPECT_TRUE(keys.emplace(capability.name, Show(capability.key)).second)
        << "twice: " << capability.name;
  }
  // Samples the start of each modifier's block of twelve: kf13 is Shift-F1, kf25 Ctrl-F1 and kf49
  // Alt-F1. Different names may share a pair, as khome and kfnd do.
  const std::map<std::string_view, std::string> expected = {
      {"kf1", "00,3B"},   {"kf10", "00,44"},  {"kf12", "00,86"},  {"kf13", "00,54"},
      {"kf25", "00,5E"},  {"kf49", "00,68"},  {"kcuu1", "00,48"}, {"khome", "00,47"},
      {"kfnd", "00,47"},  {"kslt", "00,4F"},  {"ka1", "00,47"},   {"kc3", "00,51"},
      {"kEND5", "00,75"}, {"kLFT5", "00,73"}, {"kri", "00,48"},   {"kcbt", "00,0F"},
  };
  // A name missing from the list is inserted by keys[name] as an empty string, so it fails as a
  // mismatch.
  for (const auto& [name, key] : expected) EXPECT_EQ(keys[name], key) << name;
  // Names whose key differs between terminals are left to the sequences.
  for (std::string_view name : {"kel", "ked", "kf37", "kb2", "kmous"}) {
    EXPECT_EQ(keys.count(name), 0u) << name;
  }
}

}  // namespace
}  // namespace km
