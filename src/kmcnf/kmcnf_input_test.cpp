// kmcnf on odd and hostile input: every refusal named in one run, JSON as
// a tool or an attacker may write it, control characters that must not reach
// the terminal, and the values the screens store.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kmcnf/command_line.h"
#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::Kmcnf;
using testing::KmcnfOutcome;
using testing::TempFolder;

// Runs kmcnf on input that is malformed, oversized, ambiguous or full of control characters, and
// checks all it prints and the file it leaves. Four of the tests hand tables of these rows to
// ExpectCases, which starts each row from the factory defaults and compares status, both output
// streams and KM.CNF exactly. The test for control characters has its own table and scans the
// output for forbidden bytes, without comparing text or status. The last test goes on after its
// table: it carries one file through check, show --json and import, then feeds check a series of
// bad values.
struct Case {
  const char* name;
  std::vector<std::string> args;
  // Standard input for the run. The import rows give "-" as their document and so read it from
  // here; the set rows leave it empty.
  std::string in;
  int status;
  std::string err;                                       // all of it
  std::optional<std::string> file_after = std::nullopt;  // nothing: as before (the defaults)
  // Compared even where a row leaves it out, so a refusal row also demands that no change line was
  // printed before the refusal.
  std::string out = "";
};

// Runs each row by itself and compares everything exactly, so the wording and the order of
// messages are part of the test. The checks are EXPECTs: a row that fails one still gets the
// others, and the rows after it still run.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so a setting that one row stores cannot be the old value that the
    // next one sees. The rows name no file, so kmcnf works on the KM.CNF written here.
    TempFolder folder;
    folder.Write("KM.CNF", DefaultsWith());
    const KmcnfOutcome outcome = Kmcnf(c.args, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out, c.out);
    // Without file_after the file must still equal the defaults byte for byte. This is what proves
    // that a run is all or nothing: copies=2 and tax-rate=.06 are good values, but beside
    // colour=red neither may reach the file.
    EXPECT_EQ(folder.Read("KM.CNF"), c.file_after.value_or(DefaultsWith()));
  }
}

// Refusals come in the order the settings were given, and an import words them as set does,
// whether the JSON value was a number (12) or a string ("99"). Each value gets one reason:
// copies=12 is refused for its length. The 70 characters of the last row are over the field's 50
// and also over the 60 that a message quotes, so both the refusal and the shortened quote show.
TEST(KmcnfInput, EveryRefusedValueIsNamedInOneRun) {
  // Slots may be named by number, so a number just past the end must be refused like an unknown
  // word. Taken from kSlotCount, it stays out of range when slots are added.
  const std::string past_the_last = std::to_string(kSlotCount + 1);  // no such slot
  ExpectCases({
      {"three refusals of three kinds",
       {"set", "category-1=\u20ac", "copies=12", "address-tab=99"},
       "",
       1,
       "kmcnf: refused category-1='\u20ac': '\u20ac' (U+20AC) is not in code page 437\n"
       "kmcnf: refused copies='12': longer than its field of 1 character\n"
       "kmcnf: refused address-tab='99': 0 or above 45\n"},
      {"an unknown name among good values",
       {"set", "copies=2", "colour=red", past_the_last + "=1", "tax-rate=.06"},
       "",
       1,
       "kmcnf: refused colour='red': no setting of that name (kmcnf names lists them)\n"
       "kmcnf: refused " +
           past_the_last + "='1': no setting of that name (kmcnf names lists them)\n"},
      {"the same in an import",
       {"import", "-"},
       R"({"category-1": "€", "copies": 12, "address-tab": "99", "colour": "red"})",
       1,
       "kmcnf: refused category-1='\u20ac': '\u20ac' (U+20AC) is not in code page 437\n"
       "kmcnf: refused copies='12': longer than its field of 1 character\n"
       "kmcnf: refused address-tab='99': 0 or above 45\n"
       "kmcnf: refused colour='red': no setting of that name (kmcnf names lists them)\n"},
      {"a long value is quoted by its start",
       {"set", "heading-1=" + std::string(70, 'x')},
       "",
       1,
       "kmcnf: refused heading-1='" + std::string(60, 'x') +
           "...': longer than its field of 50 characters\n"},
  });
}

