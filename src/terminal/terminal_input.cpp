#include "terminal/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace km {

namespace {

// Esc is taken as the Esc key after this long without a following byte:
// long enough for a sequence to arrive whole, short enough to feel instant.
constexpr int kDefaultEscDelayMilliseconds = 25;

int EscDelayFromEnvironment() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr) return kDefaultEscDelayMilliseconds;
  const std::string_view value = text;
  int milliseconds = 0;
  const auto [end, error] =
      std::from_chars(value.data(), value.data() + value.size(), milliseconds);
  if (error != std::errc() || end != value.data() + value.size() || milliseconds < 0) {
    return kDefaultEscDelayMilliseconds;
  }
  return milliseconds;
}

}  // namespace

TerminalInput::TerminalInput(int fd, int wake_fd, std::vector<TerminalKey> terminal_keys)
    : fd_(fd),
      wake_fd_(wake_fd),
      esc_delay_(EscDelayFromEnvironment()),
      decoder_(std::move(terminal_keys)) {}

TerminalInput::Event TerminalInput::Next() {
  for (;;) {
    if (!ready_.empty()) {
      const InputDecoder::Event event = ready_.front();
      ready_.pop_front();
      if (!event) return {Event::Kind::kRefused, {}};
      return {Event::Kind::kKey, *event};
    }
    // What has already arrived first, then the Esc delay for a begun
    // sequence, then a wait without end.
    Arrival arrival = Take(0);
    if (arrival == Arrival::kNothing && decoder_.Pending()) arrival = Take(esc_delay_);
    if (arrival == Arrival::kNothing) {
      std::vector<InputDecoder::Event> events;
      decoder_.Flush(events);
      ready_.insert(ready_.end(), events.begin(), events.end());
      if (!ready_.empty()) continue;
      arrival = Take(-1);
    }
    if (arrival == Arrival::kWake) return {Event::Kind::kWake, {}};
    if (arrival == Arrival::kHangUp) return {Event::Kind::kHangUp, {}};
  }
}

bool TerminalInput::KeysWaiting() {
  if (!ready_.empty() || decoder_.Pending()) return true;
  // A redraw request stays for Next().
  return Take(0, /*with_wake=*/false) == Arrival::kBytes && (!ready_.empty() || decoder_.Pending());
}

void TerminalInput::DiscardTypedAhead() {
  // Bounded, so that input that never stops cannot hold the program here.
  constexpr int kMostReads = 64;
  for (int reads = 0; reads < kMostReads; ++reads) {
    // The redraw request stays for the key wait, which comes next.
    Arrival arrival = Take(0, /*with_wake=*/false);
    if (arrival == Arrival::kNothing && decoder_.Pending()) {
      arrival = Take(esc_delay_, /*with_wake=*/false);
    }
    if (arrival != Arrival::kBytes) break;
  }
  std::vector<InputDecoder::Event> begun;
  decoder_.Flush(begun);
  ready_.clear();
}

void TerminalInput::AwaitAnswers(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!decoder_.DeviceAttributesAnswered()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    // The redraw request stays for the key wait, which comes next.
    if (Take(static_cast<int>(left), /*with_wake=*/false) == Arrival::kHangUp) return;
  }
}

TerminalInput::Arrival TerminalInput::Take(int milliseconds, bool with_wake) {
  // Both in one wait, so that a resize just before it cannot be missed.
  pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  const nfds_t count = with_wake && wake_fd_ >= 0 ? 2 : 1;
  const int ready = poll(waits, count, milliseconds);
  if (ready < 0) return errno == EINTR ? Arrival::kNothing : Arrival::kHangUp;
  if (ready == 0) return Arrival::kNothing;
  if ((waits[0].revents & POLLIN) != 0) {
    unsigned char bytes[256];
    const ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got < 0) {
      return errno == EINTR || errno == EAGAIN ? Arrival::kNothing : Arrival::kHangUp;
    }
    if (got == 0) return Arrival::kHangUp;
    std::vector<InputDecoder::Event> events;
    for (ssize_t i = 0; i < got; ++i) decoder_.Add(bytes[i], events);
    ready_.insert(ready_.end(), events.begin(), events.end());
    return Arrival::kBytes;
  }
  if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Arrival::kHangUp;
  if (count == 2 && (waits[1].revents & POLLIN) != 0) return Arrival::kWake;
  return Arrival::kNothing;
}

}  // namespace km
