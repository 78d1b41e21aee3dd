/*
 * Turns the bytes of a settings file into a document and back, judges a file's form, and puts new
 * values into a document. A document holds two tables kept in step: the lines as written, the only
 * one DocumentBytes puts out, and the trimmed values, against which a change is measured. The
 * signature is at index 0 of the split lines, so a slot's number is also its index there, and its
 * line number in a message is one higher.
 */
#include "kmcnf/settings_document.h"

#include <map>

#include "kmcnf/number_words.h"
#include "settings/settings_text.h"
#include "settings/slot_rules.h"

namespace km {

namespace {

// Asked only about an end that is not CR LF, so whatever is neither a lone LF nor a lone CR counts
// as no end.
std::string LineEndProblem(std::string_view end) {
  if (end == "\n") return "ends in LF alone, not CR LF";
  if (end == "\r") return "ends in CR alone, not CR LF";
  return "has no line end; CR LF belongs there";
}

}  // namespace

SettingsDocument ReadSettingsDocument(std::string_view bytes) {
  SettingsDocument document;
  // Split as the programs' loader splits a file, and trimmed as it trims.
  const std::vector<SettingsLine> lines = SplitSettingsLines(bytes);
  document.signed_right = !lines.empty() && TrimBlanks(lines[0].text) == kSignature;
  // The tables are not filled without the signature, so callers look at signed_right first.
  if (!document.signed_right) return document;
  for (const SlotInfo& info : Slots()) {
    // With 57 lines the indexes run from 0 to 56: slot 56 is still read, slot 57 takes its
    // default.
    if (info.slot < static_cast<int>(lines.size())) {
      document.lines[info.slot] = lines[info.slot].text;
      document.values[info.slot] = TrimBlanks(lines[info.slot].text);
    } else {
      document.lines[info.slot] = info.factory_default;  // the default stands in
      document.values[info.slot] = info.factory_default;
      ++document.missing_values;
    }
  }
  return document;
}

SettingsDocument FactoryDocument() {
  SettingsDocument document;
  document.signed_right = true;
  ApplyFactoryDefaults(document.lines);
  ApplyFactoryDefaults(document.values);
  return document;
}

std::string DocumentBytes(const SettingsDocument& document) {
  return FormatSettings(document.lines);
}

std::vector<FileProblem> CheckSettingsFile(std::string_view bytes) {
  std::vector<FileProblem> problems;
  const std::vector<SettingsLine> lines = SplitSettingsLines(bytes);
  // Must come before the signature test, which reads lines[0].
  if (lines.empty()) {
    problems.push_back({0, 0, "empty: no signature and no settings"});
    return problems;
  }
  if (TrimBlanks(lines[0].text) != kSignature) {
    problems.push_back(
        {1, 0, "the first line is not the signature \"" + std::string(kSignature) + "\""});
  }
  const int line_count = static_cast<int>(lines.size());
  // Runs even after a wrong signature, so that one check tells all, and stops at the last slot's
  // line: what follows is not judged line by line.
  for (int index = 0; index < line_count && index < kSettingsLineCount; ++index) {
    if (lines[index].end != "\r\n")
      problems.push_back({index + 1, 0, LineEndProblem(lines[index].end)});
    if (index == 0) continue;
    if (auto problem = FormProblem(index, TrimBlanks(lines[index].text))) {
      problems.push_back({index + 1, index, *problem});
    }
  }
  // The count includes the signature: 57 lines make 56 value lines, and the first missing slot is
  // 57.
  if (line_count < kSettingsLineCount) {
    problems.push_back({0, 0,
                        std::to_string(line_count - 1) + " value lines, not " +
                            std::to_string(kSlotCount) + ": slots " + std::to_string(line_count) +
                            " to " + std::to_string(kSlotCount) + " are missing"});
  } else if (line_count > kSettingsLineCount) {
    // Said once, however much follows: a settings file is read no further.
    problems.push_back({kSettingsLineCount + 1, 0,
                        "the file goes on after the " + OrdinalWords(kSettingsLineCount) +
                            " line; a save drops that"});
  }
  return problems;
}

void ApplyValues(SettingsDocument& document, const std::vector<GivenValue>& given,
                 std::vector<SettingChange>& changes, std::vector<RefusedValue>& refusals) {
  std::map<int, std::string> stored;  // slot order
  for (const GivenValue& value : given) {
    const TakenValue taken = TakeValue(value.slot, value.value);
    if (!taken.taken) {
      // Goes on to the next value, so that the caller hears of every refusal at once.
      refusals.push_back({value.slot, value.value, taken.refusal});
      continue;
    }
    stored[value.slot] = taken.value;
  }
  // Looks at the whole vector, so `refusals` must come in empty or nothing is applied.
  if (!refusals.empty()) return;
  for (const auto& [slot, value] : stored) {
    // Compared with the trimmed value, so a padded line whose value stays the same keeps its
    // blanks.
    if (value == document.values[slot]) continue;
    // Recorded before the assignments below overwrite the old value.
    changes.push_back({slot, document.values[slot], value});
    document.lines[slot] = value;
    document.values[slot] = value;
  }
}

}  // namespace km