TEST(KmcnfInput, AnImportTakesOneObjectOfDistinctSettingsAndNothingElse) {
  // Well-formed JSON of about 400,000 bytes, below the 1 MiB limit, so neither syntax nor size can
  // be the reason for refusing it. A parser that called itself once per bracket could run out of
  // stack here.
  const std::string deep =
      "{\"heading-1\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  // Some numbers are counted from the text. The raw NUL row gives its length, 16, because a string
  // built from the literal alone would end at the NUL. In the row with two objects the first takes
  // 15 columns and a space follows, so the error is at column 17. The unclosed string has 15
  // characters up to its opening quote and 100 after it, so the error is at column 116; its quoted
  // token is cut to 60 characters, the quote and 59 x.
  ExpectCases({
      {"a name given twice",
       {"import", "-"},
       R"({"copies": "2", "tax-rate": ".06", "copies": "3"})",
       1,
       "kmcnf: refused copies='3': given twice\n"},
      {"a name and its slot number",
       {"import", "-"},
       R"({"tax-rate": ".06", "44": ".07"})",
       1,
       "kmcnf: refused 44='.07': the same setting as tax-rate, given too\n"},
      {"a NUL byte as written",
       {"import", "-"},
       std::string("{\"copies\": \"2\0\"}", 16),
       1,
       "kmcnf: -: holds a NUL byte, which no JSON text does\n"},
      {"a NUL character as \\u0000 in a value",
       {"import", "-"},
       R"({"heading-1": "a\u0000b"})",
       1,
       "kmcnf: refused heading-1='a\\x00b': holds a NUL character (\\u0000)\n"},
      {"a NUL character in a name",
       {"import", "-"},
       R"({"copies\u0000": "2"})",
       1,
       "kmcnf: refused copies\\x00='2': a name holding a NUL character (\\u0000)\n"},
      {"anything after the object",
       {"import", "-"},
       R"({"copies": "2"} {"copies": "3"})",
       1,
       "kmcnf: -: not JSON: parse error at line 1, column 17: syntax error while parsing value "
       "- unexpected '{'; expected end of input; last read: '\"2\"} {'\n"},
      {"nested 200,000 deep inside a value",
       {"import", "-"},
       deep,
       1,
       "kmcnf: refused heading-1: a JSON array, which no setting takes\n"},
      {"nested 200,000 deep at the top",
       {"import", "-"},
       std::string(200000, '[') + std::string(200000, ']'),
       1,
       "kmcnf: -: not a JSON object of setting names and values\n"},
      {"more than 1 MiB",
       {"import", "-"},
       "{\"heading-1\": \"" + std::string(1 << 20, 'x') + "\"}",
       1,
       "kmcnf: -: larger than 1 MiB, more than any settings document; not read further\n"},
      {"a long token is quoted by its start",
       {"import", "-"},
       "{\"heading-1\": \"" + std::string(100, 'x'),
       1,
       "kmcnf: -: not JSON: parse error at line 1, column 116: syntax error while parsing value "
       "- invalid string: missing closing quote; last read: '\"" +
           std::string(59, 'x') + "...'\n"},
      {"no JSON",
       {"import", "-"},
       "copies=2",
       1,
       "kmcnf: -: not JSON: parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: 'c'\n"},
      {"an empty object changes nothing", {"import", "-"}, "{ }", 0, ""},
  });
}

