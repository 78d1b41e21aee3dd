#include "maintenance/erase_data_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/colours.h"
#include "support/scripted_terminal.h"
#include "support/temp_folder.h"

namespace km {
namespace {

using testing::RowText;
using testing::ScreenDump;
using testing::ScriptExhausted;
using testing::TempFolder;
using testing::TestSession;
using testing::TextAt;

// A working folder holding both data files and a settings file that must
// never be touched.
struct EraseFixture {
  TempFolder folder;
  TestSession t;
  EraseFixture() {
    folder.Write("CUSTOMER.DTA", "customers");
    folder.Write("INVOICE.DTA", "invoices");
    folder.Write("KM.CNF", "settings");
  }
  // Runs the function; false when it was still waiting for a key when the
  // script ran out.
  bool Run() {
    try {
      EraseDataFiles(t.session);
    } catch (const ScriptExhausted&) {
      return false;
    }
    return true;
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  const ScreenImage& Screen() const { return t.terminal.LastPresented(); }
};

const std::set<std::string> kAllFiles = {"CUSTOMER.DTA", "INVOICE.DTA", "KM.CNF"};

void ExpectText(const ScreenImage& s, int row, int column, const std::string& text,
                std::uint8_t attribute) {
  SCOPED_TRACE("row " + std::to_string(row) + ": " + text);
  EXPECT_EQ(TextAt(s, row, column, static_cast<int>(text.size())), text);
  EXPECT_EQ(s.At(row, column).attribute, attribute);
  EXPECT_EQ(s.At(row, column + static_cast<int>(text.size()) - 1).attribute, attribute);
}

TEST(EraseDataFiles, WarningPageLayoutAndColours) {
  EraseFixture f;
  EXPECT_FALSE(f.Run());
  const ScreenImage& s = f.Screen();
  SCOPED_TRACE(ScreenDump(s));
  EXPECT_EQ(s.At(1, 1).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(s.At(25, 80).attribute, kBrightWhiteOnBlue);
  EXPECT_EQ(RowText(s, 24), std::string(80, ' '));  // no key help on this screen
  EXPECT_EQ(RowText(s, 25), std::string(80, ' '));
  ExpectText(s, 2, 26, "\xC9" + std::string(29, '\xCD') + "\xBB", kBrightWhiteOnBlack);
  ExpectText(s, 3, 28, " ERASE EXISTING DATA FILES ", kBrightWhiteOnBlack);
  ExpectText(s, 6, 4, "\xC9" + std::string(72, '\xCD') + "\xBB", kBrightWhiteOnBlack);
  ExpectText(s, 20, 4, "\xC8" + std::string(72, '\xCD') + "\xBC", kBrightWhiteOnBlack);
  EXPECT_EQ(s.At(6, 78).attribute, kBrightWhiteOnBlue);
  ExpectText(s, 7, 9, "CAUTION: CARELESS USE OF THIS ROUTINE CAN DELETE IMPORTANT FILES",
             kBrightWhiteOnBlack);
  ExpectText(s, 9, 9, "This routine is intended for use ONLY when you wish to clear out",
             kYellowOnBlack);
  ExpectText(s, 12, 9, "files we included with KM,  or you might use this routine at the",
             kYellowOnBlack);
  ExpectText(s, 16, 9, "and Empty data file when 'KM' is run again.  USE WITH CAUTION!! ",
             kYellowOnBlack);
  ExpectText(s, 18, 28, "Continue Or Quit? (C/Q): ", kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 18);
  EXPECT_EQ(s.cursor_column, 53);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(EraseDataFiles, ChoicePageAndConfirmationLayout) {
  EraseFixture f;
  f.t.terminal.Type("c");
  EXPECT_FALSE(f.Run());
  {
    const ScreenImage& s = f.Screen();
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(TextAt(s, 18, 28, 25), std::string(25, ' '));  // the warning is gone
    ExpectText(s, 3, 28, " ERASE EXISTING DATA FILES ", kBrightWhiteOnBlack);
    ExpectText(s, 6, 21, "\xC9" + std::string(38, '\xCD') + "\xBB", kBrightWhiteOnBlack);
    ExpectText(s, 16, 21, "\xC8" + std::string(38, '\xCD') + "\xBC", kBrightWhiteOnBlack);
    ExpectText(s, 8, 24, "CUSTOMER DATA FILE - 'CUSTOMER.DTA'", kYellowOnBlack);
    ExpectText(s, 10, 24, "INVOICE DATA FILE -- 'INVOICE.DTA'", kYellowOnBlack);
    ExpectText(s, 12, 26, "QUIT -- DON'T DELETE ANYTHING", kYellowOnBlack);
    ExpectText(s, 14, 27, "Delete Which File? (C/I/Q): ", kBrightWhiteOnBlack);
    EXPECT_EQ(s.cursor_column, 55);
    EXPECT_EQ(RowText(s, 25), std::string(80, ' '));
  }
  // A second visit from the warning page on, to the confirmation.
  f.t.terminal.Type("ci");
  EXPECT_FALSE(f.Run());
  const ScreenImage& s = f.Screen();
  SCOPED_TRACE(ScreenDump(s));
  ExpectText(s, 14, 27, "Delete Which File? (C/I/Q): I", kBrightWhiteOnBlack);
  ExpectText(s, 18, 20, "DELETE INVOICE.DTA - Are You Sure? (Y/N): ", kBrightWhiteOnBlack);
  ExpectText(s, 20, 27, " Once Erased - Gone Forever ", kBrightWhiteOnBlack);
  EXPECT_EQ(s.cursor_row, 18);
  EXPECT_EQ(s.cursor_column, 62);
  EXPECT_EQ(f.Files(), kAllFiles);
}

TEST(EraseDataFiles, EveryWayOutBeforeYesDeletesNothing) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int bells;
  };
  const Key c{'c', 0}, i{'i', 0}, q{'q', 0}, n{'n', 0}, x{'x', 0};
  const std::vector<Case> cases = {
      {"Q on the warning page", {Key{'Q', 0}}, 0},
      {"refused key, then q on the warning page", {x, q}, 1},
      {"Q on the choice page", {c, q}, 0},
      {"Esc on the warning page goes on, then Q", {kEscKey, q}, 0},
      {"F1 on the warning page goes on, then Q", {FunctionKey(1), q}, 0},
      {"F10 on the warning page goes on, then Q", {FunctionKey(10), q}, 0},
      {"Esc at the file choice acts like Q", {c, kEscKey}, 0},
      {"F1 at the file choice acts like Q", {c, FunctionKey(1)}, 0},
      {"F10 at the file choice acts like Q", {c, FunctionKey(10)}, 0},
      {"refused key at the file choice, then q", {c, x, Key{'Y', 0}, q}, 2},
      {"N at the confirmation", {c, c, n}, 0},
      {"Esc at the confirmation", {c, i, kEscKey}, 0},
      {"F1 at the confirmation", {c, c, FunctionKey(1)}, 0},
      {"F10 at the confirmation", {c, i, FunctionKey(10)}, 0},
      {"Enter refused at the confirmation, then n", {c, c, kEnterKey, n}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EraseFixture f;
    for (Key key : k.keys) f.t.terminal.Press(key);
    EXPECT_TRUE(f.Run());  // returned without waiting for any further key
    EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
    EXPECT_EQ(f.t.terminal.bells(), k.bells);
    EXPECT_EQ(f.Files(), kAllFiles);
  }
}

TEST(EraseDataFiles, YesDeletesTheChosenFileAndASecondTryFindsNoSuchFile) {
  EraseFixture f;
  f.t.terminal.Type("cCy ");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);  // one key after the message ends the visit
  {
    const ScreenImage& s = f.Screen();  // as shown while waiting for that key
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(f.t.terminal.bells(), 1);  // the bell of the success message
    ExpectText(s, 20, 26, " CUSTOMER.DTA HAS BEEN DELETED ", kBrightWhiteOnBlack);
    EXPECT_EQ(TextAt(s, 20, 21, 5), std::string(5, ' '));  // the old line is cleared
    EXPECT_EQ(s.At(20, 21).attribute, kBrightWhiteOnBlack);
    EXPECT_EQ(s.At(20, 20).attribute, kBrightWhiteOnBlue);
    EXPECT_EQ(f.Files(), (std::set<std::string>{"INVOICE.DTA", "KM.CNF"}));
  }

  f.t.terminal.ResetBells();
  f.t.terminal.Type("ccy?");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
  {
    const ScreenImage& s = f.Screen();
    SCOPED_TRACE(ScreenDump(s));
    EXPECT_EQ(f.t.terminal.bells(), 1);
    ExpectText(s, 20, 26, " NO SUCH FILE - CUSTOMER.DTA ", kBrightWhiteOnBlack);
    EXPECT_EQ(f.Files(), (std::set<std::string>{"INVOICE.DTA", "KM.CNF"}));
  }

  f.t.terminal.Type("ciY!");
  EXPECT_TRUE(f.Run());
  EXPECT_EQ(f.t.terminal.KeysLeft(), 0u);
  EXPECT_EQ(TextAt(f.Screen(), 20, 26, 30), " INVOICE.DTA HAS BEEN DELETED ");
  EXPECT_EQ(f.Files(), (std::set<std::string>{"KM.CNF"}));
  EXPECT_EQ(f.folder.Read("KM.CNF"), "settings");
}

TEST(EraseDataFiles, AReadOnlyFileIsKeptWithoutAMessage) {
  EraseFixture f;
  ASSERT_EQ(chmod("INVOICE.DTA", 0444), 0);
  f.t.terminal.Type("ciy");
  EXPECT_TRUE(f.Run());  // back to the menu at once, no key awaited
  EXPECT_EQ(f.t.terminal.bells(), 0);
  EXPECT_EQ(RowText(f.t.session.console.Image(), 20).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(f.Files(), kAllFiles);
  EXPECT_EQ(f.folder.Read("INVOICE.DTA"), "invoices");
}

}  // namespace
}  // namespace km
