#include "e2e/screenshots/screen_svg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "terminal/vga_colours.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace km::e2e {

namespace {

// The glyphs sit on a baseline 13 pixels down the cell, in the size at which
// DejaVu Sans Mono's advance (1233/2048 em) is the cell's 9 pixels, so that
// its glyphs stand in their columns even where a renderer ignores
// textLength; its line-drawing characters then reach from the cell's top to
// its foot.
constexpr int kBaseline = 13;
constexpr std::string_view kFontSize = "14.95";
// The DOS cursor: the cell's two lowest scan lines, in the cell's ink.
constexpr int kCursorHeight = 2;

int Foreground(const Cell& cell) { return cell.attribute & 0x0F; }
// Bit 7 is blinking, not a brighter background: drawn steady.
int Background(const Cell& cell) { return (cell.attribute >> 4) & 0x07; }

std::string Hex(int dos_colour) {
  const Rgb rgb = VgaColour(dos_colour);
  char text[8];
  (void)std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

// What the cell shows: 00h and the no-break space FFh are blanks.
char32_t Glyph(const Cell& cell) {
  const char32_t glyph = Cp437Glyph(cell.character);
  return glyph == U'\u00A0' ? U' ' : glyph;
}

void AppendEscaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    default: AppendUtf8(out, glyph);
  }
}

std::string Rect(int column, int row, int columns, int rows, int colour) {
  return "<rect x=\"" + std::to_string((column - 1) * kSvgCellWidth) + "\" y=\"" +
         std::to_string((row - 1) * kSvgCellHeight) + "\" width=\"" +
         std::to_string(columns * kSvgCellWidth) + "\" height=\"" +
         std::to_string(rows * kSvgCellHeight) + "\" fill=\"" + Hex(colour) + "\"/>\n";
}

int CommonestBackground(const ScreenImage& image) {
  std::array<int, 8> count{};
  for (const Cell& cell : image.cells) ++count[Background(cell)];
  return static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
}

// A run of one background on a row, grown downwards while the rows below
// have the same run.
struct BackgroundRun {
  int row, column, columns, rows, colour;
};

std::vector<BackgroundRun> BackgroundRuns(const ScreenImage& image, int page_colour) {
  std::vector<BackgroundRun> runs;
  std::vector<BackgroundRun> open;  // the runs that reached the row above
  for (int row = 1; row <= kScreenRows; ++row) {
    std::vector<BackgroundRun> reached;
    for (int column = 1; column <= kScreenColumns;) {
      const int colour = Background(image.At(row, column));
      int end = column;
      while (end < kScreenColumns && Background(image.At(row, end + 1)) == colour) ++end;
      const int columns = end - column + 1;
      if (colour != page_colour) {
        auto above = std::find_if(open.begin(), open.end(), [&](const BackgroundRun& run) {
          return run.column == column && run.columns == columns && run.colour == colour;
        });
        if (above != open.end()) {
          ++above->rows;
          reached.push_back(*above);
          open.erase(above);
        } else {
          reached.push_back({row, column, columns, 1, colour});
        }
      }
      column = end + 1;
    }
    runs.insert(runs.end(), open.begin(), open.end());
    open = std::move(reached);
  }
  runs.insert(runs.end(), open.begin(), open.end());
  std::sort(runs.begin(), runs.end(), [](const BackgroundRun& a, const BackgroundRun& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return runs;
}

// The <text> elements of a row: from each shown character to the last one
// of the same ink before a character of another ink.
void AppendTextRuns(std::string& out, const ScreenImage& image, int row) {
  for (int column = 1; column <= kScreenColumns;) {
    const Cell& first = image.At(row, column);
    if (Glyph(first) == U' ') {
      ++column;
      continue;
    }
    const int ink = Foreground(first);
    int last = column;
    for (int next = column + 1; next <= kScreenColumns; ++next) {
      const Cell& cell = image.At(row, next);
      if (Glyph(cell) == U' ') continue;
      if (Foreground(cell) != ink) break;
      last = next;
    }
    out += "<text x=\"" + std::to_string((column - 1) * kSvgCellWidth) + "\" y=\"" +
           std::to_string((row - 1) * kSvgCellHeight + kBaseline) + "\" fill=\"" + Hex(ink) +
           "\" textLength=\"" + std::to_string((last - column + 1) * kSvgCellWidth) +
           "\" lengthAdjust=\"spacingAndGlyphs\">";
    for (int c = column; c <= last; ++c) AppendEscaped(out, Glyph(image.At(row, c)));
    out += "</text>\n";
    column = last + 1;
  }
}

}  // namespace

std::string ScreenSvg(const ScreenImage& image, std::string_view title) {
  const int width = kScreenColumns * kSvgCellWidth;
  const int height = kScreenRows * kSvgCellHeight;
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
      std::to_string(height) +
      "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', monospace\" font-size=\"" +
      std::string(kFontSize) + "\" xml:space=\"preserve\">\n";
  out += "<title>";
  for (const char c : title) AppendEscaped(out, static_cast<unsigned char>(c));
  out += "</title>\n";
  out +=
      "<desc>kmconfig's 80 x 25 text screen in the VGA colours; blinking text drawn "
      "steady.</desc>\n";
  const int page_colour = CommonestBackground(image);
  out += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" fill=\"" + Hex(page_colour) + "\"/>\n";
  for (const BackgroundRun& run : BackgroundRuns(image, page_colour)) {
    out += Rect(run.column, run.row, run.columns, run.rows, run.colour);
  }
  for (int row = 1; row <= kScreenRows; ++row) AppendTextRuns(out, image, row);
  if (image.cursor_visible && image.cursor_row >= 1 && image.cursor_row <= kScreenRows &&
      image.cursor_column >= 1 && image.cursor_column <= kScreenColumns) {
    const Cell& under = image.At(image.cursor_row, image.cursor_column);
    out += "<rect x=\"" + std::to_string((image.cursor_column - 1) * kSvgCellWidth) + "\" y=\"" +
           std::to_string(image.cursor_row * kSvgCellHeight - kCursorHeight) + "\" width=\"" +
           std::to_string(kSvgCellWidth) + "\" height=\"" + std::to_string(kCursorHeight) +
           "\" fill=\"" + Hex(Foreground(under)) + "\"/>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace km::e2e
