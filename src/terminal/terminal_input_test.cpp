#include "terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

namespace km {
namespace {

// The keyboard as a pipe the test writes into.
class PipeKeyboard {
 public:
  PipeKeyboard() {
    if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~PipeKeyboard() {
    for (const int fd : ends_) {
      if (fd >= 0) close(fd);
    }
  }
  PipeKeyboard(const PipeKeyboard&) = delete;
  PipeKeyboard& operator=(const PipeKeyboard&) = delete;
  int ReadEnd() const { return ends_[0]; }
  void Type(std::string_view bytes) const { (void)!write(ends_[1], bytes.data(), bytes.size()); }

 private:
  int ends_[2] = {-1, -1};
};

// Whatever was typed before the discard, a sequence only begun and the keys
// already decoded among it, is dropped; what comes after is read; the
// terminal's answer that came among the dropped keys still counts.
TEST(TerminalInput, DiscardDropsWhatWasTypedAndKeepsTheTerminalsAnswers) {
  PipeKeyboard keyboard;
  ASSERT_GE(keyboard.ReadEnd(), 0);
  TerminalInput input(keyboard.ReadEnd(), -1, {});
  keyboard.Type("ab");
  const TerminalInput::Event first = input.Next();  // decodes both, hands back one
  ASSERT_EQ(first.kind, TerminalInput::Event::Kind::kKey);
  EXPECT_EQ(first.key.character, 'a');
  keyboard.Type("x\x1b[A\x1bP1$r2 q\x1b\\y\x1b[");  // keys, an answer, a begun sequence
  input.DiscardTypedAhead();
  keyboard.Type("c");
  const TerminalInput::Event next = input.Next();
  ASSERT_EQ(next.kind, TerminalInput::Event::Kind::kKey);
  EXPECT_EQ(next.key.character, 'c');
  EXPECT_EQ(input.TakeReportedCursorStyle(), 2);
}

}  // namespace
}  // namespace km
