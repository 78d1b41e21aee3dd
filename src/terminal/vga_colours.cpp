#include "terminal/vga_colours.h"

#include <array>

namespace km {

namespace {

// The VGA's default palette for the text modes: each channel 00h, 55h, AAh
// or FFh; colour 6 is brown (green halved), not dark yellow.
constexpr std::array<Rgb, kDosColours> kVga = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 bright white
}};

// xterm's levels of each channel in the cube.
constexpr std::array<int, 6> kCubeLevels = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kPaletteSize = 256;

int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

}  // namespace

Rgb VgaColour(int dos_colour) { return kVga[static_cast<unsigned>(dos_colour) & 0x0F]; }

Rgb Palette256Colour(int index) {
  if (index >= kGreyStart) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - kGreyStart));
    return {level, level, level};
  }
  const int cube = index - kCubeStart;
  const auto level = [](int step) { return static_cast<std::uint8_t>(kCubeLevels[step]); };
  return {level(cube / 36 % 6), level(cube / 6 % 6), level(cube % 6)};
}

int NearestPalette256(Rgb colour) {
  int best = kCubeStart;
  int best_distance = SquaredDistance(colour, Palette256Colour(best));
  for (int index = kCubeStart + 1; index < kPaletteSize; ++index) {
    const int distance = SquaredDistance(colour, Palette256Colour(index));
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

int DosColourOfVga(Rgb colour) {
  for (int dos = 0; dos < kDosColours; ++dos) {
    if (kVga[dos] == colour) return dos;
  }
  return -1;
}

int DosColourOfPalette256(int index) {
  for (int dos = 0; dos < kDosColours; ++dos) {
    if (NearestPalette256(kVga[dos]) == index) return dos;
  }
  return -1;
}

}  // namespace km
