#include "settings/print_styles.h"

namespace km {

namespace {

constexpr PrintStyle kPrintStyles[] = {
    {'A', '\xC4', '\xB1', '\xB1'},  // single line, medium shade
    {'B', '\xC4', '\xDB', '\xDB'},  // single line, full block
    {'C', '\xC4', '\xF0', '\xF0'},  // single line, triple bar
    {'D', '=', '\\', '/'},          // equals, backslash, slash
    {'E', '-', '<', '>'},           // dash, angle brackets
    {'F', '-', '|', '|'},           // dash, vertical bars: the factory style
};

}  // namespace

std::span<const PrintStyle> PrintStyles() { return kPrintStyles; }

}  // namespace km
