#include "terminal/colour_mapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "terminal/terminfo_entry.h"

namespace km {
namespace {

std::unique_ptr<TerminfoEntry> Entry(const char* type) {
  std::string error;
  return TerminfoEntry::Load(type, -1, &error);
}

// The environment of a case: KM_COLOURS and COLORTERM, nullptr where unset.
struct Environment {
  const char* km_colours = nullptr;
  const char* colorterm = nullptr;
};
constexpr Environment kUnset{};
constexpr Environment kTheirOwn{"terminal", nullptr};
constexpr Environment kTrueColour{nullptr, "truecolor"};

// What each kind of terminal is sent for a DOS attribute, from a pen it has
// not been told: all off first, then what the attribute needs. The colours
// the terminal can show decide, then what the environment asks.
TEST(ColourMapping, EachAttributeAsTheTerminalAndTheEnvironmentHaveIt) {
  struct Case {
    const char* type;
    Environment environment;
    std::uint8_t attribute;
    const char* bytes;
  };
  const Case cases[] = {
      // By value where the terminal takes colours so: COLORTERM, Tc
      // (kitty), RGB (xterm-direct, whose own setaf would send black as the
      // palette's 30). Both colours in one SGR.
      {"xterm-256color", kTrueColour, 0x1F, "\x1b(B\x1b[m\x1b[38;2;255;255;255;48;2;0;0;170m"},
      {"xterm-256color",
       {nullptr, "24bit"},
       0x67,
       "\x1b(B\x1b[m\x1b[38;2;170;170;170;48;2;170;85;0m"},
      {"xterm-256color", kTrueColour, 0x8F, "\x1b(B\x1b[m\x1b[5m\x1b[38;2;255;255;255;48;2;0;0;0m"},
      {"xterm", kTrueColour, 0x1F, "\x1b(B\x1b[m\x1b[38;2;255;255;255;48;2;0;0;170m"},
      {"xterm-kitty", kUnset, 0x79, "\x1b(B\x1b[m\x1b[38;2;85;85;255;48;2;170;170;170m"},
      {"xterm-direct", kUnset, 0x0E, "\x1b(B\x1b[m\x1b[38;2;255;255;85;48;2;0;0;0m"},
      // 256 colours: the nearest of the cube and the grey ramp, never 0-15.
      {"xterm-256color", kUnset, 0x1F, "\x1b(B\x1b[m\x1b[38;5;231m\x1b[48;5;19m"},
      {"xterm-256color", kUnset, 0x67, "\x1b(B\x1b[m\x1b[38;5;248m\x1b[48;5;130m"},
      {"xterm-256color", kUnset, 0x08, "\x1b(B\x1b[m\x1b[38;5;240m\x1b[48;5;16m"},
      {"xterm-256color", {"pc", nullptr}, 0x1F, "\x1b(B\x1b[m\x1b[38;5;231m\x1b[48;5;19m"},
      {"xterm-256color", {nullptr, "yes"}, 0x1F, "\x1b(B\x1b[m\x1b[38;5;231m\x1b[48;5;19m"},
      // COLORTERM comes from the terminal outside a multiplexer.
      {"screen-256color", kTrueColour, 0x4E, "\x1b[m\x0f\x1b[38;5;227m\x1b[48;5;124m"},
      {"tmux-256color", kTrueColour, 0x4E, "\x1b[m\x0f\x1b[38;5;227m\x1b[48;5;124m"},
      // The terminal's own colours: where it has no more, or where asked.
      // DOS 9-15 are its bright colours, and DOS blue (1) is ANSI's 4, DOS
      // red (4) ANSI's 1.
      {"xterm-256color", kTheirOwn, 0x1F, "\x1b(B\x1b[m\x1b[97m\x1b[44m"},
      {"xterm-256color", kTheirOwn, 0x4E, "\x1b(B\x1b[m\x1b[93m\x1b[41m"},
      {"xterm-256color", kTheirOwn, 0x17, "\x1b(B\x1b[m\x1b[37m\x1b[44m"},
      {"xterm-256color", kTheirOwn, 0x8F, "\x1b(B\x1b[m\x1b[5m\x1b[97m\x1b[40m"},
      {"xterm-256color", {"terminal", "truecolor"}, 0x1F, "\x1b(B\x1b[m\x1b[97m\x1b[44m"},
      {"xterm-16color", kUnset, 0x79, "\x1b(B\x1b[m\x1b[94m\x1b[47m"},
      // 8 colours: bright is the dark colour in bold. xterm-direct numbers
      // only 8 colours of the terminal's own.
      {"xterm", kUnset, 0x1F, "\x1b(B\x1b[m\x1b[1m\x1b[37m\x1b[44m"},
      {"xterm", kUnset, 0x07, "\x1b(B\x1b[m\x1b[37m\x1b[40m"},
      {"linux", kUnset, 0x4F, "\x1b[m\x0f\x1b[1m\x1b[37m\x1b[41m"},
      {"xterm-direct", kTheirOwn, 0x1F, "\x1b(B\x1b[m\x1b[1m\x1b[37m\x1b[44m"},
      // No colours: dark on light is reverse, bright is bold.
      {"vt100", kUnset, 0x70, "\x1b[m\x0f\x1b[7m"},
      {"vt100", kTrueColour, 0x0F, "\x1b[m\x0f\x1b[1m"},
      {"vt100", kUnset, 0x07, "\x1b[m\x0f"},
  };
  for (const Case& c : cases) {
    const auto entry = Entry(c.type);
    ASSERT_NE(entry, nullptr) << c.type;
    const ColourMapping mapping(
        *entry, ColourSettingsFrom(c.type, c.environment.km_colours, c.environment.colorterm));
    EXPECT_EQ(mapping.Change(std::nullopt, mapping.PenFor(c.attribute)), c.bytes)
        << c.type << " KM_COLOURS=" << (c.environment.km_colours ? c.environment.km_colours : "")
        << " COLORTERM=" << (c.environment.colorterm ? c.environment.colorterm : "") << " "
        << std::hex << int{c.attribute};
  }
}

// From one cell's look to the next only what differs goes out; an attribute
// switched off switches everything off first.
TEST(ColourMapping, OnlyWhatDiffersFromTheLastLook) {
  struct Case {
    const char* type;
    Environment environment;
    std::uint8_t from;
    std::uint8_t to;
    const char* bytes;
  };
  const Case cases[] = {
      {"xterm-256color", kTheirOwn, 0x1F, 0x1F, ""},
      {"xterm-256color", kTheirOwn, 0x1F, 0x1E, "\x1b[93m"},
      {"xterm-256color", kTheirOwn, 0x1F, 0x0F, "\x1b[40m"},
      {"xterm-256color", kTheirOwn, 0x0F, 0x8F, "\x1b[5m"},
      {"xterm-256color", kTheirOwn, 0x8F, 0x0F, "\x1b(B\x1b[m\x1b[97m\x1b[40m"},
      {"xterm", kUnset, 0x17, 0x1F, "\x1b[1m"},
      {"xterm", kUnset, 0x1F, 0x17, "\x1b(B\x1b[m\x1b[37m\x1b[44m"},
      {"xterm-256color", kUnset, 0x1F, 0x17, "\x1b[38;5;248m"},
      {"xterm-256color", kUnset, 0x1F, 0x0E, "\x1b[38;5;227m\x1b[48;5;16m"},
      {"xterm-256color", kTrueColour, 0x1F, 0x1F, ""},
      {"xterm-256color", kTrueColour, 0x1F, 0x1E, "\x1b[38;2;255;255;85m"},
      {"xterm-256color", kTrueColour, 0x1F, 0x0F, "\x1b[48;2;0;0;0m"},
      {"xterm-256color", kTrueColour, 0x1F, 0x0E, "\x1b[38;2;255;255;85;48;2;0;0;0m"},
  };
  for (const Case& c : cases) {
    const auto entry = Entry(c.type);
    ASSERT_NE(entry, nullptr) << c.type;
    const ColourMapping mapping(
        *entry, ColourSettingsFrom(c.type, c.environment.km_colours, c.environment.colorterm));
    EXPECT_EQ(mapping.Change(mapping.PenFor(c.from), mapping.PenFor(c.to)), c.bytes)
        << c.type << " " << std::hex << int{c.from} << " to " << int{c.to};
  }
}

TEST(ColourMapping, GivingTheTerminalBackResetsAttributesAndColours) {
  for (const Environment environment : {kUnset, kTrueColour, kTheirOwn}) {
    const auto colour = Entry("xterm-256color");
    ASSERT_NE(colour, nullptr);
    const ColourMapping mapping(
        *colour,
        ColourSettingsFrom("xterm-256color", environment.km_colours, environment.colorterm));
    EXPECT_EQ(mapping.Reset(), "\x1b(B\x1b[m\x1b[39;49m");
  }
  const auto plain = Entry("vt100");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ColourMapping(*plain, {}).Reset(), "\x1b[m\x0f") << "no colours to give back";
}

}  // namespace
}  // namespace km
