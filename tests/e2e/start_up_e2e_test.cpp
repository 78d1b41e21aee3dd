// Starting kmconfig for real: the settings file it finds or makes, and the
// starts it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness/kmconfig_run.h"
#include "e2e/harness/pty_terminal.h"

namespace km::e2e {
namespace {

// Starts the real kmconfig binary, each time with a fresh PtyTerminal, and judges it by what it
// leaves behind: KM.CNF, its output and its exit code. Accepted starts go through StartKmconfig,
// and the settings file is then read back and compared whole. Refused starts must end by
// themselves with code 2 and leave no KM.CNF. Runs without a terminal use the PtyTerminal only for
// its folder.
TEST(StartUp, FirstStartWritesTheFactoryDefaultsBeforeTheMenuWaits) {
  PtyTerminal terminal;
  ASSERT_TRUE(StartKmconfig(terminal));
  std::string file;
  ASSERT_TRUE(terminal.ReadFile("KM.CNF", &file));
  std::vector<std::string> lines;
  ASSERT_TRUE(SplitCrLfLines(file, &lines)) << "a line without CR LF";
  ASSERT_EQ(static_cast<int>(lines.size()), 1 + SlotCount());
  EXPECT_EQ(lines[0], "KOVA-MAXI 2.8");
  EXPECT_EQ(lines[1], "Sale Cat #1");
  EXPECT_EQ(lines[31].size(), 79u);
  EXPECT_EQ(lines[57], "SHIPPING");
  EXPECT_EQ(file, FactoryDefaultFile());
  EXPECT_EQ(terminal.StandInRecord(), "") << "KM started before the operator left";
}

// Only the signature line decides whether a file is taken; blanks around it
// are allowed, anything else replaces the whole file by the defaults.
TEST(StartUp, KeepsAFileWithTheSignatureAndReplacesAnyOther) {
  struct Case {
    const char* first_line;
    bool kept;
  };
  const Case cases[] = {
      {"KOVA-MAXI 2.8", true},  {"  KOVA-MAXI 2.8   ", true}, {"kova-maxi 2.8", false},
      {"KOVA-MAXI 2.7", false}, {"KOVA-MAXI 2.80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    PtyTerminal terminal;
    // The changed name tells a kept file from the defaults, and its outer blanks would show any
    // trimming.
    std::string file = SettingsFileWith({{1, "  Own Cat  "}, {13, "123"}});
    // Swaps only the bytes before the first CR LF: the 13 of "KOVA-MAXI 2.8" may become 18 with
    // blanks, while the slots stay as they were.
    file.replace(0, file.find("\r\n"), c.first_line);
    terminal.WriteFile("KM.CNF", file);
    ASSERT_TRUE(StartKmconfig(terminal));
    std::string now;
    ASSERT_TRUE(terminal.ReadFile("KM.CNF", &now));
    // Kept means byte for byte, so even the blanks around the signature must survive.
    EXPECT_EQ(now, c.kept ? file : FactoryDefaultFile());
  }
}

TEST(StartUp, AnswersHelpAndVersionAndRefusesOtherArguments) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* out_contains;  // on standard output, or on the error output for code 2
  };
  const Case cases[] = {
      {{"--help"}, 0, "kmconfig"}, {{"--version"}, 0, "2.8"},         {{"--bogus"}, 2, "--bogus"},
      {{"extra"}, 2, "extra"},     {{"--help", "extra"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    // Reads args[0] unchecked, so every case needs at least one argument.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    PtyTerminal folders;
    const PipedResult result = RunWithoutTerminal(KMCONFIG_BINARY, c.args, folders.Folder());
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.status.exited) << Describe(result.status);
    EXPECT_EQ(result.status.code, c.code);
    const std::string& text = c.code == 0 ? result.out : result.err;
    EXPECT_NE(text.find(c.out_contains), std::string::npos) << text;
    EXPECT_FALSE(folders.FileExists("KM.CNF"));
  }
}

TEST(StartUp, RefusesToStartWithoutATerminal) {
  PtyTerminal folders;
  // With no arguments to object to, the missing terminal is what gets refused.
  const PipedResult result = RunWithoutTerminal(KMCONFIG_BINARY, {}, folders.Folder());
  ASSERT_TRUE(result.finished);
  EXPECT_TRUE(result.status.exited) << Describe(result.status);
  EXPECT_EQ(result.status.code, 2);
  EXPECT_FALSE(result.err.empty());
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(folders.FileExists("KM.CNF"));
}

// A refused argument on a real terminal leaves the screen alone too.
TEST(StartUp, RefusesABadArgumentOnATerminalWithoutTouchingIt) {
  PtyTerminal terminal;
  ASSERT_TRUE(terminal.Run(KMCONFIG_BINARY, {"-x"}));
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 2);
  EXPECT_FALSE(terminal.AltScreenEverEntered());
  // The modes are optional and must be present before the next line dereferences them.
  ASSERT_TRUE(terminal.CurrentModes().has_value());
  EXPECT_TRUE(SameModes(*terminal.CurrentModes(), terminal.StartModes()));
  EXPECT_FALSE(terminal.FileExists("KM.CNF"));
}

}  // namespace
}  // namespace km::e2e
