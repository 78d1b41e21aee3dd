#pragma once
// The 80 x 25 text page as the DOS video adapter held it: one code page 437
// character byte and one attribute byte per cell, plus the cursor.

#include <array>
#include <cstddef>
#include <cstdint>

namespace km {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// How the cursor looks. kNormal is whatever the terminal shows by default.
enum class CursorShape { kNormal, kInsert, kOverwrite };

struct ScreenImage {
  std::array<Cell, std::size_t{kScreenRows} * kScreenColumns> cells{};
  int cursor_row = 1;     // 1-based
  int cursor_column = 1;  // 1-based
  bool cursor_visible = true;
  CursorShape cursor_shape = CursorShape::kNormal;
  std::uint8_t border_colour = 0;

  Cell& At(int row, int column) { return cells[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells[Index(row, column)]; }

  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kScreenColumns +
           static_cast<std::size_t>(column - 1);
  }
};

}  // namespace km
