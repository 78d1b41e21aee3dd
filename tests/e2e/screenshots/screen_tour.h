#pragma once
// Every screen an operator meets, reached as an operator reaches it: the
// real kmconfig on a pseudo-terminal, read back through libvterm
// (e2e/harness), and drawn as a picture (screen_svg.h). scripts/screenshots
// writes the pictures to docs/screens; a test takes them again and compares.
//
// Each picture starts kmconfig afresh in a folder of its own, on the factory
// settings, under TERM=xterm-256color in a UTF-8 locale, so that no picture
// depends on another. No screen on the way shows the clock: the date box is
// taken before a date is typed, the time box after the fixed date 12/31/26.
// Blinking text (the saving notice) is drawn steady.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace km::e2e {

// Keys typed (a key script), then a text that shows their screen is there.
struct TourStep {
  std::string_view keys;
  std::string_view shows;
};

// A picture: its file name without ".svg", its title, and the way there from
// the main menu.
struct TourStop {
  std::string_view name;
  std::string_view title;
  std::vector<TourStep> steps;
};

// Every stop, the main menu first, in the order of the README's list.
const std::vector<TourStop>& ScreenTour();

struct ScreenPicture {
  std::string name;
  std::string title;
  std::string svg;
};

// Walks to every stop and draws its screen; on failure, which stop and why.
::testing::AssertionResult TakeScreenPictures(std::vector<ScreenPicture>* pictures);

}  // namespace km::e2e
