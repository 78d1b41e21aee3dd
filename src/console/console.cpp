/*
 * Draws into an in-memory page of character and attribute cells that reaches the terminal only on
 * a flush, which the key readers do before they wait. Printed text goes through PutCharacter,
 * which advances the cursor and scrolls, while StoreCells leaves cursor and colour alone. Both key
 * readers end in TakeKey, so Ins is tracked in one place.
 */
#include "console/console.h"

#include "console/colours.h"

namespace km {

void Console::SetColour(int foreground, int background) {
  attribute_ = Attribute(foreground, background);
}

void Console::Clear() {
  for (Cell& cell : image_.cells) cell = Cell{' ', attribute_};
  MoveCursor(1, 1);
}

void Console::MoveCursor(int row, int column) {
  if (row < 1) row = 1;
  if (row > kScreenRows) row = kScreenRows;
  if (column < 1) column = 1;
  if (column > kScreenColumns) column = kScreenColumns;
  image_.cursor_row = row;
  image_.cursor_column = column;
}

void Console::Print(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
}

void Console::PutCharacter(std::uint8_t character) {
  int& row = image_.cursor_row;
  int& column = image_.cursor_column;
  switch (character) {
    case 0x07: Bell(); return;
    case 0x0D: column = 1; return;
    case 0x0A:
      if (row == kScreenRows) {
        ScrollUp();
      } else {
        ++row;
      }
      return;
    default: break;
  }
  image_.At(row, column) = Cell{character, attribute_};
  if (column < kScreenColumns) {
    ++column;
    return;
  }
  // The wrap comes as soon as column 80 is filled, not with the next character: printing at row
  // 25, column 80 scrolls at once and leaves the cursor at row 25, column 1.
  column = 1;
  if (row == kScreenRows) {
    ScrollUp();
  } else {
    ++row;
  }
}

void Console::ScrollUp() {
  // Rows are copied from the top down, so each is read before it is overwritten.
  for (int row = 1; row < kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      image_.At(row, column) = image_.At(row + 1, column);
    }
  }
  for (int column = 1; column <= kScreenColumns; ++column) {
    image_.At(kScreenRows, column) = Cell{' ', attribute_};
  }
}

void Console::StoreCells(int row, int column, std::uint8_t attribute, std::string_view text) {
  int index = (row - 1) * kScreenColumns + (column - 1);
  for (char c : text) {
    if (index < 0 || index >= static_cast<int>(image_.cells.size())) return;
    image_.cells[index++] = Cell{static_cast<std::uint8_t>(c), attribute};
  }
}

Key Console::ReadKey() {
  if (!terminal_.KeysWaiting()) Flush();
  return TakeKey();
}

Key Console::ReadKeyAfterShowing() {
  Flush();
  return TakeKey();
}

Key Console::TakeKey() {
  const Key key = terminal_.ReadKey();
  if (key == ExtendedKey(scan::kIns)) insert_mode_ = !insert_mode_;
  return key;
}

}  // namespace km
