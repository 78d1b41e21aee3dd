/*
 * Copies the characters of screen cells into strings; the readers of a row and of the notice bar
 * both go through TextAt.
 */
#include "support/screen_text.h"

#include "console/screen_primitives.h"

namespace km::testing {

std::string TextAt(const ScreenImage& image, int row, int column, int length) {
  std::string text;
  // Columns count from 1: 5 characters asked for at column kScreenColumns - 1 give 2.
  for (int i = 0; i < length && column + i <= kScreenColumns; ++i) {
    text.push_back(static_cast<char>(image.At(row, column + i).character));
  }
  return text;
}

std::string RowText(const ScreenImage& image, int row) {
  return TextAt(image, row, 1, kScreenColumns);
}

std::string NoticeBarText(const ScreenImage& image) {
  return TextAt(image, kNoticeMessageRow, PrintCenteredColumn(kNoticeBarWidth), kNoticeBarWidth);
}

}  // namespace km::testing
