#pragma once
// Key scripts: the keys of a test written as one line of text, for the
// scripted terminal and the key-case tables of the screen tests.
//
//   "<home><c-end>1,5%<ret><f1>"
//
// Printable ASCII characters (20h to 7Eh) type themselves, '<' excepted.
// Every other key is named between '<' and '>', in lower case:
//
//   <f1> .. <f10>                  function keys
//   <up> <down> <left> <right>     cursor keys
//   <home> <end> <pgup> <pgdn>
//   <ins> <del>
//   <c-left> <c-right> <c-end>     Ctrl with a cursor key
//   <ret> <esc> <bs> <tab>         Enter, Esc, Backspace, Tab
//   <c-a> .. <c-z>                 Ctrl with a letter: the control character
//                                  (<c-h>, <c-i> and <c-m> are <bs>, <tab>
//                                  and <ret>, and must be written so)
//   <a-a> .. <a-z>, <a-0> .. <a-9> Alt with a letter or digit: the extended key
//   <lt>                           the character '<' itself
//   <xNN>                          the code page 437 character byte NN (two hex
//                                  digits), as typed: <x82> is e acute
//   <sNN>                          the extended key with scan code NN
//
// Each key is the pair (character code, scan code) that the keyboard layer
// hands the program: typed characters with scan code 0, Ctrl-letters with
// the scan code of their letter key, as the terminal decoder gives them.
// Anything else (an unknown name, an upper-case name, an unclosed '<', a
// control or non-ASCII byte in the text) is refused with KeyScriptError.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key.h"

namespace km::testing {

// A script that is not written in the notation above; the message names the
// offending part and where it stands.
struct KeyScriptError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The keys of a script, in order. Throws KeyScriptError.
std::vector<Key> ParseKeyScript(std::string_view script);

// `script` written `times` times, for long runs of one key: Repeat("<ret>", 12).
std::string Repeat(std::string_view script, int times);

}  // namespace km::testing
