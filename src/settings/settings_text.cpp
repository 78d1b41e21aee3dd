#include "settings/settings_text.h"

#include <algorithm>

namespace km {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Splits off the next line of `rest`, without its line end, which goes to
// `end`. Returns false when nothing is left; a last line without a line end
// still counts. CR LF, LF alone (files written with Linux tools) and CR alone
// all end a line, so that no value ever holds a CR or LF: the file is written
// back with each value on exactly one line.
bool NextLine(std::string_view& rest, std::string_view& line, std::string_view& end) {
  if (rest.empty()) return false;
  const size_t at = rest.find_first_of("\r\n");
  if (at == std::string_view::npos) {
    line = rest;
    end = {};
    rest = {};
    return true;
  }
  line = rest.substr(0, at);
  const bool cr_lf = rest[at] == '\r' && at + 1 < rest.size() && rest[at + 1] == '\n';
  end = rest.substr(at, cr_lf ? 2 : 1);
  rest.remove_prefix(at + (cr_lf ? 2 : 1));
  return true;
}

}  // namespace

std::string_view TrimLeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view FirstLine(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find_first_of("\r\n"), bytes.size()));
}

std::string_view TrimBlanks(std::string_view text) {
  return TrimTrailingBlanks(TrimLeadingBlanks(text));
}

std::string FormatSettings(const SettingsTable& table) {
  std::string bytes;
  bytes.append(kSignature).append(kLineEnd);
  for (const SlotInfo& info : Slots()) bytes.append(table[info.slot]).append(kLineEnd);
  return bytes;
}

std::vector<SettingsLine> SplitSettingsLines(std::string_view bytes) {
  std::vector<SettingsLine> lines;
  std::string_view rest = bytes;
  SettingsLine line;
  while (NextLine(rest, line.text, line.end)) lines.push_back(line);
  return lines;
}

bool SettingsLinesComplete(std::string_view bytes) {
  const std::vector<SettingsLine> lines = SplitSettingsLines(bytes);
  const auto count = static_cast<int>(lines.size());
  return count > kSettingsLineCount || (count == kSettingsLineCount && !lines.back().end.empty());
}

bool ParseSettings(std::string_view bytes, SettingsTable& table, int& missing_values) {
  std::string_view rest = bytes;
  std::string_view line;
  std::string_view end;
  if (!NextLine(rest, line, end) || TrimBlanks(line) != kSignature) return false;

  missing_values = 0;
  for (const SlotInfo& info : Slots()) {
    if (NextLine(rest, line, end)) {
      table[info.slot] = TrimBlanks(line);
    } else {
      table[info.slot] = info.factory_default;
      ++missing_values;
    }
  }
  return true;
}

}  // namespace km
