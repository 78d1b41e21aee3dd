#pragma once
// Composes the bytes that bring the terminal from the page it shows (the
// last one sent) to a new one: only the cells that differ, runs of one cell
// as `rep` where the terminal has it and it is shorter, the cursor moved the
// shortest way the description offers, and the colours kept from one cell,
// and one frame, to the next. The bottom-right cell never scrolls the
// screen, whatever the terminal's margins do.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "terminal/colour_mapping.h"
#include "terminal/glyph_table.h"
#include "terminal/screen_image.h"
#include "terminal/terminfo_entry.h"

namespace km {

class FrameEncoder {
 public:
  // The encoder for the terminal `entry` describes, drawing in `colours`
  // and `glyphs`; all three must outlive it. It begins knowing nothing of
  // what the terminal shows.
  FrameEncoder(const TerminfoEntry& entry, const ColourMapping& colours, const GlyphTable& glyphs);

  // Forgets what the terminal shows, its colours and its cursor: the next
  // frame clears the screen and draws every cell.
  void Forget();
  bool Forgotten() const { return !known_; }

  // Appends what makes the terminal show `image`'s cells, with the cursor
  // at `image`'s place (its look and shape are the caller's).
  void Draw(const ScreenImage& image, std::string& out);

  // Appends what gives the terminal its own attributes, colours and
  // character set back; the encoder then knows them to be so.
  void ResetLook(std::string& out);

  // What prints `count` copies of a glyph by the terminal's repeat code
  // (`rep`): the glyph, then the request to repeat it. Empty where the
  // terminal has none, or none that can follow a glyph of several bytes.
  std::string Repeated(const std::string& glyph, int count) const;
  // Whether runs are drawn with rep: of glyphs of one byte, and of glyphs
  // of several. Off until the terminal has shown that it repeats them.
  void UseRepeat(bool one_byte, bool several_bytes) {
    repeat_one_byte_ = one_byte;
    repeat_several_bytes_ = several_bytes;
  }

 private:
  // A cursor that has written the last column of a line waits there, one
  // column beyond, for the next character to wrap it (xenl).
  static constexpr int kHeldAtMargin = kScreenColumns + 1;
  struct Position {
    int row = 0;
    int column = 0;
    bool operator==(const Position&) const = default;
  };

  bool NeedsDrawing(const ScreenImage& image, int row, int column) const;
  // The shortest control sequence from the cursor to (row, column).
  std::string Movement(int row, int column) const;
  // Moves the cursor to (row, column) the shortest way, reprinting the
  // cells of `image` on the way where that is shortest.
  void MoveTo(const ScreenImage& image, int row, int column, std::string& out);
  void MoveAbsolutely(int row, int column, std::string& out);
  // Switches pen and character set to those of `cell`.
  void TakeLook(const Cell& cell, std::string& out);
  // Writes `count` copies of `cell` from the cursor on, in one row.
  void Put(const Cell& cell, int count, std::string& out);
  // The bottom-right cell, on a terminal whose margins would scroll after it.
  void PutLastCell(const ScreenImage& image, std::string& out);
  // Where the screen could not be cleared: every cell is drawn.
  bool draw_every_cell_ = false;
  void Shown(int row, int column, const Cell& cell) {
    shown_[ScreenImage::Index(row, column)] = cell;
    blank_[ScreenImage::Index(row, column)] = false;
  }

  const TerminfoEntry& entry_;
  const ColourMapping& colours_;
  const GlyphTable& glyphs_;
  // What the terminal's description says about its margins and modes.
  bool auto_margins_;
  bool margin_glitch_;
  bool moves_in_attributes_;
  // The strings without parameters that drawing sends again and again.
  std::string return_to_start_, line_down_, one_right_, alternate_on_, alternate_off_;
  // rep's request to repeat does not depend on the character, so that it
  // can follow a glyph of several bytes.
  bool repeat_follows_any_glyph_;
  bool repeat_one_byte_ = false;
  bool repeat_several_bytes_ = false;

  bool known_ = false;  // shown_ and blank_ hold what the terminal shows
  std::array<Cell, std::size_t{kScreenRows} * kScreenColumns> shown_{};
  // Cells left as the clearing of the screen left them: blanks in the
  // terminal's own look, whatever shown_ holds for them.
  std::array<bool, std::size_t{kScreenRows} * kScreenColumns> blank_{};
  std::optional<Pen> pen_;
  std::optional<bool> alternate_;  // the alternate character set is on
  std::optional<Position> cursor_;
};

}  // namespace km
