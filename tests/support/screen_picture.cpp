/*
 * Compares a drawn screen with pictures written in the tests. ScreenText and ScreenColours turn an
 * image into plain lines, SplitPicture reads a framed expected picture into rows of code points,
 * and PictureIs walks both cell by cell to report the first difference. WithRows puts single rows
 * into a framed picture; the row checks use it on the drawn picture itself and then run the
 * whole-screen check. Everything is counted in code points, since one cell may take several bytes
 * of UTF-8.
 */
#include "support/screen_picture.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"

namespace km::testing {

namespace {

struct LegendEntry {
  char letter;
  std::uint8_t attribute;
};

// kColourLegend as a table.
constexpr LegendEntry kLegend[] = {
    {'W', 0x1F}, {'b', 0x17}, {'w', 0x0F}, {'g', 0x07}, {'y', 0x0E},
    {'F', 0x8F}, {'R', 0x4F}, {'G', 0x7F}, {'L', 0x79}, {'k', 0x70},
};

constexpr char32_t kShownNul = U'\u2400';  // ␀

std::string Utf8(char32_t c) {
  std::string text;
  AppendUtf8(text, c);
  return text;
}

// The code points of a UTF-8 text; nothing when it is not UTF-8.
std::optional<std::u32string> CodePoints(std::string_view text) {
  std::u32string points;
  // The loop has no step of its own: NextUtf8Character moves `at` past the character it reads.
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = NextUtf8Character(text, at);
    if (!c) return std::nullopt;
    points.push_back(*c);
  }
  return points;
}

// A picture as rows of cells, or the reason it is not 25 rows of 80 cells.
struct Rows {
  // Complete only while `problem` is empty; otherwise it holds the rows read before the fault was
  // found.
  std::vector<std::u32string> rows;
  std::string problem;
};

// True for an empty line as well. Only spaces count, so a line with a tab is not blank.
bool Blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The rows of a framed picture: blank lines before and after are left out,
// each row is its cells between two bars, any blanks before the first bar
// being the source's indentation.
Rows SplitPicture(std::string_view picture) {
  std::vector<std::string_view> lines;
  // With `<=`, a text that ends in a line feed gives one more, empty line: "a\n" gives "a" and "".
  // Such lines at either end are dropped below.
  for (size_t start = 0; start <= picture.size();) {
    const size_t end = std::min(picture.find('\n', start), picture.size());
    lines.push_back(picture.substr(start, end - start));
    start = end + 1;
  }
  while (!lines.empty() && Blank(lines.front())) lines.erase(lines.begin());
  while (!lines.empty() && Blank(lines.back())) lines.pop_back();
  Rows result;
  for (std::string_view line : lines) {
    const std::string row_name = "row " + std::to_string(result.rows.size() + 1);
    // A blank line in the middle of the picture becomes empty here and is then refused for its
    // missing bars, not skipped.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    // The size is tested first: front() and back() need a character, and a lone bar would
    // otherwise pass as both ends.
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
      result.problem = row_name + " does not stand between two bars";
      return result;
    }
    // Only the outer two bars are cut off, so a '|' drawn in a cell stays part of the row.
    const std::optional<std::u32string> cells = CodePoints(line.substr(1, line.size() - 2));
    if (!cells) {
      result.problem = row_name + " is not UTF-8";
      return result;
    }
    if (cells->size() != kScreenColumns) {
      result.problem = row_name + " has " + std::to_string(cells->size()) + " cells, not 80";
      return result;
    }
    result.rows.push_back(*cells);
  }
  if (result.rows.size() != kScreenRows) {
    result.problem = "it has " + std::to_string(result.rows.size()) + " rows, not 25";
  }
  return result;
}

// Plain picture lines, as ScreenText gives them, as rows of cells.
std::vector<std::u32string> PlainRows(std::string_view picture) {
  std::vector<std::u32string> rows;
  while (!picture.empty()) {
    const size_t end = picture.find('\n');
    rows.push_back(CodePoints(picture.substr(0, end)).value_or(std::u32string()));
    // Relies on every line ending in a line feed, as ScreenText and ScreenColours write them.
    // Without one, `end + 1` would wrap to 0, nothing would be removed and the loop would not end.
    picture.remove_prefix(end + 1);
  }
  return rows;
}

