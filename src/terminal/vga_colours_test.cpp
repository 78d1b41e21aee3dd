#include "terminal/vga_colours.h"

#include <gtest/gtest.h>

namespace km {
namespace {

// The VGA values and the 256-colour index each is shown as, worked out by
// hand from xterm's cube levels (00, 5F, 87, AF, D7, FF) and grey ramp
// (08 + 10 n): light and dark grey are nearer a grey of the ramp than of
// the cube, and none is one of the 16 a theme redefines.
TEST(VgaColours, EachDosColourItsVgaValueAndItsNearest256Colour) {
  struct Case {
    int dos;
    Rgb vga;
    int index;
  };
  // clang-format off
  const Case cases[] = {
      {0,  {0x00, 0x00, 0x00}, 16},  {1,  {0x00, 0x00, 0xAA}, 19},
      {2,  {0x00, 0xAA, 0x00}, 34},  {3,  {0x00, 0xAA, 0xAA}, 37},
      {4,  {0xAA, 0x00, 0x00}, 124}, {5,  {0xAA, 0x00, 0xAA}, 127},
      {6,  {0xAA, 0x55, 0x00}, 130}, {7,  {0xAA, 0xAA, 0xAA}, 248},
      {8,  {0x55, 0x55, 0x55}, 240}, {9,  {0x55, 0x55, 0xFF}, 63},
      {10, {0x55, 0xFF, 0x55}, 83},  {11, {0x55, 0xFF, 0xFF}, 87},
      {12, {0xFF, 0x55, 0x55}, 203}, {13, {0xFF, 0x55, 0xFF}, 207},
      {14, {0xFF, 0xFF, 0x55}, 227}, {15, {0xFF, 0xFF, 0xFF}, 231},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(VgaColour(c.dos), c.vga);
    EXPECT_EQ(NearestPalette256(c.vga), c.index);
    EXPECT_EQ(DosColourOfVga(c.vga), c.dos);
    EXPECT_EQ(DosColourOfPalette256(c.index), c.dos);
  }
}

TEST(VgaColours, The256PalettesCubeAndGreyRampAsXtermHasThem) {
  EXPECT_EQ(Palette256Colour(16), (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(Palette256Colour(130), (Rgb{0xAF, 0x5F, 0x00}));
  EXPECT_EQ(Palette256Colour(196), (Rgb{0xFF, 0x00, 0x00}));
  EXPECT_EQ(Palette256Colour(231), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Palette256Colour(232), (Rgb{0x08, 0x08, 0x08}));
  EXPECT_EQ(Palette256Colour(255), (Rgb{0xEE, 0xEE, 0xEE}));
}

TEST(VgaColours, ColoursThatNoDosColourIsShownAsHaveNone) {
  EXPECT_EQ(DosColourOfVga({0xAA, 0xAA, 0x00}), -1);  // dark yellow, not brown
  EXPECT_EQ(DosColourOfVga({0xE0, 0x00, 0x00}), -1);
  EXPECT_EQ(DosColourOfPalette256(4), -1);  // a theme's own
  EXPECT_EQ(DosColourOfPalette256(196), -1);
  EXPECT_EQ(DosColourOfPalette256(145), -1);  // the cube's grey, which light grey is not
}

}  // namespace
}  // namespace km