// Numbers and booleans pass where the setting's form takes them, so that
// YAML variables turned into JSON by a tool go straight through.
TEST(KmcnfInput, JsonNumbersAndBooleansAreTakenAsTheirText) {
  // Numbers are taken as written, not as converted: 1234.50 keeps its last zero, 1e-3 is refused
  // for its 'e', and the twenty nines are refused for their length with each digit intact. For the
  // flags, false becomes NO and true becomes YES, but terms-1 refuses true although the word would
  // fit as text. Change lines follow slot order, not the document's: copies is given first, yet
  // invoice-start is listed first.
  ExpectCases({
      {"what YAML gives",
       {"import", "-"},
       R"({"copies": 2, "tax-rate": 0.0625, "invoice-start": 20999, "letterhead": false,
           "double-wide": true, "starting-line": 7, "heading-1": 1234.50})",
       0,
       "",
       DefaultsWith({{slot::kInvoiceStart, "20999"},
                     {slot::kCopies, "2"},
                     {slot::kLetterhead, "NO"},
                     {slot::kStartingLine, "7"},
                     {slot::Heading(1), "1234.50"},
                     {slot::kTaxRate, "0.0625"},
                     {slot::kDoubleWide, "YES"}}),
       "invoice-start: 9999 -> 20999\ncopies: 1 -> 2\nletterhead: YES -> NO\nstarting-line: 0 -> "
       "7\nheading-1: YOUR COMPANY'S NAME & ADDRESS GOES HERE -> 1234.50\ntax-rate: .05 -> "
       "0.0625\ndouble-wide: NO -> YES\n"},
      {"numbers the setting's field does not take",
       {"import", "-"},
       R"({"copies": -1, "tax-rate": 1e-3, "customer-start": 99999999999999999999})",
       1,
       "kmcnf: refused copies='-1': longer than its field of 1 character\n"
       "kmcnf: refused tax-rate='1e-3': 'e' is not taken: the field takes digits and "
       "punctuation only\n"
       "kmcnf: refused customer-start='99999999999999999999': longer than its field of 6 "
       "characters\n"},
      {"a boolean where no flag is, null, arrays and objects",
       {"import", "-"},
       R"({"terms-1": true, "heading-1": null, "heading-2": [], "heading-3": {"a": 1}})",
       1,
       "kmcnf: refused terms-1='true': a JSON boolean, which only the YES or NO settings take\n"
       "kmcnf: refused heading-1: a JSON null, which no setting takes\n"
       "kmcnf: refused heading-2: a JSON array, which no setting takes\n"
       "kmcnf: refused heading-3: a JSON object, which no setting takes\n"},
  });
}

// Nothing a user, a file or a JSON document holds drives the terminal that
// shows kmcnf's messages and change lines.
TEST(KmcnfInput, NoControlCharacterReachesTheTerminal) {
  // Tells whether a text holds a control character. Newline is allowed because messages and change
  // lines end in it; tab and carriage return are not.
  const auto controls = [](const std::string& text) {
    for (const char c : text) {
      // Where char is signed, a byte such as E9h would be negative, and the test for values below
      // 20h would take it for a control character.
      const auto byte = static_cast<unsigned char>(c);
      // The test is by byte, not by character. In UTF-8 é is C3 A9 and passes, but € is E2 82 AC
      // and its middle byte counts as a control, so a row whose output holds such a character
      // would fail here.
      if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
        return true;
      }
    }
    return text.find("\xC2\x9B") != std::string::npos;
  };
  // Rows carry no expected text or status, just a way in for control bytes: a JSON value or name,
  // an argument, a file's name, or values already stored. Where 2J follows \x9b the literal is
  // split, because a hex escape takes in every hex digit after it and would swallow the 2.
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> args;
    std::string in;
  } cases[] = {
      {"a title set through a JSON value",
       DefaultsWith(),
       {"import", "-"},
       R"({"heading-1":"\u001b]0;owned\u0007"})"},
      {"C1 through a JSON value", DefaultsWith(), {"import", "-"}, R"({"heading-1":"\u009b2J"})"},
      {"a JSON name", DefaultsWith(), {"import", "-"}, R"({"\u001b[2J": "x"})"},
      {"a value on the command line", DefaultsWith(), {"set", "heading-1=\x1b]0;owned\x07"}, ""},
      {"a name on the command line", DefaultsWith(), {"set", "\x1b[2J=1"}, ""},
      {"a raw value",
       DefaultsWith(),
       {"--raw", "set",
        "heading-1=\x9b"
        "2J\x1b[H"},
       ""},
      {"a name to get", DefaultsWith(), {"get", "\x1b[2J"}, ""},
      {"the file's name", DefaultsWith(), {"-f", "\x1b]0;owned\x07", "show"}, ""},
      {"an unknown option", DefaultsWith(), {"show", "--\x1b[2J"}, ""},
      {"a file's values in change lines under --raw",
       DefaultsWith({{slot::Heading(1), "\x1b]0;owned\x07"},
                     {33,
                      "\x9b"
                      "2J"}}),
       {"--raw", "set", "heading-1=a", "heading-2=b"},
       ""},
      {"a file's values in diff lines", DefaultsWith(), {"--raw", "diff", "other.cnf"}, ""},
      {"a file's values in check lines",
       DefaultsWith({{slot::Heading(1), "\x1b]0;owned\x07"}}),
       {"check"},
       ""},
      {"a document's broken token", DefaultsWith(), {"import", "-"}, "\x1b]0;owned\x07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.Write("KM.CNF", c.file);
    // Written for every row, though just the diff row names it. KM.CNF holds the defaults there,
    // so both headings differ and their control bytes have to pass through the diff lines.
    folder.Write("other.cnf", DefaultsWith({{slot::Heading(1), "\x1b]0;owned\x07"},
                                            {33,
                                             "\x9b"
                                             "2J"}}));
    const KmcnfOutcome outcome = Kmcnf(c.args, c.in);
    // PrintToString shows control bytes as escapes, so a failing row does not send to the terminal
    // what it complains of.
    EXPECT_FALSE(controls(outcome.err)) << ::testing::PrintToString(outcome.err);
    EXPECT_FALSE(controls(outcome.out)) << ::testing::PrintToString(outcome.out);
    // Silence would pass both checks above, so the row must have printed something.
    EXPECT_NE(outcome.err + outcome.out, "");
  }
  // Values themselves are printed as they are: that is what get and show are for.
  TempFolder folder;
  folder.Write("KM.CNF", DefaultsWith({{slot::Heading(1), "\x1b]0;x\x07"}}));
  // Under the same --raw the change lines above had to hide these bytes; get must hand them over
  // whole, with one newline added.
  EXPECT_EQ(Kmcnf({"--raw", "get", "heading-1"}).out, "\x1b]0;x\x07\n");
}

