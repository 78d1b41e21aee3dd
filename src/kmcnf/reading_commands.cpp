#include "kmcnf/reading_commands.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

#include "kmcnf/change_report.h"
#include "kmcnf/number_words.h"
#include "kmcnf/settings_document.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "text/cp437.h"

namespace km {

namespace {

// The hint for the invocation's own settings file, which kmcnf can make.
constexpr std::string_view kMakeOne = " (kmcnf defaults writes one)";

// Reads a settings file that must be there and signed, telling why not: on
// standard error, and under --json as the report on standard output too,
// whose message, as a change's, goes without the hint.
bool ReadSigned(const Invocation& invocation, const std::string& path, SettingsDocument& document,
                std::string_view missing_hint) {
  LoadedSettings loaded = LoadSettings(invocation, path);
  if (loaded.outcome != ReadOutcome::kRead) {
    TellFailure(invocation, path, ErrorOf(loaded.outcome), loaded.message,
                loaded.outcome == ReadOutcome::kMissing ? missing_hint : "");
    return false;
  }
  TellMissingValues(invocation, path, loaded.document);
  document = std::move(loaded.document);
  return true;
}

}  // namespace

int Names(const Invocation& invocation, const Options& /*options*/) {
  for (const SlotInfo& info : Slots()) {
    invocation.out << info.slot << '\t' << info.name << '\t' << info.meaning << '\t'
                   << FormText(info.form) << '\n';
  }
  return kKmcnfDone;
}

int Show(const Invocation& invocation, const Options& options) {
  SettingsDocument document;
  if (!ReadSigned(invocation, invocation.path, document, kMakeOne)) return kKmcnfFailed;
  const auto shown = [&](const SlotInfo& info) {
    return !options.non_default || document.values[info.slot] != info.factory_default;
  };
  if (options.json) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const SlotInfo& info : Slots()) {
      if (shown(info)) object[info.name] = Utf8FromCp437(document.values[info.slot]);
    }
    invocation.out << object.dump(2) << '\n';
    return kKmcnfDone;
  }
  for (const SlotInfo& info : Slots()) {
    if (shown(info))
      invocation.out << info.name << " = " << invocation.Printed(document.values[info.slot])
                     << '\n';
  }
  return kKmcnfDone;
}

int Get(const Invocation& invocation, const Options& options) {
  if (options.setting.empty()) return UsageError(invocation, "get takes a setting's name or slot");
  const std::string& name = options.setting.front();
  const std::optional<int> slot = FindSlot(name);
  if (!slot) {
    invocation.ToStderr("no setting named " + Quoted(name) + " (kmcnf names lists them)");
    return kKmcnfFailed;
  }
  SettingsDocument document;
  if (!ReadSigned(invocation, invocation.path, document, kMakeOne)) return kKmcnfFailed;
  invocation.out << invocation.Printed(document.values[*slot]) << '\n';
  return kKmcnfDone;
}

int Check(const Invocation& invocation, const Options& /*options*/) {
  const LoadedSettings loaded = LoadSettings(invocation, invocation.path);
  if (loaded.outcome == ReadOutcome::kTooLarge) {
    // A problem found, told with the others' words on standard output.
    invocation.ToStdout(invocation.path + ": its " + CardinalWords(kSettingsLineCount) +
                        " lines do not end within 1 MiB: no settings file is so large");
    return kKmcnfFailed;
  }
  if (loaded.outcome == ReadOutcome::kMissing || loaded.outcome == ReadOutcome::kFailed) {
    invocation.ToStderr(loaded.message);
    return kKmcnfFailed;
  }
  // Read, signed or not: the form of what is there.
  const std::vector<FileProblem> problems = CheckSettingsFile(loaded.bytes);
  for (const FileProblem& problem : problems) {
    std::string line = invocation.path;
    if (problem.line > 0) line += ':' + std::to_string(problem.line);
    line += ": ";
    if (problem.slot > 0) {
      line += "slot " + std::to_string(problem.slot) + " " +
              std::string(SlotAt(problem.slot).name) + ": ";
    }
    invocation.ToStdout(line + Utf8FromCp437(problem.text));
  }
  return problems.empty() ? kKmcnfDone : kKmcnfFailed;
}

int Diff(const Invocation& invocation, const Options& options) {
  if (options.other.empty()) return UsageError(invocation, "diff takes the other settings file");
  // As diff(1): 0 alike, 1 different, 2 when the files cannot be compared.
  constexpr int kTrouble = 2;
  SettingsDocument mine;
  SettingsDocument other;
  // The other file is not this invocation's to make: no hint for it.
  if (!ReadSigned(invocation, invocation.path, mine, kMakeOne) ||
      !ReadSigned(invocation, options.other.front(), other, "")) {
    return kTrouble;
  }
  bool differ = false;
  for (const SlotInfo& info : Slots()) {
    if (mine.values[info.slot] == other.values[info.slot]) continue;
    differ = true;
    invocation.ToStdout(std::string(info.name) + ": " + invocation.Shown(mine.values[info.slot]) +
                        " -> " + invocation.Shown(other.values[info.slot]));
  }
  return differ ? kKmcnfFailed : kKmcnfDone;
}

}  // namespace km