// Rows numbered between bars under a column ruler.
std::string Numbered(const std::vector<std::u32string>& rows) {
  // Four blanks, as wide as the "%2d |" label before each row, so that the ruler stands over the
  // cells.
  std::string out = "    ";
  for (int column = 1; column <= kScreenColumns; ++column) {
    // The tens are written over every tenth column only: '1' over column 10, '8' over column 80.
    // The line below gives the last digit of each column, so column 37 shows 7.
    out += column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ';
  }
  out += "\n    ";
  for (int column = 1; column <= kScreenColumns; ++column) {
    out += static_cast<char>('0' + column % 10);
  }
  out += "\n";
  int number = 1;
  for (const std::u32string& row : rows) {
    char label[16];
    (void)std::snprintf(label, sizeof label, "%2d |", number++);
    out += label;
    for (char32_t c : row) AppendUtf8(out, c);
    out += "|\n";
  }
  return out;
}

using CellName = std::string (*)(const ScreenImage&, int row, int column);

::testing::AssertionResult PictureIs(const ScreenImage& image, std::string_view expected,
                                     const std::string& drawn, const char* what,
                                     CellName describe_drawn, std::string_view legend) {
  const Rows want = SplitPicture(expected);
  const std::vector<std::u32string> have = PlainRows(drawn);
  std::string message;
  // A malformed picture may have too few rows or none, so its cells are compared only when
  // SplitPicture found no problem. The failure text still shows the rows it could read.
  if (!want.problem.empty()) {
    message = std::string("the expected ") + what + " picture is malformed: " + want.problem;
  } else {
    // The test for an empty message ends the outer loop once the inner one has found a difference,
    // so only the first is named.
    for (int row = 1; row <= kScreenRows && message.empty(); ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // Rows and columns count from 1, as in ScreenImage::At, but the vectors from 0.
        const char32_t w = want.rows[row - 1][column - 1];
        if (w == have[row - 1][column - 1]) continue;
        message = std::string(what) + " differs first at row " + std::to_string(row) + ", column " +
                  std::to_string(column) + ": expected '" + Utf8(w) + "', drawn " +
                  describe_drawn(image, row, column);
        break;
      }
    }
    if (message.empty()) return ::testing::AssertionSuccess();
  }
  std::string text = message + "\nexpected:\n" + Numbered(want.rows) + "drawn:\n" + Numbered(have);
  text += legend;
  return ::testing::AssertionFailure() << text;
}

std::string DrawnCharacter(const ScreenImage& image, int row, int column) {
  // Gives the glyph and the byte behind it, as 'A' (41h), since different bytes may look alike on
  // the screen, such as 20h and FFh, both blank.
  const std::uint8_t byte = image.At(row, column).character;
  char hex[8];
  (void)std::snprintf(hex, sizeof hex, "%02Xh", byte);
  return "'" + Utf8(byte == 0 ? kShownNul : Cp437Glyph(byte)) + "' (" + hex + ")";
}

std::string DrawnColour(const ScreenImage& image, int row, int column) {
  // The number matters most for an attribute the legend lacks, where the letter is just '?'.
  const std::uint8_t attribute = image.At(row, column).attribute;
  char hex[8];
  (void)std::snprintf(hex, sizeof hex, "%02Xh", attribute);
  return std::string("'") + ColourLetter(attribute) + "' (attribute " + hex + ")";
}

std::string ShapeName(CursorShape shape) {
  switch (shape) {
    case CursorShape::kNormal: return "normal";
    case CursorShape::kInsert: return "insert";
    case CursorShape::kOverwrite: return "overwrite";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

// The lines of a text, without their "\n".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The reverse of SplitPicture: its result can be read by it again, which lets WithRows take a
// picture that WithRows returned.
std::string FramedRows(const std::vector<std::u32string>& rows) {
  std::string picture;
  for (const std::u32string& row : rows) {
    picture += '|';
    for (char32_t c : row) AppendUtf8(picture, c);
    picture += "|\n";
  }
  return picture;
}

}  // namespace

std::string WithRows(std::string_view picture, std::string_view rows) {
  Rows result = SplitPicture(picture);
  if (!result.problem.empty()) {
    throw std::invalid_argument("the picture is malformed: " + result.problem);
  }
  for (std::string_view line : Lines(rows)) {
    if (Blank(line)) continue;
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    // The first bar ends the row number; later ones are cells or the closing bar.
    const size_t bar = line.find('|');
    // 0 stands for no valid number. "20|" gives 2, then 20; "2x|" falls back to 0 at the 'x', and
    // a line that begins with its bar stays at 0. The range check below refuses all of these
    // zeros.
    int number = 0;
    // The bound on the line's size matters when there is no bar, as `bar` is then the largest
    // size_t.
    for (size_t i = 0; i < bar && i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9') {
        number = 0;
        break;
      }
      number = number * 10 + (line[i] - '0');
    }
    const std::string row = "replacement row \"" + std::string(line.substr(0, 12)) + "...\"";
    if (bar == std::string_view::npos || number < 1 || number > kScreenRows) {
      throw std::invalid_argument(row + " does not begin with a row number from 1 to 25");
    }
    const std::string_view framed = line.substr(bar);
    // A row without its closing bar and one that is not UTF-8 both end up as nothing, and get the
    // same message as a row of the wrong width.
    const std::optional<std::u32string> cells =
        framed.size() >= 2 && framed.back() == '|' ? CodePoints(framed.substr(1, framed.size() - 2))
                                                   : std::nullopt;
    if (!cells || cells->size() != kScreenColumns) {
      throw std::invalid_argument(row + " is not 80 cells between two bars");
    }
    // When a number is given twice, the later line wins.
    result.rows[number - 1] = *cells;
  }
  return FramedRows(result.rows);
}

