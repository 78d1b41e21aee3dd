#pragma once
// Puts the bytes a terminal sends for typed characters together into the
// characters of the locale's encoding, one byte at a time. Bytes that can
// be no character are reported once, and the bytes behind them are kept:
// the terminal library's own reading would swallow everything up to the
// end of what has arrived.

#include <climits>
#include <cstddef>

namespace km {

class MultibyteDecoder {
 public:
  struct Step {
    bool refused = false;    // bytes that can be no character were dropped
    bool character = false;  // `value` is a whole character
    char32_t value = 0;
  };

  // Takes the next byte. A byte that breaks off a character begun before
  // it is looked at again as the start of the next one; stray bytes right
  // behind a refusal belong to it and are refused with it.
  Step Add(unsigned char byte);

  // Whether a character has been begun and waits for its further bytes.
  bool Pending() const { return length_ > 0; }

  // No further byte is coming for now: a begun character is given up (true
  // when there was one, to be refused), and the next bad byte counts as a
  // new key.
  bool Idle();

 private:
  char bytes_[MB_LEN_MAX] = {};
  std::size_t length_ = 0;
  bool just_refused_ = false;
};

}  // namespace km
