/*
 * Checks key decoding against tables of expected BIOS pairs, for key names, typed characters and
 * fallback escape sequences. Pairs are compared as text through one helper, so a failure prints
 * both sides readably. A fallback sequence is resolved in two steps, first to a key name and then
 * to a pair, so those tests also depend on name decoding. The tests share no state and can run in
 * any order.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace km {
namespace {

std::string Show(std::optional<Key> key) {
  // This text can never equal a formatted pair, so a missing key differs even from 00,00.
  if (!key) return "no key";
  char text[16];
  std::snprintf(text, sizeof text, "%02X,%02X", key->character, key->scan);
  return text;
}

TEST(KeyDecoder, NamedKeysGiveTheirBiosPairs) {
  struct Case {
    std::string_view name;
    Key expected;
  };
  // Function keys do not follow one formula: 1 to 10 run from 3Bh to 44h, 11 jumps to 85h, and 13
  // to 22 run from 54h to 5Dh.
  const Case cases[] = {
      {"KEY_F(1)", {0, 0x3B}},     {"KEY_F(2)", {0, 0x3C}},
      {"KEY_F(10)", {0, 0x44}},    {"KEY_F(11)", {0, 0x85}},
      {"KEY_F(12)", {0, 0x86}},    {"KEY_F(13)", {0, 0x54}},
      {"KEY_F(22)", {0, 0x5D}},    {"KEY_F(25)", {0, 0x5E}},
      {"KEY_F(49)", {0, 0x68}},    {"KEY_UP", {0, 0x48}},
      {"KEY_DOWN", {0, 0x50}},     {"KEY_LEFT", {0, 0x4B}},
      {"KEY_RIGHT", {0, 0x4D}},    {"KEY_HOME", {0, 0x47}},
      {"KEY_END", {0, 0x4F}},      {"KEY_PPAGE", {0, 0x49}},
      {"KEY_NPAGE", {0, 0x51}},    {"KEY_IC", {0, 0x52}},
      {"KEY_DC", {0, 0x53}},       {"KEY_FIND", {0, 0x47}},
      {"KEY_SELECT", {0, 0x4F}},   {"KEY_BACKSPACE", {0x08, 0x0E}},
      {"KEY_ENTER", {0x0D, 0x1C}}, {"KEY_BTAB", {0, 0x0F}},
      {"KEY_SLEFT", {0, 0x4B}},    {"kLFT5", {0, 0x73}},
      {"kRIT5", {0, 0x74}},        {"kEND5", {0, 0x75}},
      {"kHOM5", {0, 0x77}},        {"kPRV5", {0, 0x84}},
      {"kNXT5", {0, 0x76}},        {"kUP5", {0, 0x8D}},
      {"kDN5", {0, 0x91}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(DecodeKeyName(c.name)), Show(c.expected)) << c.name;
  }
}

TEST(KeyDecoder, UnknownNamesAreNoKey) {
  // 40 lies between 25 and 49, which both have pairs, so a plain upper limit on the number is not
  // enough.
  for (std::string_view name :
       {"KEY_MOUSE", "KEY_F(0)", "KEY_F(40)", "KEY_F(61)", "KEY_F(x)", "KEY_F(1", "kLFT3", ""}) {
    EXPECT_EQ(Show(DecodeKeyName(name)), "no key") << name;
  }
}

TEST(KeyDecoder, TypedCharactersGiveTheirPairs) {
  struct Case {
    char32_t typed;
    std::optional<Key> expected;
  };
  // A Ctrl letter carries the scan code of its letter key, so 01h comes with 1Eh. LF changes to
  // 0Dh, but 7Fh keeps its own character and shares only the scan code 0Eh with 08h.
  const Case cases[] = {
      {U'a', Key{'a', 0}},       {U'Z', Key{'Z', 0}},     {U' ', Key{' ', 0}},
      {U'~', Key{'~', 0}},       {U'é', Key{0x82, 0}},    {U'╔', Key{0xC9, 0}},
      {U'\u00A0', Key{0xFF, 0}}, {0x0D, Key{0x0D, 0x1C}}, {0x0A, Key{0x0D, 0x1C}},
      {0x1B, Key{0x1B, 0x01}},   {0x09, Key{0x09, 0x0F}}, {0x08, Key{0x08, 0x0E}},
      {0x7F, Key{0x7F, 0x0E}},   {0x01, Key{0x01, 0x1E}}, {0x03, Key{0x03, 0x2E}},
      {0x11, Key{0x11, 0x10}},   {0x13, Key{0x13, 0x1F}}, {0x16, Key{0x16, 0x2F}},
      {0x19, Key{0x19, 0x15}},   {0x1A, Key{0x1A, 0x2C}}, {0x1C, Key{0x1C, 0x2B}},
      {0x00, std::nullopt},      {U'€', std::nullopt},    {U'☺', std::nullopt},
      {U'♪', std::nullopt},      {U'⌂', std::nullopt},    {0x9B, std::nullopt},
  };
  for (const Case& c : cases) {
    // The cast makes the code point print as a number, here in hex.
    EXPECT_EQ(Show(DecodeCharacter(c.typed)), Show(c.expected))
        << "U+" << std::hex << static_cast<unsigned>(c.typed);
  }
}

TEST(KeyDecoder, FallbackSequencesAreDistinctAndNameKnownKeys) {
  std::set<std::string_view> seen;
  for (const FallbackSequence& fallback : FallbackSequences()) {
    // The size is tested first, so an empty sequence fails without being indexed.
    EXPECT_TRUE(fallback.sequence.size() >= 3 && fallback.sequence[0] == '\x1b')
        << fallback.key_name;
    // The insert reports false for a sequence already seen.
    EXPECT_TRUE(seen.insert(fallback.sequence).second) << "twice: " << fallback.sequence.substr(1);
    EXPECT_TRUE(DecodeKeyName(fallback.key_name).has_value()) << fallback.key_name;
  }
}

TEST(KeyDecoder, FallbackSequencesCoverWhatCommonTerminalsSend) {
  struct Case {
    std::string_view sequence;
    Key expected;
  };
  const Case cases[] = {
      {"\x1b[1;5D", {0, 0x73}}, {"\x1b[1;5C", {0, 0x74}}, {"\x1b[1;5F", {0, 0x75}},  // tmux, xterm
      {"\x1b[1;5H", {0, 0x77}}, {"\x1b[1~", {0, 0x47}},   {"\x1b[4~", {0, 0x4F}},
      {"\x1b[7~", {0, 0x47}},   {"\x1b[8~", {0, 0x4F}},   {"\x1bOd", {0, 0x73}},    // rxvt
      {"\x1bOc", {0, 0x74}},    {"\x1b[11~", {0, 0x3B}},  {"\x1b[14~", {0, 0x3E}},  // PuTTY
      {"\x1b[[A", {0, 0x3B}},   {"\x1b[[E", {0, 0x3F}},                             // Linux console
      {"\x1bOH", {0, 0x47}},    {"\x1bOF", {0, 0x4F}},    {"\x1b[H", {0, 0x47}},
      {"\x1b[F", {0, 0x4F}},    {"\x1b[2~", {0, 0x52}},   {"\x1b[3~", {0, 0x53}},
      {"\x1b[5~", {0, 0x49}},   {"\x1b[6~", {0, 0x51}},   {"\x1bOP", {0, 0x3B}},
      {"\x1bOS", {0, 0x3E}},    {"\x1b[21~", {0, 0x44}},
  };
  for (const Case& c : cases) {
    // Stays empty when the table lacks the sequence, which then shows as "no key" and fails.
    std::optional<Key> decoded;
    for (const FallbackSequence& fallback : FallbackSequences()) {
      if (fallback.sequence == c.sequence) decoded = DecodeKeyName(fallback.key_name);
    }
    // The raw escape byte is cut off and spelled out, so that a failure message does not send the
    // terminal a control sequence.
    EXPECT_EQ(Show(decoded), Show(c.expected)) << "ESC" << c.sequence.substr(1);
  }
}

}  // namespace
}  // namespace km
