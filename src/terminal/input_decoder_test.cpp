/*
 * Feeds InputDecoder the bytes a terminal would send and compares the resulting events, rendered
 * as text, with the expected ones. The table cases use a fresh decoder each and flush it at the
 * end, so no state passes from one case to the next. Answers from the terminal leave no event, so
 * the tests for them also ask the decoder what it recorded. Tests about waiting call Add
 * themselves and look at the decoder between bytes. The locale the fixture sets is process-wide,
 * and typed characters are decoded by it.
 */
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace km {
namespace {

// The events as text: "00,48" for a pair, "refused" for a refusal.
std::string Show(const std::vector<InputDecoder::Event>& events) {
  std::string text;
  for (const InputDecoder::Event& event : events) {
    // The separator goes before each event but the first, so an empty list gives an empty string,
    // which is how a case says that nothing was typed or refused.
    if (!text.empty()) text += " ";
    if (!event) {
      text += "refused";
      continue;
    }
    // Both codes are 8 bits wide, so the text is at most two digits, a comma, two digits and the
    // NUL: six bytes.
    char pair[8];
    (void)std::snprintf(pair, sizeof pair, "%02X,%02X", event->character, event->scan);
    text += pair;
  }
  return text;
}

// Feeds the bytes as one burst, then lets the Esc delay run out.
std::string Decode(std::string_view bytes, std::vector<TerminalKey> terminal_keys = {}) {
  InputDecoder decoder(std::move(terminal_keys));
  std::vector<InputDecoder::Event> events;
  for (const char c : bytes) decoder.Add(static_cast<unsigned char>(c), events);
  // Stands for the Esc delay running out. A lone ESC gives its event only here, as does a
  // character begun and never finished.
  decoder.Flush(events);
  // Flush must leave nothing waiting, or old bytes would join the next key. As this stands in the
  // helper, each table case checks it too.
  EXPECT_FALSE(decoder.Pending());
  return Show(events);
}

// A table case: the bytes a terminal sends and the events they decode to.
struct DecodeCase {
  const char* name;
  // Built from a literal, the view ends at the first NUL, so a case written this way cannot
  // contain a 00h byte.
  std::string_view bytes;
  const char* keys;
};

// Passes no terminal keys, so these tables cover only what the decoder reads without a terminal
// description.
void ExpectDecoded(std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

class InputDecoderTest : public ::testing::Test {
 protected:
  // The multibyte cases need this: C3h A9h is one character only under UTF-8. If the system has no
  // such locale, setlocale leaves the old one in place.
  void SetUp() override { (void)std::setlocale(LC_CTYPE, "C.UTF-8"); }
  // Goes back to the locale a C program starts in, so that later tests in the same process do not
  // inherit UTF-8.
  void TearDown() override { (void)std::setlocale(LC_CTYPE, "C"); }
};

// Sequences stand back to back in many cases, which also checks that each ends at its own last
// byte: one byte too many or too few would change the next event. The numbers have gaps, so F5,
// F10, F11 and F12 are 15, 21, 23 and 24. F11 and F12 have scan codes 85h and 86h, which do not
// follow F10's 44h.
TEST_F(InputDecoderTest, SequencesAsTheCommonTerminalsSendThem) {
  const DecodeCase cases[] = {
      {"lone Esc", "\x1b", "1B,01"},
      {"Esc twice", "\x1b\x1b", "1B,01 1B,01"},
      {"Esc thrice", "\x1b\x1b\x1b", "1B,01 1B,01 1B,01"},
      {"xterm Up, normal and application", "\x1b[A\x1bOA", "00,48 00,48"},
      {"xterm Home/End", "\x1b[H\x1b[F\x1bOH\x1bOF", "00,47 00,4F 00,47 00,4F"},
      {"vt220 Home/End (tmux, screen, Linux)", "\x1b[1~\x1b[4~", "00,47 00,4F"},
      {"rxvt Home/End", "\x1b[7~\x1b[8~", "00,47 00,4F"},
      {"editing block", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "00,52 00,53 00,49 00,51"},
      {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "00,3B 00,3C 00,3D 00,3E"},
      {"F1-F4 PuTTY and rxvt", "\x1b[11~\x1b[14~", "00,3B 00,3E"},
      {"F1-F5 Linux console", "\x1b[[A\x1b[[E", "00,3B 00,3F"},
      {"F5-F12", "\x1b[15~\x1b[21~\x1b[23~\x1b[24~", "00,3F 00,44 00,85 00,86"},
      {"Ctrl-Left/Right/End xterm", "\x1b[1;5D\x1b[1;5C\x1b[1;5F", "00,73 00,74 00,75"},
      {"Ctrl-Left/Right rxvt", "\x1bOd\x1bOc", "00,73 00,74"},
      {"Ctrl-End rxvt", "\x1b[8^", "00,75"},
      {"Ctrl-Home, Ctrl-PgUp rxvt", "\x1b[7^\x1b[5^", "00,77 00,84"},
      {"Shift-End xterm, st", "\x1b[1;2F", "00,4F"},
      {"Shift-End rxvt", "\x1b[8$", "00,4F"},
      {"Shift-Up rxvt", "\x1b[a", "00,48"},
      {"Shift-F1", "\x1b[1;2P", "00,54"},
      {"Ctrl-F1", "\x1b[1;5P", "00,5E"},
      {"Shift-Tab", "\x1b[Z", "00,0F"},
      {"keypad in application mode", "\x1bOp\x1bOy\x1bOk\x1bOM", "30,00 39,00 2B,00 0D,1C"},
      {"the key behind a sequence is typed", "\x1b[1;5Dx", "00,73 78,00"},
  };
  ExpectDecoded(cases);
}

// Alt arrives as ESC before the key. ESC [ and ESC O also begin sequences, so Alt-[ and Alt-O are
// settled only by Flush. With a character of several bytes, Add drops the ESC and remembers Alt
// until the character is whole: ESC C3h A9h is one refusal, and the letter behind it is typed
// normally.
TEST_F(InputDecoderTest, AltWithAKeyIsOneExtendedKeyNeverEscAndTheKey) {
  // A hex escape in a literal takes in every hex digit that follows, so a literal is split where a
  // digit or a letter from a to f comes next.
  const DecodeCase cases[] = {
      {"Alt-R", "\x1br", "00,13"},
      {"Alt-Shift-R", "\x1bR", "00,13"},
      {"Alt-Q", "\x1bq", "00,10"},
      {"Alt-C",
       "\x1b"
       "c",
       "00,2E"},
      {"Alt-1, Alt-0",
       "\x1b"
       "1\x1b"
       "0",
       "00,78 00,81"},
      {"Alt-minus, Alt-equals", "\x1b-\x1b=", "00,82 00,83"},
      {"Alt-[ as the Esc delay ends", "\x1b[", "00,1A"},
      {"Alt-O as the Esc delay ends", "\x1bO", "00,18"},
      {"Alt-Backspace", "\x1b\x7f", "00,0E"},
      {"Alt-Space has no code", "\x1b ", "refused"},
      {"Ctrl-Alt-A has no code", "\x1b\x01", "refused"},
      {"Alt with a character of several bytes",
       "\x1b\xc3\xa9"
       "a",
       "refused 61,00"},
      {"Esc, then Alt-X", "\x1b\x1bx", "1B,01 00,2D"},
      {"Alt-F1 xterm", "\x1b[1;3P", "00,68"},
      {"Alt-F1 as Esc and F1 (rxvt, tmux)", "\x1b\x1bOP\x1b\x1b[11~", "00,68 00,68"},
      {"Alt-F10 both ways", "\x1b[21;3~\x1b\x1b[21~", "00,71 00,71"},
  };
  ExpectDecoded(cases);
}

// An unknown sequence must still be consumed to its end, or its digits would be typed as text.
// When another ESC or a control character cuts it short, only the begun part is refused; the byte
// that cut it goes through Add again and counts as a key.
TEST_F(InputDecoderTest, SequencesWithNoKeyHereAreOneRefusalAndNothingTyped) {
  const DecodeCase cases[] = {
      {"Ctrl-Alt-Up xterm", "\x1b[1;7A", "refused"},
      {"Alt-Up xterm", "\x1b[1;3A", "refused"},
      {"Alt-Up rxvt", "\x1b\x1b[A", "refused"},
      {"Ctrl-Shift-Left", "\x1b[1;6D", "refused"},
      {"Ctrl-Alt-Del", "\x1b[3;7~", "refused"},
      {"Ctrl-Shift-Home rxvt", "\x1b[7@", "refused"},
      {"F13 and beyond", "\x1b[25~\x1b[34~", "refused refused"},
      {"keypad 5", "\x1bOE\x1b[E", "refused refused"},
      {"bracketed paste", "\x1b[200~", "refused"},
      {"mouse report", "\x1b[<0;12;5M", "refused"},
      {"secondary device attributes, never asked for", "\x1b[>41;379;0c", "refused"},
      {"intermediate byte", "\x1b[2 q", "refused"},
      {"sub-parameters", "\x1b[1:5A", "refused"},
      {"Linux console unknown", "\x1b[[Z", "refused"},
      {"cut short by the Esc delay", "\x1b[1;", "refused"},
      {"cut short by the next key", "\x1b[1;5\x1b[A", "refused 00,48"},
      {"cut short by a control character", "\x1b[12\r", "refused 0D,1C"},
  };
  ExpectDecoded(cases);
}

// What the decoder made of bytes that hold the terminal's answers.
struct Answers {
  std::string keys;
  bool device_attributes = false;
  std::optional<int> cursor_style;
};

// Works like Decode but also asks the decoder for its answers before it goes away. No cursor
// position is announced as due here.
Answers DecodeAnswers(std::string_view bytes) {
  InputDecoder decoder;
  std::vector<InputDecoder::Event> events;
  for (const char c : bytes) decoder.Add(static_cast<unsigned char>(c), events);
  decoder.Flush(events);
  EXPECT_FALSE(decoder.Pending());
  return {Show(events), decoder.DeviceAttributesAnswered(), decoder.TakeReportedCursorStyle()};
}

// An answer among keys must vanish without disturbing them: in the case with a and b, only a, b
// and Up give events, while style 6 and DA1 are recorded.
TEST_F(InputDecoderTest, TheTerminalsAnswersAreNeitherKeysNorRefusals) {
  struct AnswerCase {
    const char* name;
    std::string_view bytes;
    const char* keys;
    bool device_attributes;
    std::optional<int> cursor_style;
  };
  const AnswerCase cases[] = {
      // As xterm 379, mlterm 3.9 and rxvt-unicode 9.30 answer in their
      // default settings.
      {"xterm 379", "\x1bP1$r2 q\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "", true, 2},
      {"mlterm 3.9", "\x1bP1$r2 q\x1b\\\x1b[?63;1;2;3;4;6;7;15;18;22;29c", "", true, 2},
      {"rxvt-unicode 9.30", "\x1b[?1;2c", "", true, std::nullopt},
      {"DA1 alone (a terminal without DECRQSS)", "\x1b[?62;c", "", true, std::nullopt},
      {"DA1 of the Linux console", "\x1b[?6c", "", true, std::nullopt},
      {"the style alone, DA1 still to come", "\x1bP1$r4 q\x1b\\", "", false, 4},
      {"a question the terminal does not know", "\x1bP0$r\x1b\\", "", false, std::nullopt},
      {"another setting's status", "\x1bP1$r0m\x1b\\", "", false, std::nullopt},
      {"a style DECSCUSR has not", "\x1bP1$r7 q\x1b\\", "", false, std::nullopt},
      {"a style that is no number", "\x1bP1$r2; q\x1b\\", "", false, std::nullopt},
      {"among typed keys", "a\x1bP1$r6 q\x1b\\b\x1b[?1;2c\x1b[A", "61,00 62,00 00,48", true, 6},
      {"Esc pressed just before the answer", "\x1b\x1b[?1;2c", "1B,01", true, std::nullopt},
      // A string cut short is no key either: one refusal, nothing typed.
      {"cut short by the Esc delay", "\x1bP1$r2 q\x1b", "refused", false, std::nullopt},
      {"cut short by a control character", "\x1bP1$r2\r", "refused 0D,1C", false, std::nullopt},
      {"cut short by the next key", "\x1bP1$\x1bOP", "refused 00,3B", false, std::nullopt},
      // ESC P without a digit or $ behind it is Alt-Shift-P, as before.
      {"Alt-Shift-P", "\x1bP", "00,19", false, std::nullopt},
      {"Alt-Shift-P and a letter", "\x1bPx", "00,19 78,00", false, std::nullopt},
      {"Alt-Shift-P and Esc", "\x1bP\x1b", "00,19 1B,01", false, std::nullopt},
  };
  for (const AnswerCase& c : cases) {
    const Answers answers = DecodeAnswers(c.bytes);
    EXPECT_EQ(answers.keys, c.keys) << c.name;
    EXPECT_EQ(answers.device_attributes, c.device_attributes) << c.name;
    EXPECT_EQ(answers.cursor_style, c.cursor_style) << c.name;
  }
}

TEST_F(InputDecoderTest, AnAnswerArrivingInPiecesWaitsForItsEndAndALateOneCountsToo) {
  InputDecoder decoder;
  std::vector<InputDecoder::Event> events;
  // One typed key comes first, so that a count of exactly one event in the loop shows that the
  // answer added none.
  decoder.Add('x', events);
  const std::string_view answer = "\x1bP1$r2 q\x1b\\\x1b[?1;2c";
  for (const char c : answer) {
    // Checked before each byte, so it holds until the final c, which alone completes the DA1
    // answer.
    EXPECT_TRUE(events.size() == 1 && !decoder.DeviceAttributesAnswered());
    decoder.Add(static_cast<unsigned char>(c), events);
  }
  EXPECT_FALSE(decoder.Pending());
  EXPECT_TRUE(decoder.DeviceAttributesAnswered());
  EXPECT_EQ(decoder.TakeReportedCursorStyle(), 2);
  EXPECT_EQ(decoder.TakeReportedCursorStyle(), std::nullopt) << "taken once";
  // A second report, long after the first, replaces it.
  for (const char c : std::string_view("\x1bP1$r5 q\x1b\\y")) {
    decoder.Add(static_cast<unsigned char>(c), events);
  }
  EXPECT_EQ(decoder.TakeReportedCursorStyle(), 5);
  // Covers the whole run: three answers passed through, and only x and y became keys.
  EXPECT_EQ(Show(events), "78,00 79,00");
}

// The start's other questions: whether the terminal has synchronized output
// (DECRQM, answered by DECRPM) and where its cursor stands after a repeat
// was tried (CPR, which shares its form with Shift-F3 and the like, so that
// it is an answer only while one is due).
TEST_F(InputDecoderTest, ModeAndPositionReportsAreAnswersWhileTheyAreDue) {
  struct ReportCase {
    const char* name;
    std::string_view bytes;
    int positions_due;
    const char* keys;
    bool synchronized_output;
    std::vector<int> columns;
  };
  // In the case with two due, the first report gives column 4 and leaves one due, the second gives
  // column 2 and leaves none. If DA1 comes first, it sets the count to 0, and the same form is
  // read as Shift-F3.
  const ReportCase cases[] = {
      {"2026 set", "\x1b[?2026;1$y", 0, "", true, {}},
      {"2026 reset", "\x1b[?2026;2$y", 0, "", true, {}},
      {"2026 not known (libvterm)", "\x1b[?2026;0$y", 0, "", false, {}},
      {"2026 set for good", "\x1b[?2026;3$y", 0, "", false, {}},
      {"2026 reset for good", "\x1b[?2026;4$y", 0, "", false, {}},
      {"another mode", "\x1b[?1036;1$y", 0, "", false, {}},
      {"among typed keys", "a\x1b[?2026;2$yb", 0, "61,00 62,00", true, {}},
      {"two positions due, then DA1", "\x1b[12;4R\x1b[12;2R\x1b[?1;2c", 2, "", false, {4, 2}},
      {"no position due: Shift-F3", "\x1b[1;2R", 0, "00,56", false, {}},
      {"DA1 ends what is due", "\x1b[?1;2c\x1b[1;2R", 2, "00,56", false, {}},
      {"one due, the next is a key", "\x1b[1;4R\x1b[1;2R", 1, "00,56", false, {4}},
      {"a position among typed keys", "x\x1b[3;4Ry", 1, "78,00 79,00", false, {4}},
  };
  for (const ReportCase& c : cases) {
    // xterm's description names Shift-F3 by the form of a position report.
    InputDecoder decoder({{"\x1b[1;2R", Key{0, 0x56}}});
    // Must come before the bytes: whether a report is an answer is decided as each sequence is
    // read.
    decoder.ExpectCursorPositions(c.positions_due);
    std::vector<InputDecoder::Event> events;
    for (const char b : c.bytes) decoder.Add(static_cast<unsigned char>(b), events);
    decoder.Flush(events);
    EXPECT_EQ(Show(events), c.keys) << c.name;
    EXPECT_EQ(decoder.TakeSynchronizedOutputReport(), c.synchronized_output) << c.name;
    EXPECT_FALSE(decoder.TakeSynchronizedOutputReport()) << c.name << ": taken once";
    EXPECT_EQ(decoder.TakeReportedColumns(), c.columns) << c.name;
  }
}

TEST_F(InputDecoderTest, ControlCharactersAndTypedCharacters) {
  EXPECT_EQ(Decode("\r"), "0D,1C");
  // LF is the tenth control letter, so it takes the scan code of J, 24h.
  EXPECT_EQ(Decode("\n"), "0A,24");  // Ctrl-J, not Enter
  EXPECT_EQ(Decode("\x7f\b\t"), "7F,0E 08,0E 09,0F");
  // The two longer characters are 82h and C9h in code page 437; typed characters carry scan code
  // 0.
  EXPECT_EQ(Decode("a\xc3\xa9\xe2\x95\x94"), "61,00 82,00 C9,00");
  EXPECT_EQ(Decode("\xff"
                   "b"),
            "refused 62,00");
  EXPECT_EQ(Decode("\xc3"
                   "b"),
            "refused 62,00");
  EXPECT_EQ(Decode("\xc3"), "refused");          // begun, never finished
  EXPECT_EQ(Decode("\xe2\x82\xac"), "refused");  // the euro sign: no code page 437 form
  // The ESC breaks off the begun character, which is refused, and then starts a sequence of its
  // own, so Up is still read.
  EXPECT_EQ(Decode("\xc3\x1b[A"), "refused 00,48");
}

TEST_F(InputDecoderTest, TheTerminalsOwnSequencesComeFirst) {
  // rxvt's keypad corner names, and the Linux console's Shift-Tab.
  const std::vector<TerminalKey> rxvt = {{"\x1bOw", ExtendedKey(scan::kHome)},
                                         {"\x1bOq", ExtendedKey(scan::kEnd)}};
  // The last sequence is not in the list and falls back to the general reading, keypad 8.
  EXPECT_EQ(Decode("\x1bOw\x1bOq\x1bOx", rxvt), "00,47 00,4F 38,00");
  EXPECT_EQ(Decode("\x1bOw"), "37,00");
  const std::vector<TerminalKey> linux_console = {{"\x1b\t", ExtendedKey(scan::kShiftTab)},
                                                  {"\x7f", kBackspaceKey}};
  EXPECT_EQ(Decode("\x1b\t", linux_console), "00,0F");
  // The constructor keeps 7Fh as a one-byte key, and AddTyped looks there before DecodeCharacter,
  // which would give 7F,0E. The 08h is not listed and gets the Backspace pair from
  // DecodeCharacter.
  EXPECT_EQ(Decode("\x7f\b", linux_console), "08,0E 08,0E");  // kbs: the Backspace key
  EXPECT_EQ(Decode("\x1b\t"), "00,A5");                       // Alt-Tab elsewhere
}

// Never calls Flush, so each event here comes from Add alone: Home appears with its final ~, not
// before.
TEST_F(InputDecoderTest, ALoneEscWaitsForTheEscDelayAndNothingElse) {
  InputDecoder decoder;
  std::vector<InputDecoder::Event> events;
  decoder.Add(0x1B, events);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Show(events), "");
  decoder.Add('[', events);
  decoder.Add('1', events);
  EXPECT_TRUE(decoder.Pending());
  decoder.Add('~', events);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Show(events), "00,47");
  decoder.Add('x', events);  // a typed character needs no wait
  EXPECT_EQ(Show(events), "00,47 78,00");
}

}  // namespace
}  // namespace km
