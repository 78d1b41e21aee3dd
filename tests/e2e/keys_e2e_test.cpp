// Keys as the common terminals send them, decoded by kmconfig under each
// terminal's TERM: at the main menu every key but a menu letter, F1, Esc and
// F10 beeps exactly once; F1 and Esc only redraw; F10 saves and starts KM.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness/emulated_screen.h"
#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"
#include "e2e/harness/screen_steps.h"
#include "support/main_menu_pictures.h"
#include "support/screen_picture.h"

namespace km::e2e {
namespace {

using namespace std::chrono_literals;
using testing::kMenuText;
using testing::WithRows;

// A key to press: a key script, sent as the terminal of the case sends it,
// or the bytes of a form that no key script names.
struct Press {
  std::string name;
  std::string script;
  std::string bytes;
};

Press Script(const std::string& script) { return {script, script, ""}; }
Press Bytes(std::string name, std::string bytes) { return {std::move(name), "", std::move(bytes)}; }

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
// and Home/End the rxvt way, F2-F4 the PuTTY way: bytes, since a key script
// sends each key in the form of the run's own style.
const std::vector<Press> kOtherXtermForms = {
    Bytes("tmux Home", "\033[1~"),     Bytes("tmux End", "\033[4~"),
    Bytes("rxvt Ctrl-Left", "\033Od"), Bytes("rxvt Ctrl-Right", "\033Oc"),
    Bytes("rxvt Home", "\033[7~"),     Bytes("rxvt End", "\033[8~"),
    Bytes("PuTTY F2", "\033[12~"),     Bytes("PuTTY F4", "\033[14~"),
};

std::vector<Press> RefusedKeys() {
  std::vector<Press> keys = {
      Script("<up>"),
      Script("<down>"),
      Script("<left>"),
      Script("<right>"),
      Script("<home>"),
      Script("<end>"),
      Script("<pgup>"),
      Script("<pgdn>"),
      Script("<ins>"),
      Script("<del>"),
      Script("<f2>"),
      Script("<f3>"),
      Script("<f4>"),
      Script("<f5>"),
      Script("<f6>"),
      Script("<f7>"),
      Script("<f8>"),
      Script("<f9>"),
      Script("<c-left>"),
      Script("<c-right>"),
      Script("<c-end>"),
      Script("<ret>"),
      Script("<bs>"),
      Script("<tab>"),
      // Ctrl-Backspace sends BS (08h), which <bs> is not: a terminal's
      // Backspace key sends DEL.
      Bytes("Ctrl-Backspace", "\b"),
      Script("7"),
      Script("z"),
      Script(" "),
      // Raw mode: these are keys, not signals or flow control.
      Script("<c-c>"),
      Script("<c-z>"),
      Script("<c-s>"),
      Script("<c-q>"),
      Bytes("Ctrl-\\", "\x1c"),  // no key script names it
      Script("<c-j>"),
      // Alt with a key as ESC and the key in one write: one extended key,
      // refused. Alt-R must not reset and Alt-C must not open a screen.
      Script("<a-r>"),
      Script("<a-c>"),
      Bytes("Alt-Shift-D", "\033D"),  // a key script's Alt keys have no Shift
      Script("<a-1>"),
      // Forms of keys the program does not know, which no key script names:
      // Alt with a function key, then sequences with no key here. Each must
      // be one bell, nothing typed or run.
      Bytes("Alt-F1 as ESC and F1", "\033\033OP"),
      Bytes("Alt-F10 as ESC and F10", "\033\033[21~"),
      Bytes("Alt-F1 xterm", "\033[1;3P"),
      Bytes("Alt-F10 xterm", "\033[21;3~"),
      Bytes("Ctrl-Alt-Up", "\033[1;7A"),
      Bytes("Alt-Up as ESC and Up", "\033\033[A"),
      Bytes("Ctrl-Shift-Home rxvt", "\033[7@"),
      Bytes("F13", "\033[25;2~"),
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
    if (!p.script.empty()) {
      terminal.Type(p.script);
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
  terminal.Type("<f1>z");
  expect_one_more_bell("F1 then z");
  terminal.Type("<esc>z");  // a typist's pause between them
  expect_one_more_bell("Esc then z");
  std::vector<Press> refused = RefusedKeys();
  refused.insert(refused.end(), GetParam().also_refused.begin(), GetParam().also_refused.end());
  for (const Press& p : refused) {
    press(p);
    expect_one_more_bell(p.name);
  }
  EXPECT_TRUE(TextIs(terminal, kMenuText)) << "something was echoed";

  std::string file;
  ASSERT_TRUE(SaveAndReadFile(terminal, &file));
  EXPECT_EQ(terminal.Bells(), bells) << "a key beeped more than once";
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_TRUE(TextIs(terminal, WithRows(kMenuText, testing::kSavingNoticeTextRows)));
}

INSTANTIATE_TEST_SUITE_P(CommonTerminals, KeysUnderTerm, ::testing::ValuesIn(kTerminals), CaseName);

// In a text field Alt with a key ends the field like the editor's other
// extended keys and types nothing; a sequence with no key rings the bell
// once; Ctrl-End (in the terminal's own form) deletes to the end.
class FieldKeysUnderTerm : public ::testing::TestWithParam<Terminal> {};

TEST_P(FieldKeysUnderTerm, AltEndsTheFieldUnknownKeysRingAndCtrlEndDeletes) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal, UnderTerm(GetParam().term, GetParam().keys)));
  terminal.Type("T");
  // The cursor waits behind "PAID - CASH".
  ASSERT_TRUE(WaitForScreen(terminal, 3, 26, " CUSTOMIZE TERMS & CONDITIONS ", 8, 57));