char ColourLetter(std::uint8_t attribute) {
  for (const LegendEntry& entry : kLegend) {
    if (entry.attribute == attribute) return entry.letter;
  }
  return '?';
}

std::string ScreenText(const ScreenImage& image) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // 00h is caught before the glyph lookup, here and in DrawnCharacter, so that the picture and
      // the message show it alike.
      const std::uint8_t byte = image.At(row, column).character;
      AppendUtf8(text, byte == 0 ? kShownNul : Cp437Glyph(byte));
    }
    text += '\n';
  }
  return text;
}

std::string ScreenColours(const ScreenImage& image) {
  std::string colours;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // All attributes outside the legend become the same '?', so a '?' in an expected picture
      // accepts any of them.
      colours += ColourLetter(image.At(row, column).attribute);
    }
    colours += '\n';
  }
  return colours;
}

::testing::AssertionResult TextIs(const ScreenImage& image, std::string_view expected) {
  return PictureIs(image, expected, ScreenText(image), "text", DrawnCharacter, "");
}

::testing::AssertionResult ColoursAre(const ScreenImage& image, std::string_view expected) {
  return PictureIs(image, expected, ScreenColours(image), "colours", DrawnColour,
                   std::string("legend:\n") + std::string(kColourLegend));
}

namespace {

using PictureCheck = ::testing::AssertionResult (*)(const ScreenImage&, std::string_view);

// The drawn picture with the rows given put in, so that only they can differ.
::testing::AssertionResult RowsAre(const ScreenImage& image, std::string_view rows,
                                   const std::string& drawn, PictureCheck check) {
  std::string expected;
  try {
    // The drawn lines have no bars, so they are framed first for WithRows to read. If `rows`
    // replaces only row 20, the other 24 are compared with themselves, and a difference can come
    // only from row 20.
    expected = WithRows(FramedRows(PlainRows(drawn)), rows);
  } catch (const std::invalid_argument& malformed) {
    return ::testing::AssertionFailure() << "the expected rows are malformed: " << malformed.what();
  }
  return check(image, expected);
}

}  // namespace

::testing::AssertionResult TextRowsAre(const ScreenImage& image, std::string_view rows) {
  return RowsAre(image, rows, ScreenText(image), TextIs);
}

::testing::AssertionResult ColourRowsAre(const ScreenImage& image, std::string_view rows) {
  return RowsAre(image, rows, ScreenColours(image), ColoursAre);
}

::testing::AssertionResult CursorIs(const ScreenImage& image, int row, int column,
                                    CursorShape shape) {
  // A hidden cursor fails even when its position and shape are the expected ones.
  if (image.cursor_visible && image.cursor_row == row && image.cursor_column == column &&
      image.cursor_shape == shape) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "the cursor is " << (image.cursor_visible ? "visible" : "hidden") << " at row "
         << image.cursor_row << ", column " << image.cursor_column << ", "
         << ShapeName(image.cursor_shape) << "; expected visible at row " << row << ", column "
         << column << ", " << ShapeName(shape);
}

::testing::AssertionResult CursorHidden(const ScreenImage& image) {
  // The position is not checked; it only goes into the failure message.
  if (!image.cursor_visible) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the cursor is visible at row " << image.cursor_row
                                       << ", column " << image.cursor_column;
}

}  // namespace km::testing
