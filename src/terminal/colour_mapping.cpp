#include "terminal/colour_mapping.h"

#include "terminal/vga_colours.h"

namespace km {

namespace {

// DOS colour numbers have red and blue the other way round from ANSI's.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Brightness of the 16 colours, for showing them on a terminal without colour.
constexpr std::array<int, 16> kBrightness = {0, 1, 5, 6, 3, 4, 8, 10, 7, 9, 13, 14, 11, 12, 15, 16};

// The video attributes of ncv (no_color_video) that matter here: those the
// terminal cannot show together with colours.
constexpr int kNoColourReverse = 4;
constexpr int kNoColourBlink = 8;
constexpr int kNoColourBold = 32;

// The environment's words for a terminal that takes colours by value.
constexpr std::string_view kByValue[] = {"truecolor", "24bit"};

// The terminal types of the multiplexers, which COLORTERM does not describe.
constexpr std::string_view kMultiplexerTypes[] = {"screen", "tmux"};

int Value(Rgb colour) { return (colour.red << 16) | (colour.green << 8) | colour.blue; }

}  // namespace

ColourSettings ColourSettingsFrom(std::string_view type, const char* km_colours,
                                  const char* colorterm) {
  ColourSettings settings;
  settings.terminal_colours = km_colours != nullptr && std::string_view(km_colours) == "terminal";
  bool multiplexer = false;
  for (const std::string_view prefix : kMultiplexerTypes) {
    if (type.starts_with(prefix)) multiplexer = true;
  }
  if (colorterm != nullptr && !multiplexer) {
    for (const std::string_view word : kByValue) {
      if (word == colorterm) settings.colours_by_value = true;
    }
  }
  return settings;
}

ColourMapping::ColourMapping(const TerminfoEntry& entry, const ColourSettings& settings)
    : entry_(entry) {
  reset_attributes_ = entry.Bytes("sgr0");
  // Without a way to switch attributes off, none is switched on.
  if (!reset_attributes_.empty()) {
    bold_ = entry.Bytes("bold");
    blink_ = entry.Bytes("blink");
    reverse_ = entry.Bytes("rev");
  }
  const bool ansi = entry.Has("setaf") && entry.Has("setab");
  const bool dos = entry.Has("setf") && entry.Has("setb");
  if (entry.Number("colors") >= 8 && entry.Number("pairs") > 0 && (ansi || dos)) {
    colours_ = entry.Number("colors");
    ansi_numbers_ = ansi;
  }
  const int no_colour_video = colours_ > 0 ? std::max(entry.Number("ncv"), 0) : 0;
  // RGB (xterm-direct) and Tc (kitty, tmux's own word) say that the terminal
  // takes colours by value. An RGB description numbers only 8 colours of
  // the terminal's own: from 8 on its numbers are values.
  const int own_colours = entry.Flag("RGB") ? 8 : colours_;
  if (colours_ > 0) {
    palette_ = Palette::kTerminal;
    if (!settings.terminal_colours) {
      if (entry.Flag("RGB") || entry.Flag("Tc") || settings.colours_by_value) {
        palette_ = Palette::kValues;
      } else if (colours_ >= 256 && ansi_numbers_) {
        palette_ = Palette::kNearest;
      }
    }
  }

  // How each DOS colour is sent in the PC's own colours: found once for
  // the 16, not again for each attribute (the nearest of the 256 is a search).
  const bool pc_colours = palette_ == Palette::kValues || palette_ == Palette::kNearest;
  std::array<int, kDosColours> pc_colour{};
  for (int dos = 0; pc_colours && dos < kDosColours; ++dos) {
    pc_colour[dos] =
        palette_ == Palette::kValues ? Value(VgaColour(dos)) : NearestPalette256(VgaColour(dos));
  }

  for (int attribute = 0; attribute < 256; ++attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x07;
    const bool bright = (foreground & 0x08) != 0;
    Pen& pen = pens_[attribute];
    pen.blink = (attribute & 0x80) != 0 && !blink_.empty();
    if (pc_colours) {
      pen.foreground = pc_colour[foreground];
      pen.background = pc_colour[background];
    } else if (colours_ > 0) {
      const auto number = [&](int dos_colour) {
        return ansi_numbers_ ? kAnsiColour[dos_colour & 0x07] : dos_colour & 0x07;
      };
      pen.foreground = number(foreground);
      pen.background = number(background);
      if (bright && own_colours >= 16) {
        pen.foreground += 8;
      } else if (bright) {
        pen.bold = !bold_.empty();
      }
    }
    if (colours_ > 0) {
      if ((no_colour_video & kNoColourBold) != 0) pen.bold = false;
      if ((no_colour_video & kNoColourBlink) != 0) pen.blink = false;
    } else {
      // No colours: light-on-dark and dark-on-light kept apart, bright as bold.
      pen.reverse = kBrightness[background] > kBrightness[foreground] && !reverse_.empty();
      pen.bold = bright && !bold_.empty();
    }
    if ((no_colour_video & kNoColourReverse) != 0) pen.reverse = false;
  }
}

bool ColourMapping::SwitchesAllOff(const std::optional<Pen>& from, const Pen& to) {
  return !from || (from->bold && !to.bold) || (from->blink && !to.blink) ||
         (from->reverse && !to.reverse);
}

std::string ColourMapping::Change(const std::optional<Pen>& from, const Pen& to) const {
  std::string bytes;
  Pen now;
  if (!SwitchesAllOff(from, to)) {
    now = *from;
  } else {
    // The only way to switch an attribute off is to switch all off, which
    // gives the colours back to the terminal's own as well.
    bytes += reset_attributes_;
  }
  if (to.bold && !now.bold) bytes += bold_;
  if (to.blink && !now.blink) bytes += blink_;
  if (to.reverse && !now.reverse) bytes += reverse_;
  if (palette_ == Palette::kValues) return bytes + ColoursByValue(now, to);
  if (to.foreground != now.foreground && to.foreground != kOwnColour) {
    bytes += entry_.Bytes(ansi_numbers_ ? "setaf" : "setf", to.foreground);
  }
  if (to.background != now.background && to.background != kOwnColour) {
    bytes += entry_.Bytes(ansi_numbers_ ? "setab" : "setb", to.background);
  }
  return bytes;
}

// No description says how to ask for a colour by value where COLORTERM or
// Tc alone tells that the terminal takes it, and xterm-direct's own setaf
// gives the values below 8 (black among them) to the terminal's palette: the
// SGR that every terminal taking colours by value reads, with both colours
// in one where both change.
std::string ColourMapping::ColoursByValue(const Pen& now, const Pen& to) {
  std::string parameters;
  const auto add = [&](const char* which, int value) {
    if (!parameters.empty()) parameters += ';';
    parameters += which;
    for (const int shift : {16, 8, 0}) parameters += ';' + std::to_string((value >> shift) & 0xFF);
  };
  if (to.foreground != now.foreground && to.foreground != kOwnColour) add("38;2", to.foreground);
  if (to.background != now.background && to.background != kOwnColour) add("48;2", to.background);
  return parameters.empty() ? "" : "\x1b[" + parameters + "m";
}

std::string ColourMapping::Reset() const {
  return reset_attributes_ + (colours_ > 0 ? entry_.Bytes("op") : "");
}

}  // namespace km
