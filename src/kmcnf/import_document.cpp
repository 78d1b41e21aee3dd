#include "kmcnf/import_document.h"

#include <nlohmann/json.hpp>
#include <string>

#include "kmcnf/value_text.h"

namespace km {

namespace {

using Json = nlohmann::json;

// Collects the top object's members; anything inside a member's array or
// object is only counted, so that a value nested 200,000 deep costs no
// more than its bytes.
class MemberReader : public nlohmann::json_sax<Json> {
 public:
  MemberReader(std::vector<DocumentMember>& members, std::string& problem)
      : members_(members), problem_(problem) {}

  bool null() override { return Value(JsonKind::kNull, ""); }
  bool boolean(bool value) override { return Value(JsonKind::kBoolean, value ? "true" : "false"); }
  // JSON writes an integer as its digits alone, with no leading zeros or
  // plus sign: the value's digits are the text as written.
  bool number_integer(number_integer_t value) override {
    return Value(JsonKind::kNumber, std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    return Value(JsonKind::kNumber, std::to_string(value));
  }
  bool number_float(number_float_t /*value*/, const string_t& written) override {
    return Value(JsonKind::kNumber, written);
  }
  bool string(string_t& value) override { return Value(JsonKind::kString, std::move(value)); }
  bool binary(binary_t& /*value*/) override { return Value(JsonKind::kNull, ""); }

  bool start_object(std::size_t /*elements*/) override { return Open(JsonKind::kObject); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*elements*/) override { return Open(JsonKind::kArray); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    if (depth_ == 1) members_.push_back({std::move(name), JsonKind::kString, {}});
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& last_token,
                   const nlohmann::detail::exception& error) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 3:
    // syntax error ...; last read: '...'": the place and the reason, and at
    // most a short piece of what was read.
    std::string what = error.what();
    const size_t start = what.find("] ");
    if (start != std::string::npos) what.erase(0, start + 2);
    const size_t last_read = what.find("; last read:");
    if (last_read != std::string::npos) what.erase(last_read);
    problem_ = "not JSON: " + what;
    if (!last_token.empty()) problem_ += "; last read: '" + Excerpt(last_token) + "'";
    return false;
  }

 private:
  // A value at the top of the document or of a member.
  bool Value(JsonKind kind, std::string text) {
    if (depth_ == 0) return NoObject();
    if (depth_ == 1 && !members_.empty()) {
      members_.back().kind = kind;
      members_.back().text = std::move(text);
    }
    return true;
  }

  bool Open(JsonKind kind) {
    if (depth_ == 0 && kind != JsonKind::kObject) return NoObject();
    if (depth_ == 1 && !members_.empty()) members_.back().kind = kind;
    ++depth_;
    return true;
  }

  bool Close() {
    --depth_;
    return true;
  }

  bool NoObject() {
    problem_ = "not a JSON object of setting names and values";
    return false;
  }

  std::vector<DocumentMember>& members_;
  std::string& problem_;
  long depth_ = 0;
};

}  // namespace

bool ReadImportDocument(std::string_view json, std::vector<DocumentMember>& members,
                        std::string& problem) {
  members.clear();
  problem.clear();
  MemberReader reader(members, problem);
  // Strict: nothing but blanks may follow the object.
  const bool read = Json::sax_parse(json, &reader, Json::input_format_t::json, /*strict=*/true);
  if (!read && problem.empty()) problem = "not a JSON object of setting names and values";
  return read && problem.empty();
}

}  // namespace km
