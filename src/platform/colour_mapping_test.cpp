#include "platform/colour_mapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/terminfo_entry.h"

namespace km {
namespace {

std::unique_ptr<TerminfoEntry> Entry(const char* type) {
  std::string error;
  return TerminfoEntry::Load(type, -1, &error);
}

// What each kind of terminal is sent for a DOS attribute, from a pen it has
// not been told: all off first, then what the attribute needs.
TEST(ColourMapping, EachAttributeAsTheTerminalsColoursShowIt) {
  struct Case {
    const char* type;
    std::uint8_t attribute;
    const char* bytes;
  };
  const Case cases[] = {
      // 16 colours and more: DOS 9-15 are the terminal's own bright colours,
      // and DOS blue (1) is ANSI's 4, DOS red (4) ANSI's 1.
      {"xterm-256color", 0x1F, "\x1b(B\x1b[m\x1b[97m\x1b[44m"},
      {"xterm-256color", 0x4E, "\x1b(B\x1b[m\x1b[93m\x1b[41m"},
      {"xterm-256color", 0x17, "\x1b(B\x1b[m\x1b[37m\x1b[44m"},
      {"xterm-256color", 0x8F, "\x1b(B\x1b[m\x1b[5m\x1b[97m\x1b[40m"},
      {"xterm-16color", 0x79, "\x1b(B\x1b[m\x1b[94m\x1b[47m"},
      // 8 colours: bright is the dark colour in bold.
      {"xterm", 0x1F, "\x1b(B\x1b[m\x1b[1m\x1b[37m\x1b[44m"},
      {"xterm", 0x07, "\x1b(B\x1b[m\x1b[37m\x1b[40m"},
      {"linux", 0x4F, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[41m"},
      // No colours: dark on light is reverse, bright is bold.
      {"vt100", 0x70, "\x1b[m\x0f\x1b[7m"},
      {"vt100", 0x0F, "\x1b[m\x0f\x1b[1m"},
      {"vt100", 0x07, "\x1b[m\x0f"},
  };
  for (const Case& c : cases) {
    const auto entry = Entry(c.type);
    ASSERT_NE(entry, nullptr) << c.type;
    const ColourMapping mapping(*entry);
    EXPECT_EQ(mapping.Change(std::nullopt, mapping.PenFor(c.attribute)), c.bytes)
        << c.type << " " << std::hex << int{c.attribute};
  }
}

// From one cell's look to the next only what differs goes out; an attribute
// switched off switches everything off first.
TEST(ColourMapping, OnlyWhatDiffersFromTheLastLook) {
  struct Case {
    const char* type;
    std::uint8_t from;
    std::uint8_t to;
    const char* bytes;
  };
  const Case cases[] = {
      {"xterm-256color", 0x1F, 0x1F, ""},
      {"xterm-256color", 0x1F, 0x1E, "\x1b[93m"},
      {"xterm-256color", 0x1F, 0x0F, "\x1b[40m"},
      {"xterm-256color", 0x0F, 0x8F, "\x1b[5m"},
      {"xterm-256color", 0x8F, 0x0F, "\x1b(B\x1b[m\x1b[97m\x1b[40m"},
      {"xterm", 0x17, 0x1F, "\x1b[1m"},
      {"xterm", 0x1F, 0x17, "\x1b(B\x1b[m\x1b[37m\x1b[44m"},
  };
  for (const Case& c : cases) {
    const auto entry = Entry(c.type);
    ASSERT_NE(entry, nullptr) << c.type;
    const ColourMapping mapping(*entry);
    EXPECT_EQ(mapping.Change(mapping.PenFor(c.from), mapping.PenFor(c.to)), c.bytes)
        << c.type << " " << std::hex << int{c.from} << " to " << int{c.to};
  }
}

TEST(ColourMapping, GivingTheTerminalBackResetsAttributesAndColours) {
  const auto colour = Entry("xterm-256color");
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(ColourMapping(*colour).Reset(), "\x1b(B\x1b[m\x1b[39;49m");
  const auto plain = Entry("vt100");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ColourMapping(*plain).Reset(), "\x1b[m\x0f") << "no colours to give back";
}

}  // namespace
}  // namespace km
