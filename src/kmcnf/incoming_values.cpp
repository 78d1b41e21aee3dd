#include "kmcnf/incoming_values.h"

#include <istream>
#include <map>
#include <set>

#include "kmcnf/value_text.h"
#include "settings/slot_map.h"

namespace km {

namespace {

// A member's value as its setting takes it: strings as they are, numbers as
// written, true and false as YES and NO where the setting is a yes/no one.
void TakeMember(Incoming& incoming, const DocumentMember& member) {
  switch (member.kind) {
    case JsonKind::kString:
      if (member.text.find('\0') != std::string::npos) {
        incoming.problem = "holds a NUL character (\\u0000)";
        return;
      }
      // JSON is UTF-8 whatever --raw says.
      Convert(incoming, member.text, /*raw=*/false);
      return;
    case JsonKind::kNumber: incoming.value = member.text; return;
    case JsonKind::kBoolean:
      if (SlotAt(*incoming.slot).form != SlotForm::kYesNo) {
        incoming.problem = "a JSON boolean, which only the YES or NO settings take";
        return;
      }
      incoming.value = member.text == "true" ? "YES" : "NO";
      return;
    case JsonKind::kNull: incoming.problem = "a JSON null, which no setting takes"; return;
    case JsonKind::kArray: incoming.problem = "a JSON array, which no setting takes"; return;
    case JsonKind::kObject: incoming.problem = "a JSON object, which no setting takes"; return;
  }
}

}  // namespace

void Convert(Incoming& incoming, const std::string& text, bool raw) {
  if (raw) {
    incoming.value = text;
  } else if (!Cp437FromUtf8(text, incoming.value, incoming.problem)) {
    incoming.value.clear();
  }
}

std::vector<Incoming> IncomingMembers(const std::vector<DocumentMember>& members) {
  std::vector<Incoming> incoming;
  std::set<std::string> names;
  std::map<int, std::string> named_slots;  // the name each slot was first given by
  for (const DocumentMember& member : members) {
    // A string, number or boolean has a text that a message quotes.
    const bool has_text = member.kind == JsonKind::kString || member.kind == JsonKind::kNumber ||
                          member.kind == JsonKind::kBoolean;
    Incoming value;
    value.name = member.name;
    if (has_text) value.given = member.text;
    value.slot = FindSlot(member.name);
    const bool repeated = !names.insert(member.name).second;
    if (member.name.find('\0') != std::string::npos) {
      value.problem = "a name holding a NUL character (\\u0000)";
    } else if (repeated) {
      value.problem = "given twice";
    } else if (!value.slot) {
      value.problem = "no setting of that name (kmcnf names lists them)";
    } else if (const auto first = named_slots.find(*value.slot); first != named_slots.end()) {
      value.problem = "the same setting as " + first->second + ", given too";
    } else {
      named_slots.emplace(*value.slot, member.name);
      TakeMember(value, member);
    }
    incoming.push_back(std::move(value));
  }
  return incoming;
}

bool ReadDocument(const Invocation& invocation, const std::string& input, std::string& text,
                  std::string& why_not) {
  std::string reason;
  ReadOutcome outcome = ReadOutcome::kRead;
  if (input == "-") {
    // No more than the largest document, and one byte to tell it is larger.
    text.assign(kLargestDocument + 1, '\0');
    invocation.in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(invocation.in.gcount()));
    if (text.size() > kLargestDocument) outcome = ReadOutcome::kTooLarge;
  } else {
    outcome = invocation.files.ReadDocument(input, text, reason);
  }
  if (outcome == ReadOutcome::kRead) return true;
  // A document is no settings file: its own words for one too large.
  why_not = outcome == ReadOutcome::kTooLarge
                ? input + ": larger than 1 MiB, more than any settings document; not read further"
                : WhyNotRead(input, outcome, reason);
  return false;
}

}  // namespace km