// What the screens store, kmcnf stores: terms in capitals, the paper's and
// envelope's digits as typed; and what check passes, import takes back.
TEST(KmcnfInput, ValuesAreStoredAsTheScreensStoreThem) {
  // Capitals reach the ASCII letters only: é keeps its code 82h, so Café becomes CAF, 82h. The
  // starting line and the tab keep the zero typed in front, so 07 is not cut to 7.
  ExpectCases({
      {"terms in capitals",
       {"set", "terms-1=net 30 days", "terms-10=Caf\u00e9 only"},
       "",
       0,
       "",
       DefaultsWith({{slot::Terms(1), "NET 30 DAYS"}, {slot::Terms(10), "CAF\x82 ONLY"}}),
       "terms-1: PAID - CASH -> NET 30 DAYS\nterms-10: SPECIAL PRE-ARRANGEMENT -> CAF\u00e9 "
       "ONLY\n"},
      {"the digits typed for the starting line and the tab",
       {"set", "starting-line=07", "address-tab=05"},
       "",
       0,
       "",
       DefaultsWith({{slot::kStartingLine, "07"}, {slot::kAddressTab, "05"}}),
       "starting-line: 0 -> 07\naddress-tab: 1 -> 05\n"},
  });
  // A file check passes, with what the screens leave (terms in lower case
  // after leaving early, padded names, "07"), goes back whole.
  TempFolder folder;
  // Chosen to differ from the defaults in ways that could be lost or refused on the way back:
  // padding to the full 11 characters of a category name, a line of blanks, lower-case terms, a
  // leading zero, and two bytes above 7Fh that must pass through UTF-8 in the JSON.
  const std::string file = DefaultsWith({{CategoryNameSlot(1), "Parts      "},
                                         {slot::kLineCharacter, "\xC4"},
                                         {slot::kLeftFiller, "\xB1"},
                                         {slot::Terms(1), "net 30 days"},
                                         {slot::kStartingLine, "07"},
                                         {slot::kLastLine, std::string(79, ' ')}});
  folder.Write("KM.CNF", file);
  // An ASSERT, since what follows is a claim about files that check passes.
  ASSERT_EQ(Kmcnf({"check"}).status, 0);
  const KmcnfOutcome shown = Kmcnf({"show", "--json"});
  // The defaults go back first, so that the import has real changes to accept.
  folder.Write("KM.CNF", DefaultsWith());
  const KmcnfOutcome imported = Kmcnf({"import", "-"}, shown.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  // And what set refuses, check finds.
  for (const auto& [slot, value] :
       std::vector<std::pair<int, std::string>>{{slot::kLineCharacter, "x"},
                                                {slot::kLeftFiller, "\xB0"},
                                                {slot::kCopies, "0"},
                                                {slot::kAddressTab, "0"},
                                                {slot::kTaxRate, ""}}) {
    // One bad value at a time, so that a status of 1 can be put down to that value. B0h is refused
    // as the left filler where B1h passed above. An empty tax rate is a problem once it stands in
    // a file, although set takes "tax-rate=" and stores .00.
    folder.Write("KM.CNF", DefaultsWith({{slot, value}}));
    EXPECT_EQ(Kmcnf({"check"}).status, 1) << "slot " << slot << " '" << value << "'";
  }
}

}  // namespace
}  // namespace km
