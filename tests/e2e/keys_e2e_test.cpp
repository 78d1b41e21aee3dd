// Keys as the common terminals send them, decoded by kmconfig under each
// terminal's TERM: at the main menu every key but a menu letter, F1, Esc and
// F10 beeps exactly once; F1 and Esc only redraw; F10 saves and starts KM.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/kmconfig_run.h"
#include "e2e/pty_terminal.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;

// A key to press: a named key (sent in the terminal's style) or raw bytes.
struct Press {
  std::string name;
  std::optional<Key> key;
  std::string bytes;
};

struct Terminal {
  const char* term;
  KeyStyle keys;
  // Forms other terminals send under the same TERM, all refused at the menu.
  std::vector<Press> also_refused = {};
};

// Names the case in test output by its TERM.
void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.term; }

// Terminals that claim to be xterm send Home/End the tmux way, Ctrl-arrows
// and Home/End the rxvt way, F2-F4 the PuTTY way.
const std::vector<Press> kOtherXtermForms = {
    {"tmux Home", std::nullopt, "\033[1~"},      {"tmux End", std::nullopt, "\033[4~"},
    {"rxvt Ctrl-Left", std::nullopt, "\033Od"},  {"rxvt Ctrl-Right", std::nullopt, "\033Oc"},
    {"rxvt Home", std::nullopt, "\033[7~"},      {"rxvt End", std::nullopt, "\033[8~"},
    {"PuTTY F2", std::nullopt, "\033[12~"},      {"PuTTY F4", std::nullopt, "\033[14~"},
};

std::vector<Press> RefusedKeys() {
  std::vector<Press> keys = {
      {"Up", Key::kUp, ""},          {"Down", Key::kDown, ""},
      {"Left", Key::kLeft, ""},      {"Right", Key::kRight, ""},
      {"Home", Key::kHome, ""},      {"End", Key::kEnd, ""},
      {"PgUp", Key::kPageUp, ""},    {"PgDn", Key::kPageDown, ""},
      {"Ins", Key::kInsert, ""},     {"Del", Key::kDelete, ""},
      {"F2", Key::kF2, ""},          {"F3", Key::kF3, ""},
      {"F4", Key::kF4, ""},          {"F5", Key::kF5, ""},
      {"F6", Key::kF6, ""},          {"F7", Key::kF7, ""},
      {"F8", Key::kF8, ""},          {"F9", Key::kF9, ""},
      {"Ctrl-Left", Key::kCtrlLeft, ""}, {"Ctrl-Right", Key::kCtrlRight, ""},
      {"Ctrl-End", Key::kCtrlEnd, ""},   {"Enter", Key::kEnter, ""},
      {"Backspace", Key::kBackspace, ""}, {"Tab", Key::kTab, ""},
      {"Ctrl-Backspace", std::nullopt, "\b"},
      {"digit", std::nullopt, "7"},  {"other letter", std::nullopt, "z"},
      {"blank", std::nullopt, " "},
      // Raw mode: these are keys, not signals or flow control.
      {"Ctrl-C", std::nullopt, Ctrl('c')}, {"Ctrl-Z", std::nullopt, Ctrl('z')},
      {"Ctrl-S", std::nullopt, Ctrl('s')}, {"Ctrl-Q", std::nullopt, Ctrl('q')},
      {"Ctrl-\\", std::nullopt, "\x1c"},
  };
  return keys;
}

class KeysUnderTerm : public ::testing::TestWithParam<Terminal> {};

TEST_P(KeysUnderTerm, MenuRefusesEachOtherKeyOnceAndF10HandsOver) {
  PtyTerminal terminal;
  RunOptions options;
  options.term = GetParam().term;
  options.keys = GetParam().keys;
  ASSERT_TRUE(StartKmconfig(terminal, options));

  int bells = 0;
  auto press = [&](const Press& p) {
    if (p.key) {
      terminal.Press(*p.key);
    } else {
      terminal.SendKeys(p.bytes);
    }
  };
  auto expect_one_more_bell = [&](const std::string& after) {
    ++bells;
    EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Bells() >= bells; },
                                 "a beep for " + after, 3000ms));
  };

  // F1 and Esc make no sound: the refused key behind each is the only beep.
  terminal.Press(Key::kF1);
  terminal.SendKeys("z");
  expect_one_more_bell("F1 then z");
  terminal.Press(Key::kEscape);
  terminal.Pause(150ms);
  terminal.SendKeys("z");
  expect_one_more_bell("Esc then z");
  std::vector<Press> refused = RefusedKeys();
  refused.insert(refused.end(), GetParam().also_refused.begin(), GetParam().also_refused.end());
  for (const Press& p : refused) {
    press(p);
    expect_one_more_bell(p.name);
  }
  EXPECT_EQ(terminal.TextAt(kPromptRow, kPromptCol, 40), std::string(kMenuPrompt) + " ")
      << "something was echoed\n" << terminal.ScreenDump();

  terminal.Press(Key::kF10);
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value()) << terminal.ScreenDump();
  EXPECT_EQ(status->code, 0) << Describe(*status);
  EXPECT_EQ(terminal.Bells(), bells) << "a key beeped more than once";
  EXPECT_EQ(terminal.StandInValue("started"), "yes") << terminal.ScreenDump();
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_EQ(terminal.TextAt(9, 19, 43), kSavingNotice);
}

INSTANTIATE_TEST_SUITE_P(CommonTerminals, KeysUnderTerm,
                         ::testing::Values(Terminal{"xterm-256color", KeyStyle::kXterm, kOtherXtermForms},
                                           Terminal{"screen-256color", KeyStyle::kMultiplexer},
                                           Terminal{"tmux-256color", KeyStyle::kMultiplexer},
                                           Terminal{"linux", KeyStyle::kLinuxConsole}),
                         [](const auto& info) {
                           std::string name = info.param.term;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace km::e2e
