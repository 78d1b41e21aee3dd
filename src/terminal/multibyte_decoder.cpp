/*
 * Rereads the whole begun run with mbrtowc after each byte, so the bytes kept in the object are
 * its only conversion state. Add and Idle share just_refused_, which folds a run of bad bytes into
 * one refusal. The encoding is that of the current LC_CTYPE locale.
 */
#include "terminal/multibyte_decoder.h"

#include <cwchar>

namespace km {

namespace {

enum class Reading { kCharacter, kIncomplete, kInvalid };

Reading Read(const char* bytes, std::size_t length, char32_t* character) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t used = std::mbrtowc(&wide, bytes, length, &state);
  if (used == static_cast<std::size_t>(-2)) return Reading::kIncomplete;
  // A NUL byte yields 0, never the length, and so counts as invalid.
  if (used == static_cast<std::size_t>(-1) || used != length) return Reading::kInvalid;
  *character = static_cast<char32_t>(wide);
  return Reading::kCharacter;
}

}  // namespace

MultibyteDecoder::Step MultibyteDecoder::Add(unsigned char byte) {
  Step step;
  const bool broke_off = length_ > 0;
  bytes_[length_++] = static_cast<char>(byte);
  Reading reading = Read(bytes_, length_, &step.value);
  // A full buffer must not stay pending: the next byte would be written past its end.
  if (reading == Reading::kIncomplete && length_ == sizeof bytes_) reading = Reading::kInvalid;
  if (reading == Reading::kInvalid && broke_off) {
    // The begun character is lost; the byte may begin the next one.
    step.refused = true;
    bytes_[0] = static_cast<char>(byte);
    length_ = 1;
    // For C3 'a' this step reports both the refusal and the character 'a'.
    reading = Read(bytes_, length_, &step.value);
    if (reading == Reading::kInvalid) {
      length_ = 0;
      just_refused_ = true;
      return step;
    }
  }
  switch (reading) {
    case Reading::kCharacter:
      length_ = 0;
      step.character = true;
      just_refused_ = false;
      break;
    case Reading::kIncomplete: just_refused_ = false; break;
    case Reading::kInvalid:
      length_ = 0;
      step.refused = !just_refused_;
      just_refused_ = true;
      break;
  }
  return step;
}

bool MultibyteDecoder::Idle() {
  just_refused_ = false;
  const bool abandoned = length_ > 0;
  length_ = 0;
  return abandoned;
}

}  // namespace km
