// Keys as the common terminals send them, decoded by kmconfig under each
// terminal's TERM: at the main menu every key but a menu letter, F1, Esc and
// F10 beeps exactly once; F1 and Esc only redraw; F10 saves and starts KM.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/kmconfig_run.h"
#include "e2e/pty_terminal.h"
#include "e2e/screen_steps.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;
constexpr size_t npos = std::string::npos;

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
  // What shows insert mode: the block cursor where the terminal sets the
  // cursor's style, else its very visible cursor.
  const char* insert_cursor = "\033[1 q";
  bool sets_cursor_style = true;
  // What gives the terminal its own style back when it does not report it:
  // its default, or the steady block rxvt-unicode starts with (it takes 0
  // for a blinking one).
  const char* given_back_style = "\033[0 q";
};

// Names the case in test output by its TERM.
void PrintTo(const Terminal& terminal, std::ostream* out) { *out << terminal.term; }

// Terminals that claim to be xterm send Home/End the tmux way, Ctrl-arrows
// and Home/End the rxvt way, F2-F4 the PuTTY way.
const std::vector<Press> kOtherXtermForms = {
    {"tmux Home", std::nullopt, "\033[1~"},     {"tmux End", std::nullopt, "\033[4~"},
    {"rxvt Ctrl-Left", std::nullopt, "\033Od"}, {"rxvt Ctrl-Right", std::nullopt, "\033Oc"},
    {"rxvt Home", std::nullopt, "\033[7~"},     {"rxvt End", std::nullopt, "\033[8~"},
    {"PuTTY F2", std::nullopt, "\033[12~"},     {"PuTTY F4", std::nullopt, "\033[14~"},
};

std::vector<Press> RefusedKeys() {
  std::vector<Press> keys = {
      {"Up", Key::kUp, ""},
      {"Down", Key::kDown, ""},
      {"Left", Key::kLeft, ""},
      {"Right", Key::kRight, ""},
      {"Home", Key::kHome, ""},
      {"End", Key::kEnd, ""},
      {"PgUp", Key::kPageUp, ""},
      {"PgDn", Key::kPageDown, ""},
      {"Ins", Key::kInsert, ""},
      {"Del", Key::kDelete, ""},
      {"F2", Key::kF2, ""},
      {"F3", Key::kF3, ""},
      {"F4", Key::kF4, ""},
      {"F5", Key::kF5, ""},
      {"F6", Key::kF6, ""},
      {"F7", Key::kF7, ""},
      {"F8", Key::kF8, ""},
      {"F9", Key::kF9, ""},
      {"Ctrl-Left", Key::kCtrlLeft, ""},
      {"Ctrl-Right", Key::kCtrlRight, ""},
      {"Ctrl-End", Key::kCtrlEnd, ""},
      {"Enter", Key::kEnter, ""},
      {"Backspace", Key::kBackspace, ""},
      {"Tab", Key::kTab, ""},
      {"Ctrl-Backspace", std::nullopt, "\b"},
      {"digit", std::nullopt, "7"},
      {"other letter", std::nullopt, "z"},
      {"blank", std::nullopt, " "},
      // Raw mode: these are keys, not signals or flow control.
      {"Ctrl-C", std::nullopt, Ctrl('c')},
      {"Ctrl-Z", std::nullopt, Ctrl('z')},
      {"Ctrl-S", std::nullopt, Ctrl('s')},
      {"Ctrl-Q", std::nullopt, Ctrl('q')},
      {"Ctrl-\\", std::nullopt, "\x1c"},
      {"Ctrl-J", std::nullopt, "\n"},
      // Alt with a key as ESC and the key in one write: one extended key,
      // refused. Alt-R must not reset and Alt-C must not open a screen.
      {"Alt-R", std::nullopt, "\033r"},
      {"Alt-C", std::nullopt, "\033c"},
      {"Alt-Shift-D", std::nullopt, "\033D"},
      {"Alt-1", std::nullopt, "\0331"},
      {"Alt-F1 as ESC and F1", std::nullopt, "\033\033OP"},
      {"Alt-F10 as ESC and F10", std::nullopt, "\033\033[21~"},
      {"Alt-F1 xterm", std::nullopt, "\033[1;3P"},
      {"Alt-F10 xterm", std::nullopt, "\033[21;3~"},
      // Sequences with no key here: one bell, nothing typed or run.
      {"Ctrl-Alt-Up", std::nullopt, "\033[1;7A"},
      {"Alt-Up as ESC and Up", std::nullopt, "\033\033[A"},
      {"Ctrl-Shift-Home rxvt", std::nullopt, "\033[7@"},
      {"F13", std::nullopt, "\033[25;2~"},
  };
  return keys;
}

