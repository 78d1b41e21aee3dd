#pragma once
// The JSON document `kmcnf import` applies: one object whose members name
// settings. It is read event by event (nlohmann-json's SAX interface), so
// that every member is seen as written, a name given twice included, each
// number keeps the text it was written with, and no value however deeply
// nested is ever built in memory.

#include <string>
#include <string_view>
#include <vector>

namespace km {

// What a member's value is in JSON.
enum class JsonKind { kString, kNumber, kBoolean, kNull, kArray, kObject };

// One member of the object as written: its name and, for a string, number or
// boolean, its text (a string's content, a number as written, "true" or
// "false").
struct DocumentMember {
  std::string name;
  JsonKind kind = JsonKind::kString;
  std::string text;
};

// Reads `json` as one JSON object, in UTF-8, with nothing after it but
// blanks; its members in order go to `members`. False, with `problem`
// saying why, when it is no JSON or no object.
bool ReadImportDocument(std::string_view json, std::vector<DocumentMember>& members,
                        std::string& problem);

}  // namespace km
