/*
 * Checks the script notation from both sides: a table of scripts with the pairs they must give,
 * and a table of bad scripts with a part of the message each must raise. Expected keys are plain
 * numbers, so a wrong constant in the parser or the key header shows up here. The last tests cover
 * a terminal fed with scripts and the repetition of a script.
 */
#include "support/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_terminal.h"

namespace km::testing {
namespace {

// The pairs as the BIOS reports them, written out here as numbers.
struct ScriptCase {
  const char* script;
  std::vector<Key> keys;
};

TEST(KeyScript, EveryNameGivesItsPair) {
  const ScriptCase cases[] = {
      {"", {}},
      {"aZ 9~", {{'a', 0}, {'Z', 0}, {' ', 0}, {'9', 0}, {'~', 0}}},
      {"<f1><f2><f9><f10>", {{0, 0x3B}, {0, 0x3C}, {0, 0x43}, {0, 0x44}}},
      {"<up><down><left><right>", {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}}},
      {"<home><end><pgup><pgdn>", {{0, 0x47}, {0, 0x4F}, {0, 0x49}, {0, 0x51}}},
      {"<ins><del>", {{0, 0x52}, {0, 0x53}}},
      {"<c-left><c-right><c-end>", {{0, 0x73}, {0, 0x74}, {0, 0x75}}},
      {"<ret><esc><bs><tab>", {{0x0D, 0x1C}, {0x1B, 0x01}, {0x08, 0x0E}, {0x09, 0x0F}}},
      {"<c-a><c-q><c-s><c-z>", {{0x01, 0x1E}, {0x11, 0x10}, {0x13, 0x1F}, {0x1A, 0x2C}}},
      {"<c-j>", {{0x0A, 0x24}}},
      {"<a-a><a-x><a-z>", {{0, 0x1E}, {0, 0x2D}, {0, 0x2C}}},
      {"<a-1><a-9><a-0>", {{0, 0x78}, {0, 0x80}, {0, 0x81}}},
      {"<lt>x>", {{'<', 0}, {'x', 0}, {'>', 0}}},
      {"<x82><xff><x7F><x00>", {{0x82, 0}, {0xFF, 0}, {0x7F, 0}, {0x00, 0}}},
      {"<s77><s54><s0f>", {{0, 0x77}, {0, 0x54}, {0, 0x0F}}},
      {"<home><c-end>1,5%<ret><f1>",
       {{0, 0x47}, {0, 0x75}, {'1', 0}, {',', 0}, {'5', 0}, {'%', 0}, {0x0D, 0x1C}, {0, 0x3B}}},
  };
  for (const ScriptCase& c : cases) {
    // The streamed script tells which row of the table failed.
    EXPECT_EQ(ParseKeyScript(c.script), c.keys) << c.script;
  }
}

// Each refusal names what is wrong.
TEST(KeyScript, RefusesWhatIsNotTheNotationLoudly) {
  // `told` is only a part of the message, so the offset and the quoted script can be worded
  // differently without breaking these rows.
  const struct {
    const char* script;
    const char* told;
  } cases[] = {
      {"ab<enter>", "unknown key <enter>"},
      {"<F1>", "unknown key <F1>"},
      {"<f11>", "unknown key <f11>"},
      {"<f0>", "unknown key <f0>"},
      {"<>", "unknown key <>"},
      {"<c-m>", "write <ret>"},
      {"<c-h>", "write <bs>"},
      {"<c-i>", "write <tab>"},
      {"<c-1>", "unknown key <c-1>"},
      {"<a-!>", "unknown key <a-!>"},
      {"<x8>", "unknown key <x8>"},
      {"<xzz>", "unknown key <xzz>"},
      {"<s123>", "unknown key <s123>"},
      {"x<home", "'<' without '>'"},
      {"a\rb", "byte 0Dh is not printable ASCII"},
      {"\x1b", "byte 1Bh is not printable ASCII"},
      {"caf\x82", "byte 82h is not printable ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseKeyScript(c.script);
      // Reached only when the parser did not throw; a different kind of exception is not caught
      // here and fails the test by itself.
      ADD_FAILURE() << "accepted";
    } catch (const KeyScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(c.told), std::string::npos) << error.what();
    }
  }
}

TEST(KeyScript, TheScriptedTerminalTakesScriptsAndRefusesBadOnes) {
  ScriptedTerminal terminal;
  terminal.Press("<f10>y");
  EXPECT_EQ(terminal.ReadKey(), FunctionKey(10));
  EXPECT_EQ(terminal.ReadKey(), (Key{'y', 0}));
  EXPECT_THROW(terminal.Press("<bogus>"), KeyScriptError);
  // The refused script must leave no key behind: both keys of the first were read, so the count is
  // zero.
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST(KeyScript, RepeatWritesAScriptOverAndOver) {
  EXPECT_EQ(Repeat("<ret>", 3), "<ret><ret><ret>");
  EXPECT_EQ(Repeat("x", 0), "");
}

}  // namespace
}  // namespace km::testing
