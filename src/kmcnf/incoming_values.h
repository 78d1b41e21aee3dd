#pragma once
// The values a change brings in, before the settings' rules see them: typed
// on the command line (set) or the members of the JSON document that import
// reads (a file, a pipe or standard input), each with what is wrong with it
// before any rule is asked.

#include <optional>
#include <string>
#include <vector>

#include "kmcnf/import_document.h"
#include "kmcnf/invocation.h"

namespace km {

// A value as it came in, before the settings' rules.
struct Incoming {
  std::string name;                  // as given
  std::optional<std::string> given;  // as given, for messages; none for an array and the like
  std::optional<int> slot;
  std::string value;    // code page 437
  std::string problem;  // why it is refused before the rules are asked
};

// A value typed on the command line or read from JSON, in code page 437.
void Convert(Incoming& incoming, const std::string& text, bool raw);

// The document's members as values to apply, each refused that names no
// setting, or one named before.
std::vector<Incoming> IncomingMembers(const std::vector<DocumentMember>& members);

// Reads the document to import from `input` (a file, or "-" for standard
// input) into `text`; false, with `why_not` ("INPUT: why"), when it cannot
// be read or is larger than any settings document.
bool ReadDocument(const Invocation& invocation, const std::string& input, std::string& text,
                  std::string& why_not);

}  // namespace km
