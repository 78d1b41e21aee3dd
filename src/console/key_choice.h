#pragma once
// The single-key prompt: waits for a key of the valid set (or Esc, F1, F10),
// echoes it and leaves the result in session.KeyCode and session.KeyText.

#include <cstddef>
#include <string>
#include <string_view>

#include "console/key_code.h"
#include "console/session.h"

namespace km {

// KeyText values of the function keys.
inline const std::string kF1Text{'\0', static_cast<char>(scan::kF1)};
inline const std::string kF10Text{'\0', static_cast<char>(scan::kF10)};

// What Enter answers: itself where the valid set holds character 13, or
// "Y" at a yes/no question that takes Enter for yes.
enum class EnterKey { kAsListed, kMeansYes };

// `valid_keys` holds the accepted keys: upper-case letters as the prompt
// prints them, character 13 where Enter is taken as itself.
void GetChoice(ToolkitSession& session, std::string_view valid_keys,
               EnterKey enter = EnterKey::kAsListed);

// A menu whose lines are chosen by the first letter of their text (`text`
// names that member of a line): the valid set, the lines' letters in order.
template <typename Line, std::size_t N>
std::string FirstLetters(const Line (&lines)[N], const char* Line::*text) {
  std::string letters;
  for (const Line& line : lines) letters += (line.*text)[0];
  return letters;
}

// The line of such a menu that a choice's text chooses, or none.
template <typename Line, std::size_t N>
const Line* ChosenLine(const Line (&lines)[N], const char* Line::*text, std::string_view choice) {
  for (const Line& line : lines) {
    if (choice.size() == 1 && choice[0] == (line.*text)[0]) return &line;
  }
  return nullptr;
}

// Whether each line of such a menu has an upper-case letter of its own.
template <typename Line, std::size_t N>
constexpr bool FirstLettersDiffer(const Line (&lines)[N], const char* Line::*text) {
  for (std::size_t i = 0; i < N; ++i) {
    const char letter = (lines[i].*text)[0];
    if (letter < 'A' || letter > 'Z') return false;
    for (std::size_t j = 0; j < i; ++j) {
      if ((lines[j].*text)[0] == letter) return false;
    }
  }
  return true;
}

// Shows the screen, whatever keys are typed ahead, then waits for any key
// and discards it, echoing nothing: the wait behind every message.
void WaitForAnyKey(ToolkitSession& session);

}  // namespace km
