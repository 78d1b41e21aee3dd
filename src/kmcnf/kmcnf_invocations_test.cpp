// kmcnf's commands in one table: each invocation on a settings file as it
// stands, what it prints, its exit status and the file it leaves.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kmcnf/command_line.h"
#include "kmcnf/number_words.h"
#include "settings/settings_text.h"
#include "settings/slot_map.h"
#include "support/kmcnf_run.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::DefaultsWith;
using testing::Kmcnf;
using testing::TempFolder;
using Outcome = testing::KmcnfOutcome;

// Runs kmcnf once per row on a KM.CNF given by the row, or on none, and compares the exit status,
// both output streams and the file afterwards. The rows cover get, set, import, defaults, check
// and show, with the options that change what is written or how bytes are shown. One loop serves
// them all: it makes a fresh folder, writes the file if there is one, runs the command and then
// decides which contents to expect. Rows do not depend on each other or on their order.
struct Case {
  const char* name;
  std::optional<std::string> file;  // KM.CNF before; nothing: no file
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  std::optional<std::string> file_after = std::nullopt;  // nothing: as before
  // Last because few rows need it. Rows are filled by position, so one that gives input must also
  // spell out file_after, as std::nullopt where the file stays as it was.
  std::string in = "";
};

// Values are put in their stored form before they are compared and listed: an empty tax rate
// becomes .00, 000123 becomes 123, no becomes NO, and "Net 60  " loses its trailing blanks and
// gets capitals. The list follows the slots, so customer-start comes before tax-rate although it
// was typed after it. Padding that a file already has is left out by get, yet stays in the file
// when another setting is changed.
TEST(Kmcnf, InvocationsAndWhatTheyLeave) {
  // Also the source of the files with a wrong signature. "KOVA-MAXI 2.8" and its line end take 15
  // bytes, so substr(15) is the file without its first line; with another first line put before
  // it, the file differs from a good one in the signature alone.
  const std::string defaults = DefaultsWith();
  const Case cases[] = {
      {"get by name and by slot", defaults, {"get", "tax-rate"}, 0, ".05\n", ""},
      {"get by slot", defaults, {"get", "57"}, 0, "SHIPPING\n", ""},
      {"get a padded name as loaded",
       DefaultsWith({{CategoryNameSlot(12), "SHIPPING   "}}),
       {"get", "category-12"},
       0,
       "SHIPPING\n",
       ""},
      {"set normalises and lists the changes in slot order",
       defaults,
       {"set", "tax-rate=", "customer-start=000123", "tax-category-1=no", "terms-1=Net 60  "},
       0,
       "customer-start: 1 -> 123\nterms-1: PAID - CASH -> NET 60\n"
       "tax-rate: .05 -> .00\ntax-category-1: YES -> NO\n",
       "",
       DefaultsWith({{slot::kCustomerStart, "123"},
                     {slot::Terms(1), "NET 60"},
                     {slot::kTaxRate, ".00"},
                     {CategoryTaxSlot(1), "NO"}})},
      {"all or nothing: one refused, nothing written",
       defaults,
       {"set", "copies=3", "starting-line=16"},
       1,
       "",
       "kmcnf: refused starting-line='16': above 15\n"},
      {"every refusal named",
       defaults,
       {"set", "address-tab=0", "category-1=" + std::string(12, 'x'), "double-wide=maybe"},
       1,
       "",
       "kmcnf: refused address-tab='0': 0 or above 45\n"
       "kmcnf: refused category-1='xxxxxxxxxxxx': longer than its field of 11 characters\n"
       "kmcnf: refused double-wide='maybe': not YES or NO\n"},
      {"a character its field does not take",
       defaults,
       {"set", "copies=x"},
       1,
       "",
       "kmcnf: refused copies='x': 'x' is not taken: the field takes digits only\n"},
      {"UTF-8 in, code page 437 in the file",
       defaults,
       {"set", "category-1=Caf\u00e9 \u00bd"},
       0,
       "category-1: Sale Cat #1 -> Caf\u00e9 \u00bd\n",
       "",
       DefaultsWith({{CategoryNameSlot(1), "Caf\x82 \xAB"}})},
      {"a character code page 437 lacks",
       defaults,
       {"set", "category-1=5 \u20ac"},
       1,
       "",
       "kmcnf: refused category-1='5 \u20ac': '\u20ac' (U+20AC) is not in code page 437\n"},
      // A change line is no value: bytes 80h to 9Fh, C1 controls to an
      // eight-bit terminal, are shown by their codes.
      {"--raw: the bytes as they are",
       DefaultsWith({{CategoryNameSlot(1), "Caf\x82"}}),
       {"--raw", "set", "category-2=Th\x82 \xE9t\xE9"},
       0,
       "category-2: Sale Cat #2 -> Th\\x82 \xE9t\xE9\n",
       "",
       DefaultsWith({{CategoryNameSlot(1), "Caf\x82"}, {CategoryNameSlot(2), "Th\x82 \xE9t\xE9"}})},
      {"--raw get",
       DefaultsWith({{CategoryNameSlot(1), "Caf\x82"}}),
       {"--raw", "get", "1"},
       0,
       "Caf\x82\n",
       ""},
      {"dry run writes nothing",
       defaults,
       {"set", "--dry-run", "copies=2"},
       0,
       "copies: 1 -> 2\n",
       ""},
      {"untouched lines keep their bytes, lines after the last slot's go",
       DefaultsWith({{CategoryNameSlot(1), "Sale Cat #1"}, {CategoryNameSlot(12), "SHIPPING   "}}) +
           "extra\r\n",
       {"set", "copies=2"},
       0,
       "copies: 1 -> 2\n",
       "",
       DefaultsWith({{slot::kCopies, "2"}, {CategoryNameSlot(12), "SHIPPING   "}})},
      {"a wrong signature is left alone",
       "KOVA-MAXI 2.7\r\n" + defaults.substr(15),
       {"set", "copies=2"},
       1,
       "",
       "kmcnf: KM.CNF: not a settings file: its first line is not \"KOVA-MAXI 2.8\"; left as it "
       "is (--force starts it afresh from the factory defaults)\n"},
      {"with --force a wrong signature is started afresh",
       "KOVA-MAXI 2.7\r\n" + defaults.substr(15),
       {"set", "--force", "copies=2"},
       0,
       "KM.CNF: not a settings file; replaced by the factory defaults\ncopies: 1 -> 2\n",
       "",
       DefaultsWith({{slot::kCopies, "2"}})},
      {"--force keeps a settings file's other settings",
       DefaultsWith({{slot::kTaxRate, ".07"}}),
       {"import", "--force", "-"},
       0,
       "copies: 1 -> 2\n",
       "",
       DefaultsWith({{slot::kCopies, "2"}, {slot::kTaxRate, ".07"}}),
       R"({"copies": "2"})"},
      {"a missing file is an error",
       std::nullopt,
       {"show"},
       1,
       "",
       "kmcnf: KM.CNF: no such file (kmcnf defaults writes one)\n"},
      {"defaults makes one", std::nullopt, {"defaults"}, 0, "", "", defaults},
      {"defaults replaces a file only with --force",
       DefaultsWith({{slot::kCopies, "2"}}),
       {"defaults"},
       1,
       "",
       "kmcnf: KM.CNF exists; nothing written (--force replaces it with the factory defaults)\n"},
      {"defaults --force",
       "garbage",
       {"defaults", "--force"},
       0,
       "KM.CNF: not a settings file; replaced by the factory defaults\n",
       "",
       defaults},
      {"defaults --force --dry-run",
       "garbage",
       {"defaults", "--force", "--dry-run"},
       0,
       "KM.CNF: not a settings file; it would be replaced by the factory defaults\n",
       ""},
      {"check: a clean file",
       DefaultsWith({{CategoryNameSlot(1), "Padded     "}}),
       {"check"},
       0,
       "",
       ""},
      {"check: each problem with its line, slot and name",
       DefaultsWith({{slot::kCustomerStart, "0123"}, {CategoryTaxSlot(1), "yes"}}) + "more\r\n",
       {"check"},
       1,
       "KM.CNF:13: slot 12 customer-start: leading zeros, which are never stored\n"
       "KM.CNF:46: slot 45 tax-category-1: not YES or NO\n"
       "KM.CNF:" +
           std::to_string(kSettingsLineCount + 1) + ": the file goes on after the " +
           OrdinalWords(kSettingsLineCount) + " line; a save drops that\n",
       ""},
      {"import from standard input",
       defaults,
       {"import", "-"},
       0,
       "copies: 1 -> 4\ncategory-12: SHIPPING -> Fracht \u00c4\n",
       "",
       DefaultsWith({{slot::kCopies, "4"}, {CategoryNameSlot(12), "Fracht \x8E"}}),
       R"({"category-12": "Fracht \u00c4", "copies": "4"})"},
      {"import: all or nothing",
       defaults,
       {"import", "-"},
       1,
       "",
       "kmcnf: refused colour='red': no setting of that name (kmcnf names lists them)\n"
       "kmcnf: refused copies='x': 'x' is not taken: the field takes digits only\n",
       std::nullopt,
       R"({"tax-rate": ".06", "colour": "red", "copies": "x"})"},
      {"import: no JSON object",
       defaults,
       {"import", "-"},
       1,
       "",
       "kmcnf: -: not a JSON object of setting names and values\n",
       std::nullopt,
       "[1, 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Rows without a file leave the folder empty, which is how the missing file of show and
    // defaults comes about.
    if (c.file) folder.Write("KM.CNF", *c.file);
    const Outcome outcome = Kmcnf(c.args, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    // Three cases in one: file_after if the row gives it, else the file it began with, else
    // nothing at all. A refused set thus has to leave its starting bytes, and the defaults row
    // that begins without a file names the one it makes. A row cannot ask for a file to be gone,
    // since an empty file_after falls back to the file before.
    const std::optional<std::string> expected = c.file_after ? c.file_after : c.file;
    if (expected) {
      EXPECT_EQ(folder.Read("KM.CNF"), *expected);
    } else {
      // Reached when the row had no file and names none for afterwards, as with show on a missing
      // file: a failed command must not create one.
      EXPECT_FALSE(folder.Exists("KM.CNF"));
    }
  }
}

}  // namespace
}  // namespace km
