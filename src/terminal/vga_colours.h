#pragma once
// The 16 colours of the PC's text screen as the VGA adapter showed them, by
// DOS colour number (0 black, 1 blue, ... 6 brown, 7 light grey, 8 dark grey,
// ... 15 bright white), and where each stands among the 256 colours of
// xterm-like terminals.

#include <cstdint>

namespace km {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr int kDosColours = 16;

// The VGA value of DOS colour 0-15 (other numbers: their low four bits).
Rgb VgaColour(int dos_colour);

// The value of a 256-colour palette index from 16 on as xterm defines them:
// the 6 x 6 x 6 cube (16-231) and the grey ramp (232-255). Indexes 0-15 are
// the terminal's own, which themes change; they have no fixed value.
Rgb Palette256Colour(int index);

// The index of the 256-colour palette that shows `colour` best: the nearest
// (in RGB distance) of the cube and the grey ramp, never one of the 16 that
// themes redefine. Ties go to the lower index.
int NearestPalette256(Rgb colour);

// The DOS colour that VGA shows as exactly `colour`, or -1.
int DosColourOfVga(Rgb colour);

// The DOS colour whose nearest 256-colour index (as NearestPalette256 picks
// it) is `index`, or -1.
int DosColourOfPalette256(int index);

}  // namespace km
