#include "terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "system/signal_guard.h"
#include "system/write_all.h"

namespace km {

namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT,
                                 SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct Bytes {
  std::array<char, 512> data{};
  size_t size = 0;
};

// Signal handlers can reach no object of the program, so what they restore
// lives here. Written only with the handled signals blocked.
struct HandlerState {
  int fd = -1;
  termios shell_modes{};
  termios program_modes{};
  Bytes release;
  Bytes resume;
  volatile sig_atomic_t held = 0;         // the program holds the terminal
  volatile sig_atomic_t given_back = 0;   // a handler has given it back
  int redraw_pipe[2] = {-1, -1};          // written by handlers, read by the key wait
  volatile sig_atomic_t child_group = 0;  // ended by the fatal signals
  std::array<struct sigaction, NSIG> previous{};
  std::array<struct sigaction, NSIG> ours{};
  std::array<bool, NSIG> installed{};
};
HandlerState g_state;

void Send(int fd, const Bytes& bytes) {
  // Nobody is left to hear of a failure here: the shell gets what arrived.
  (void)WriteAll(fd, bytes.data.data(), bytes.size);
}

void GiveBack() {
  if (!g_state.held || g_state.given_back) return;
  g_state.given_back = 1;
  Send(g_state.fd, g_state.release);
  tcsetattr(g_state.fd, TCSADRAIN, &g_state.shell_modes);
}

void RequestRedraw() {
  if (g_state.redraw_pipe[1] < 0) return;
  const char wake = 'w';
  // A full pipe already holds a request; nothing is lost.
  (void)!write(g_state.redraw_pipe[1], &wake, 1);
}

void TakeAgain() {
  if (!g_state.held) return;
  tcsetattr(g_state.fd, TCSADRAIN, &g_state.program_modes);
  Send(g_state.fd, g_state.resume);
  g_state.given_back = 0;
  RequestRedraw();
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool IsFault(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE;
}

void OnFatal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  if (g_state.child_group > 0) (void)kill(-g_state.child_group, SIGKILL);
  GiveBack();
  sigaction(signal_number, &g_state.previous[signal_number], nullptr);
  // A fault raised by the processor recurs when the handler returns and then
  // meets the previous action with its real details (a sanitizer's report,
  // a core dump). Anything sent by a process is sent again.
  const bool from_processor = IsFault(signal_number) && info != nullptr && info->si_code > 0;
  if (!from_processor) {
    (void)raise(signal_number);
    Unblock(signal_number);
  }
  errno = saved_errno;
}

void OnStop(int) {
  const int saved_errno = errno;
  GiveBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  (void)raise(SIGTSTP);
  Unblock(SIGTSTP);  // the process stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  // In an orphaned process group the stop is discarded and no SIGCONT
  // follows: take the terminal again here.
  if (g_state.given_back) TakeAgain();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  TakeAgain();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  RequestRedraw();
  errno = saved_errno;
}

void Install(int signal_number, struct sigaction action) {
  if (g_state.installed[signal_number]) return;
  struct sigaction previous {};
  if (sigaction(signal_number, nullptr, &previous) != 0) return;
  if (previous.sa_handler == SIG_IGN) return;
  g_state.previous[signal_number] = previous;
  g_state.ours[signal_number] = action;
  if (sigaction(signal_number, &action, nullptr) == 0) g_state.installed[signal_number] = true;
}

// Whether the action in force is still the one Install set: another library
// may have put its own in since, which must then stay.
bool StillOurs(int signal_number) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) != 0) return false;
  const struct sigaction& ours = g_state.ours[signal_number];
  return (ours.sa_flags & SA_SIGINFO) != 0 ? current.sa_sigaction == ours.sa_sigaction
                                           : current.sa_handler == ours.sa_handler;
}

// Every handled signal, held off while the state the handlers read changes.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kFatalSignals) sigaddset(&set, signal_number);
  for (int signal_number : kJobSignals) sigaddset(&set, signal_number);
  return set;
}

void CopyBytes(std::string_view from, Bytes* to) {
  to->size = std::min(from.size(), to->data.size());
  std::memcpy(to->data.data(), from.data(), to->size);
}

}  // namespace

void InstallTerminalSignals() {
  const SignalGuard held_off(HandledSignals());
  if (g_state.redraw_pipe[0] < 0 && pipe2(g_state.redraw_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_state.redraw_pipe[0] = g_state.redraw_pipe[1] = -1;
  }
  struct sigaction fatal {};
  fatal.sa_sigaction = OnFatal;
  fatal.sa_flags = SA_SIGINFO;
  sigemptyset(&fatal.sa_mask);
  for (int signal_number : kFatalSignals) Install(signal_number, fatal);

  // These return to the program, whose other waits simply go on.
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  stop.sa_flags = SA_RESTART;
  sigemptyset(&stop.sa_mask);
  Install(SIGTSTP, stop);

  struct sigaction resume = stop;
  resume.sa_handler = OnContinue;
  Install(SIGCONT, resume);

  struct sigaction resize = stop;
  resize.sa_handler = OnResize;
  Install(SIGWINCH, resize);
}

int RedrawRequestDescriptor() { return g_state.redraw_pipe[0]; }

bool TakeRedrawRequest() {
  if (g_state.redraw_pipe[0] < 0) return false;
  bool requested = false;
  char drained[64];
  while (read(g_state.redraw_pipe[0], drained, sizeof drained) > 0) requested = true;
  return requested;
}

void SetTerminalHandover(const TerminalHandover& handover) {
  const SignalGuard held_off(HandledSignals());
  g_state.fd = handover.fd;
  g_state.shell_modes = handover.shell_modes;
  g_state.program_modes = handover.program_modes;
  CopyBytes(handover.release_bytes, &g_state.release);
  CopyBytes(handover.resume_bytes, &g_state.resume);
}

void SetTerminalHeld(bool held) {
  const SignalGuard held_off(HandledSignals());
  g_state.held = held ? 1 : 0;
  g_state.given_back = 0;
}

void SetChildGroupEndedWithProgram(pid_t group) { g_state.child_group = group; }

void RemoveTerminalSignals() {
  const SignalGuard held_off(HandledSignals());
  g_state.held = 0;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!g_state.installed[signal_number]) continue;
    if (StillOurs(signal_number))
      sigaction(signal_number, &g_state.previous[signal_number], nullptr);
    g_state.installed[signal_number] = false;
  }
}

}  // namespace km