// The terminals tried, each with the keyboard it has.
const Terminal kTerminals[] = {
    {"xterm-256color", KeyStyle::kXterm, kOtherXtermForms},
    {"screen-256color", KeyStyle::kMultiplexer, {}, "\033[34l", false},
    {"tmux-256color", KeyStyle::kMultiplexer},
    {"rxvt-unicode-256color", KeyStyle::kRxvt, {}, "\033[1 q", true, "\033[2 q"},
    {"st-256color", KeyStyle::kXterm},
    {"xterm-kitty", KeyStyle::kXterm},
    {"linux", KeyStyle::kLinuxConsole, {}, "\033[?8c", false},
};

std::string CaseName(const ::testing::TestParamInfo<Terminal>& info) {
  std::string name = info.param.term;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

class KeysUnderTerm : public ::testing::TestWithParam<Terminal> {};

TEST_P(KeysUnderTerm, MenuRefusesEachOtherKeyOnceAndF10HandsOver) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(GetParam().term, GetParam().keys)));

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
    EXPECT_TRUE(
        terminal.WaitFor([&] { return terminal.Bells() >= bells; }, "a beep for " + after, 3000ms));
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
      << "something was echoed\n"
      << terminal.ScreenDump();

  std::string file;
  ASSERT_TRUE(SaveAndReadFile(terminal, &file));
  EXPECT_EQ(terminal.Bells(), bells) << "a key beeped more than once";
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_EQ(terminal.TextAt(9, 19, 43), kSavingNotice);
}

INSTANTIATE_TEST_SUITE_P(CommonTerminals, KeysUnderTerm, ::testing::ValuesIn(kTerminals), CaseName);

// In a text field Alt with a key ends the field like the editor's other
// extended keys and types nothing; a sequence with no key rings the bell
// once; Ctrl-End (in the terminal's own form) deletes to the end.
class FieldKeysUnderTerm : public ::testing::TestWithParam<Terminal> {};

TEST_P(FieldKeysUnderTerm, AltEndsTheFieldUnknownKeysRingAndCtrlEndDeletes) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(GetParam().term, GetParam().keys)));
  terminal.SendKeys("T");
  // The cursor waits behind "PAID - CASH".
  ASSERT_TRUE(WaitForScreen(terminal, 3, 26, " CUSTOMIZE TERMS & CONDITIONS ", 8, 57));

  terminal.SendKeys("\033q");  // Alt-Q: on to selection 2, no "q" anywhere
  ASSERT_TRUE(WaitForCursor(terminal, 9, 58));
  terminal.SendKeys("\033[1;7A");  // Ctrl-Alt-Up
  ASSERT_TRUE(WaitForBells(terminal, 1));
  terminal.SendKeys("\n");  // Ctrl-J
  ASSERT_TRUE(WaitForBells(terminal, 2));
  terminal.SendKeys("\033\033[A");  // Alt-Up as rxvt sends it
  ASSERT_TRUE(WaitForBells(terminal, 3));
  EXPECT_EQ(terminal.TextAt(8, 46, 25), "PAID - CASH--------------");
  EXPECT_EQ(terminal.TextAt(9, 46, 25), "PAID - CHECK-------------");
  ASSERT_TRUE(WaitForCursor(terminal, 9, 58));

  terminal.Press(Key::kHome);
  ASSERT_TRUE(WaitForCursor(terminal, 9, 46));
  for (int i = 0; i < 6; ++i) terminal.Press(Key::kRight);
  ASSERT_TRUE(WaitForCursor(terminal, 9, 52));
  terminal.Press(Key::kCtrlEnd);
  ASSERT_TRUE(terminal.WaitForText(9, 46, "PAID ---"));

  // Insert mode shows, whether or not the terminal can change the shape.
  const size_t before_insert = terminal.Output().size();
  terminal.Press(Key::kInsert);
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.Output().find(GetParam().insert_cursor, before_insert) != npos; },
      "the insert cursor"));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, Key::kF1, &lines));
  EXPECT_EQ(lines[18], "PAID - CASH");
  EXPECT_EQ(lines[19], "PAID -");
  EXPECT_EQ(terminal.Bells(), 3);
  // The terminal gets its own cursor style back, or was never sent one.
  const std::string& output = terminal.Output();
  const size_t last_style = output.rfind(" q");
  if (GetParam().sets_cursor_style) {
    ASSERT_NE(last_style, npos);
    EXPECT_EQ(output.substr(last_style - 3, 5), GetParam().given_back_style);
  } else {
    EXPECT_EQ(last_style, npos);
  }
}

INSTANTIATE_TEST_SUITE_P(CommonTerminals, FieldKeysUnderTerm, ::testing::ValuesIn(kTerminals),
                         CaseName);

}  // namespace
}  // namespace km::e2e