  terminal.Type("<a-q>");  // on to selection 2, no "q" anywhere
  ASSERT_TRUE(WaitForCursor(terminal, 9, 58));
  terminal.SendKeys("\033[1;7A");  // Ctrl-Alt-Up, a key no key script names
  ASSERT_TRUE(WaitForBells(terminal, 1));
  terminal.Type("<c-j>");
  ASSERT_TRUE(WaitForBells(terminal, 2));
  terminal.SendKeys("\033\033[A");  // Alt-Up as rxvt sends it, likewise
  ASSERT_TRUE(WaitForBells(terminal, 3));
  EXPECT_TRUE(TextRowsAre(terminal, R"(
     8|        ║  Enter New Terms For Selection #1: PAID - CASH-------------- ║        |
     9|        ║  Enter New Terms For Selection #2: PAID - CHECK------------- ║        |
  )"));
  ASSERT_TRUE(WaitForCursor(terminal, 9, 58));

  terminal.Type("<home>");
  ASSERT_TRUE(WaitForCursor(terminal, 9, 46));
  terminal.Type(testing::Repeat("<right>", 6));
  ASSERT_TRUE(WaitForCursor(terminal, 9, 52));
  terminal.Type("<c-end>");
  ASSERT_TRUE(terminal.WaitForText(9, 46, "PAID ---"));

  // Insert mode shows, whether or not the terminal can change the shape.
  const size_t before_insert = terminal.Output().size();
  terminal.Type("<ins>");
  ASSERT_TRUE(terminal.WaitFor(
      [&] {
        return terminal.Output().find(GetParam().insert_cursor, before_insert) != std::string::npos;
      },
      "the insert cursor"));

  std::vector<std::string> lines;
  ASSERT_TRUE(LeaveSaveAndReadSettings(terminal, "<f1>", &lines));
  EXPECT_EQ(lines[18], "PAID - CASH");
  EXPECT_EQ(lines[19], "PAID -");
  EXPECT_EQ(terminal.Bells(), 3);
  // The terminal gets its own cursor style back, or was never sent one.
  const std::string& output = terminal.Output();
  const size_t last_style = output.rfind(" q");
  if (GetParam().sets_cursor_style) {
    ASSERT_NE(last_style, std::string::npos);
    EXPECT_EQ(output.substr(last_style - 3, 5), GetParam().given_back_style);
  } else {
    EXPECT_EQ(last_style, std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(CommonTerminals, FieldKeysUnderTerm, ::testing::ValuesIn(kTerminals),
                         CaseName);

}  // namespace
}  // namespace km::e2e
