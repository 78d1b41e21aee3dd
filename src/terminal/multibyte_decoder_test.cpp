#include "terminal/multibyte_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace km {
namespace {

// Runs the decoder in a UTF-8 locale, as terminals send their keys.
class MultibyteDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    previous_ = now != nullptr ? now : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { (void)std::setlocale(LC_CTYPE, previous_.c_str()); }

 private:
  std::string previous_;
};

// What the decoder makes of bytes arriving together: "!" for a refusal,
// each character as U+XXXX, "…" when the bytes end inside a character.
std::string Decode(MultibyteDecoder& decoder, const std::string& bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    const MultibyteDecoder::Step step = decoder.Add(byte);
    if (step.refused) out += "!";
    if (step.character) {
      char text[16];
      (void)std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(step.value));
      out += text;
    }
  }
  if (decoder.Pending()) out += "…";
  return out;
}

TEST_F(MultibyteDecoderTest, RefusesEachBadRunOnceAndKeepsWhatFollows) {
  struct Case {
    std::string bytes;
    const char* decoded;
  };
  const Case cases[] = {
      {"a", "U+0061"},
      {"\xc3\xa9", "U+00E9"},
      {"\xe2\x82\xac", "U+20AC"},
      {"\xff", "!"},
      {std::string("\xff") + "ab", "!U+0061U+0062"},
      {"\x80", "!"},
      {"\x80\x80\x80", "!"},
      {std::string("\xc3") + "a", "!U+0061"},
      {"\xc3\xc3\xa9", "!U+00E9"},
      {"\xed\xa0\x80", "!"},
      {std::string("\xed\xa0\x80") + "x", "!U+0078"},
      {"\xc0\xaf", "!"},
      {"\xc3", "…"},
      {"\xe2\x82", "…"},
      {"\xc3\x1b", "!U+001B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decoded);
    MultibyteDecoder decoder;
    EXPECT_EQ(Decode(decoder, c.bytes), c.decoded);
  }
}

TEST_F(MultibyteDecoderTest, IdleGivesUpABegunCharacterAndEndsARefusal) {
  MultibyteDecoder decoder;
  EXPECT_EQ(Decode(decoder, "\xc3"), "…");
  EXPECT_TRUE(decoder.Idle());
  EXPECT_FALSE(decoder.Pending());
  EXPECT_FALSE(decoder.Idle());
  EXPECT_EQ(Decode(decoder, "a"), "U+0061");

  // Bad bytes typed as two keys are two refusals.
  EXPECT_EQ(Decode(decoder, "\x80"), "!");
  EXPECT_EQ(Decode(decoder, "\x80"), "");
  decoder.Idle();
  EXPECT_EQ(Decode(decoder, "\x80"), "!");
}

}  // namespace
}  // namespace km
