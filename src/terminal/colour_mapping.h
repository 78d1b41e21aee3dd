#pragma once
// How a DOS attribute byte looks on this terminal, and the bytes that switch
// the terminal from one look to another: the one place that decides the
// colours the screens are shown in.
//
// Where the terminal can show them, the screens get the PC's own colours
// (terminal/vga_colours.h): by value on a terminal that takes colours by
// value, as the nearest of the 256-colour cube and grey ramp on one of 256
// colours. Elsewhere, and wherever the operator asks for the terminal's own
// (KM_COLOURS=terminal), a terminal of 16 colours or more gets DOS colours 8
// to 15 as its own bright colours; one of 8 colours gets them as the dark
// colour in bold; one without colours keeps light-on-dark and dark-on-light
// apart with reverse video, bright as bold. The blink bit blinks. DOS
// counts red and blue the other way round from ANSI. The terminal's palette
// itself is never changed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminfo_entry.h"

namespace km {

// A colour as the terminal's description numbers it, or (drawn by value)
// its value 0xRRGGBB; kOwnColour leaves the terminal's own default.
inline constexpr int kOwnColour = -1;

// Which colours the screens are drawn in.
enum class Palette {
  kNone,      // none: the terminal has no colours
  kTerminal,  // the terminal's own 8 or 16, whatever its theme makes of them
  kNearest,   // the PC's, as the nearest of the 256 colours' cube and grey ramp
  kValues,    // the PC's, by their VGA values
};

// What the operator's environment says about the colours.
struct ColourSettings {
  // KM_COLOURS=terminal: the terminal's own colours even where the PC's
  // could be shown.
  bool terminal_colours = false;
  // COLORTERM says the terminal takes colours by value.
  bool colours_by_value = false;
};

// The settings that the environment's KM_COLOURS and COLORTERM (nothing
// where unset) give for a terminal of type `type`. COLORTERM, set by the
// terminal emulator, does not speak for GNU screen or tmux (types screen...
// and tmux...) inside it, which draw what they are sent themselves.
ColourSettings ColourSettingsFrom(std::string_view type, const char* km_colours,
                                  const char* colorterm);

// The look the terminal draws a cell in.
struct Pen {
  int foreground = kOwnColour;
  int background = kOwnColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

class ColourMapping {
 public:
  // The mapping for the terminal `entry` describes, as `settings` ask; the
  // entry must outlive it.
  ColourMapping(const TerminfoEntry& entry, const ColourSettings& settings);

  // How cells of this attribute are drawn.
  const Pen& PenFor(std::uint8_t attribute) const { return pens_[attribute]; }

  // The bytes that take the terminal from pen `from` (nothing: not known)
  // to pen `to`: only what differs, with the attributes reset first where
  // one must be switched off.
  std::string Change(const std::optional<Pen>& from, const Pen& to) const;
  // Whether Change(from, to) switches every attribute off on the way.
  static bool SwitchesAllOff(const std::optional<Pen>& from, const Pen& to);

  // The bytes that give the terminal its own attributes and colours back.
  std::string Reset() const;

 private:
  // The one SGR that sets the colours of `to` that differ from `now`, by value.
  static std::string ColoursByValue(const Pen& now, const Pen& to);

  const TerminfoEntry& entry_;
  int colours_ = 0;
  Palette palette_ = Palette::kNone;
  // setaf/setab number colours as ANSI does; the older setf/setb as DOS.
  bool ansi_numbers_ = true;
  std::string reset_attributes_, bold_, blink_, reverse_;
  std::array<Pen, 256> pens_{};
};

}  // namespace km
