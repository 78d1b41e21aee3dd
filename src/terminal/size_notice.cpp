/*
 * Wraps the notice at spaces to the window's width, then centres the lines as a block vertically
 * and each by itself horizontally. Each line carries its own cursor move, so no newlines are sent.
 */
#include "terminal/size_notice.h"

#include <string_view>
#include <vector>

namespace km {

namespace {

constexpr std::string_view kSizeNotice =
    "kmconfig needs a terminal of at least 80 x 25 - please enlarge the window";

// The notice split into lines no wider than `width`.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines_out;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the joining space. A word wider than the window still gets its own line and is cut
    // to fit later.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines_out.push_back(line);
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    start = end + 1;
  }
  if (!line.empty()) lines_out.push_back(line);
  return lines_out;
}

}  // namespace

std::string SizeNoticeLines(const TerminfoEntry& entry, int rows, int columns) {
  std::string lines;
  const std::vector<std::string> notice = WrapWords(kSizeNotice, columns > 0 ? columns : 1);
  const int count = static_cast<int>(notice.size());
  // In 20 rows of 60 columns the notice makes lines of 54 and 18 characters: top is 9, left 3 and
  // 21.
  const int top = rows > count ? (rows - count) / 2 : 0;
  for (int i = 0; i < count && top + i < rows; ++i) {
    const std::string text = notice[static_cast<size_t>(i)].substr(0, static_cast<size_t>(columns));
    const int length = static_cast<int>(text.size());
    const int left = columns > length ? (columns - length) / 2 : 0;
    lines += entry.Bytes("cup", top + i, left) + text;
  }
  return lines;
}

}  // namespace km
