#pragma once
// The text console: the 80 x 25 cell buffer with its cursor, current colour
// and border colour. Every drawing operation writes here; the terminal is
// brought up to date only when the program waits for a key (and no key typed
// ahead waits) or is about to do something that takes time.

#include <cstdint>
#include <string_view>

#include "console/colours.h"
#include "terminal/key.h"
#include "terminal/screen_image.h"
#include "terminal/terminal.h"

namespace km {

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  // Current colour for console output.
  void SetColour(int foreground, int background);
  std::uint8_t CurrentAttribute() const { return attribute_; }
  void SetBorder(int colour) { image_.border_colour = static_cast<std::uint8_t>(colour); }

  // Fills the whole screen with blanks in the current colour and homes the
  // cursor.
  void Clear();

  // Cursor position (1-based) and visibility.
  void MoveCursor(int row, int column);
  int CursorRow() const { return image_.cursor_row; }
  int CursorColumn() const { return image_.cursor_column; }
  void ShowCursor(bool visible) { image_.cursor_visible = visible; }
  bool CursorVisible() const { return image_.cursor_visible; }
  void SetCursorShape(CursorShape shape) { image_.cursor_shape = shape; }
  CursorShape GetCursorShape() const { return image_.cursor_shape; }

  // Console output at the cursor in the current colour. The cursor advances,
  // wraps at column 80 and the screen scrolls up behind row 25. CR returns to
  // column 1, LF moves down a row, BEL rings the bell.
  void Print(std::string_view text);

  // Stores the characters with the attribute in the buffer's cells from
  // (row, column) on, running on into the next row past column 80; cells
  // beyond the end of the page are dropped. Cursor and current colour stay as
  // they are. The plain store that the screens' WriteVideo rests on.
  void StoreCells(int row, int column, std::uint8_t attribute, std::string_view text);

  // Rings the bell (the error tone and the BIOS bell alike).
  void Bell() { terminal_.Bell(); }

  // Shows the buffer, then waits for a key. The Ins key flips the insert
  // flag before it is returned, as the BIOS does. While keys typed ahead
  // wait, the buffer is not shown: the screen they lead to is, once the
  // last of them has been handled.
  Key ReadKey();
  // The same, but the buffer is shown whatever waits: a message that waits
  // for a key is seen before a key typed ahead takes it away.
  Key ReadKeyAfterShowing();

  // Drops the keys typed and not yet read: the next ReadKey() takes a key
  // pressed after this.
  void DiscardTypedAhead() { terminal_.DiscardTypedAhead(); }

  // The keyboard's insert flag: false (overwrite) at power-on, kept for the
  // whole run.
  bool InsertMode() const { return insert_mode_; }
  void SetInsertMode(bool on) { insert_mode_ = on; }

  // Shows the buffer on the terminal now.
  void Flush() { terminal_.Present(image_); }

  Terminal& GetTerminal() { return terminal_; }
  const ScreenImage& Image() const { return image_; }

 private:
  void PutCharacter(std::uint8_t character);
  void ScrollUp();
  // The terminal's next key, the insert flag flipped on Ins.
  Key TakeKey();

  Terminal& terminal_;
  ScreenImage image_;
  std::uint8_t attribute_ = kLightGreyOnBlack;
  bool insert_mode_ = false;
};

}  // namespace km
