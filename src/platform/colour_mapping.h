#pragma once
// How a DOS attribute byte looks on this terminal, and the bytes that switch
// the terminal from one look to another: the one place that decides the
// colours the screens are shown in.
//
// A terminal of 16 colours or more gets DOS colours 8 to 15 as its own
// bright colours; one of 8 colours gets them as the dark colour in bold; one
// without colours keeps light-on-dark and dark-on-light apart with reverse
// video, bright as bold. The blink bit blinks. DOS counts red and blue the
// other way round from ANSI.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminfo_entry.h"

namespace km {

// A colour as the terminal's description numbers it; kOwnColour leaves the
// terminal's own default.
inline constexpr int kOwnColour = -1;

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
  // The mapping for the terminal `entry` describes; the entry must outlive it.
  explicit ColourMapping(const TerminfoEntry& entry);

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

  // How many colours the terminal is drawn in: 0 (none), 8, 16 or more.
  int Colours() const { return colours_; }

 private:
  const TerminfoEntry& entry_;
  int colours_ = 0;
  // setaf/setab number colours as ANSI does; the older setf/setb as DOS.
  bool ansi_numbers_ = true;
  std::string reset_attributes_, bold_, blink_, reverse_;
  std::array<Pen, 256> pens_{};
};

}  // namespace km
