#include "terminal/terminfo_display.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "system/write_all.h"
#include "terminal/colour_mapping.h"
#include "terminal/frame_encoder.h"
#include "terminal/glyph_table.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_signals.h"

namespace km {

namespace {

// The questions of the start: synchronized output (DECRQM for mode 2026),
// the cursor's style (DECRQSS for DECSCUSR), and behind them DA1, which
// every terminal answers: a terminal that knows no other question then
// keeps nobody waiting.
constexpr std::string_view kSynchronizedOutputQuestion = "\x1b[?2026$p";
constexpr std::string_view kCursorStyleQuestion = "\x1bP$q q\x1b\\";
constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";

// The repeat tried at the start: a character printed, then repeated to
// make this many; a terminal that repeats it has its cursor one column
// beyond them.
constexpr int kRepeatTried = 3;
constexpr int kColumnAfterRepeat = kRepeatTried + 1;
// The glyph tried for characters of several bytes: the double line that
// the frames are made of.
constexpr std::uint8_t kDoubleLine = 0xCD;

// Synchronized output: the terminal shows what arrives between the two as
// one update.
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

// The program's modes: raw keys (Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are
// keys, not signals or flow control), no echo, CR as it is typed, eight
// bits, and no line feed turned into CR LF on the way out.
termios ProgramModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// Whether the locale's characters are UTF-8, which decides how each code
// page 437 byte is sent.
bool LocaleIsUtf8() {
  (void)setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

struct TerminfoDisplay::State {
  const TerminalProfile* profile = nullptr;
  const TerminfoEntry* entry = nullptr;  // the profile's
  std::unique_ptr<GlyphTable> glyphs;
  std::unique_ptr<ColourMapping> colours;
  std::unique_ptr<FrameEncoder> encoder;
  bool released = false;
  termios shell_modes{};
  termios program_modes{};
  int rows = kScreenRows;
  int columns = kScreenColumns;

  std::optional<ScreenImage> last;
  // The style the terminal had: as it reported it, else its start style.
  std::string given_back_style;
  bool synchronized = false;  // the terminal has mode 2026
  int positions_asked = 0;
  std::vector<int> reported_columns;
  std::optional<CursorShape> shape_sent = CursorShape::kNormal;
  bool shape_changed_ever = false;
  // The cursor's visibility as the terminal has it: 0 hidden, 1 normal, 2
  // very visible; nothing while not known.
  std::optional<int> visibility;
  bool showing_notice = false;
  // Sent ahead of the next frame: what taking the terminal again needs.
  std::string taking;

  bool Started() const { return profile != nullptr; }
  bool CanSetCursorStyle() const { return profile->CanSetCursorStyle(); }
  bool TooSmall() const { return rows < kScreenRows || columns < kScreenColumns; }

  // The steps of the start, in order.
  // Keeps the modes the terminal has, the shell's, to give them back.
  bool ReadShellModes(std::string* error);
  // Our signal handlers first, so that a signal finds them, then the
  // program's modes.
  void TakeTerminal();
  // The cell painter: how each code page 437 byte is sent in the locale,
  // how each attribute's colours, and the frame encoder over both.
  void MakePainter();
  // The window's size, what taking the terminal sends ahead of the
  // questions or the first frame, and the hand-over the handlers make.
  void GetReady();

  void Present(const ScreenImage& image);
  void Release();
  void Resume();
  // Shows the last image again from scratch (after a resize or a stop).
  void Redraw();
  // Reads the window's size; true when it changed.
  bool ReadSize();
  // Tells the signal handlers what giving back and taking again takes now.
  void UpdateHandover();
  std::string ReleaseBytes() const;
  std::string ResumeBytes() const;
  // The modes of the screen that the drawing relies on: the whole screen
  // scrolls, no insert mode, margins as the description says, the line
  // drawing set ready.
  std::string ScreenModes() const;
  void AddCursorShape(CursorShape shape, std::string& out);
  void AddVisibility(int wanted, std::string& out);
  void ShowSizeNotice();
  // Writes a frame: in one write, as one update where the terminal has
  // synchronized output.
  void Send(std::string frame) const;
};

TerminfoDisplay::TerminfoDisplay() : state_(std::make_unique<State>()) {}

TerminfoDisplay::~TerminfoDisplay() {
  if (!state_->Started()) return;
  state_->Release();
  RemoveTerminalSignals();
}

bool TerminfoDisplay::Start(const TerminalProfile& profile, std::string* error) {
  State& s = *state_;
  if (s.Started()) return true;
  if (!s.ReadShellModes(error)) return false;
  s.profile = &profile;
  s.entry = &profile.Entry();
  s.TakeTerminal();
  s.MakePainter();
  s.GetReady();
  return true;
}

bool TerminfoDisplay::State::ReadShellModes(std::string* error) {
  if (tcgetattr(STDOUT_FILENO, &shell_modes) == 0) return true;
  if (error) *error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
  return false;
}

void TerminfoDisplay::State::TakeTerminal() {
  InstallTerminalSignals();
  program_modes = ProgramModes(shell_modes);
  if (tcsetattr(STDOUT_FILENO, TCSADRAIN, &program_modes) != 0 ||
      tcgetattr(STDOUT_FILENO, &program_modes) != 0) {
    program_modes = ProgramModes(shell_modes);
  }
}

void TerminfoDisplay::State::MakePainter() {
  glyphs = std::make_unique<GlyphTable>(LocaleIsUtf8(), *entry);
  colours = std::make_unique<ColourMapping>(
      *entry,
      ColourSettingsFrom(profile->Type(), std::getenv("KM_COLOURS"), std::getenv("COLORTERM")));
  encoder = std::make_unique<FrameEncoder>(*entry, *colours, *glyphs);
}

void TerminfoDisplay::State::GetReady() {
  given_back_style = profile->StartCursorStyle();
  (void)ReadSize();
  // The keypad's application mode, in which terminfo's key strings hold,
  // and the Alt mode go out with the questions, or else the first frame.
  taking = ResumeBytes();
  released = false;
  UpdateHandover();
  SetTerminalHeld(true);
}

bool TerminfoDisplay::Started() const { return state_->Started(); }

bool TerminfoDisplay::AskQuestions() {
  State& s = *state_;
  if (!s.Started()) return false;
  const TerminfoEntry& entry = *s.entry;
  const bool repeat = s.profile->CanTryRepeat();
  if (!repeat && !s.CanSetCursorStyle()) return false;
  // Taking the terminal goes out first, in the same write.
  std::string questions = std::exchange(s.taking, {});
  questions += kSynchronizedOutputQuestion;
  if (repeat) {
    const std::string cr = entry.Bytes("cr");
    const std::string position = entry.Bytes("u7");
    questions += cr + s.encoder->Repeated("x", kRepeatTried) + position;
    s.positions_asked = 1;
    const std::string& several = s.glyphs->For(kDoubleLine).bytes;
    const std::string repeated = s.encoder->Repeated(several, kRepeatTried);
    if (several.size() > 1 && !repeated.empty()) {
      questions += cr + repeated + position;
      s.positions_asked = 2;
    }
    questions += cr + entry.Bytes("el");
  }
  if (s.CanSetCursorStyle()) questions += kCursorStyleQuestion;
  questions += kDeviceAttributesQuestion;
  (void)WriteAll(STDOUT_FILENO, questions.data(), questions.size());
  return true;
}

int TerminfoDisplay::PositionsAsked() const { return state_->positions_asked; }

void TerminfoDisplay::TakeReportedColumns(const std::vector<int>& columns) {
  State& s = *state_;
  if (!s.Started()) return;
  s.reported_columns.insert(s.reported_columns.end(), columns.begin(), columns.end());
  const auto repeated = [&](size_t question) {
    return static_cast<int>(question) < s.positions_asked && question < s.reported_columns.size() &&
           s.reported_columns[question] == kColumnAfterRepeat;
  };
  s.encoder->UseRepeat(repeated(0), repeated(1));
}

void TerminfoDisplay::SetReportedCursorStyle(int style) {
  State& s = *state_;
  if (!s.Started() || !s.CanSetCursorStyle()) return;
  s.given_back_style = TerminalProfile::CursorStyle(style);
  s.UpdateHandover();
}

void TerminfoDisplay::UseSynchronizedOutput() {
  State& s = *state_;
  if (!s.Started() || s.synchronized) return;
  s.synchronized = true;
  s.UpdateHandover();
}

bool TerminfoDisplay::State::ReadSize() {
  winsize size{};
  int new_rows = rows;
  int new_columns = columns;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    new_rows = size.ws_row;
    new_columns = size.ws_col;
  } else if (entry->Number("lines") > 0 && entry->Number("cols") > 0) {
    new_rows = entry->Number("lines");
    new_columns = entry->Number("cols");
  }
  const bool changed = new_rows != rows || new_columns != columns;
  rows = new_rows;
  columns = new_columns;
  return changed;
}

std::string TerminfoDisplay::State::ReleaseBytes() const {
  std::string release;
  if (synchronized) release += kEndUpdate;
  if (glyphs->UsesAlternateSet()) release += entry->Bytes("rmacs");
  release += colours->Reset();
  if (shape_changed_ever) release += given_back_style;
  release += entry->Bytes("cnorm");
  release += entry->Bytes("rmkx");
  release += profile->AltSendsEscapeRestored();
  release += entry->Bytes("cup", rows - 1, 0);
  return release;
}

std::string TerminfoDisplay::State::ResumeBytes() const {
  return entry->Bytes("smkx") + profile->AltSendsEscapeOn();
}

std::string TerminfoDisplay::State::ScreenModes() const {
  std::string modes = entry->Bytes("csr", 0, rows - 1);
  modes += entry->Bytes("rmir");
  if (entry->Flag("am")) modes += entry->Bytes("smam");
  if (glyphs->UsesAlternateSet()) modes += entry->Bytes("enacs");
  return modes;
}

void TerminfoDisplay::State::UpdateHandover() {
  TerminalHandover handover;
  handover.fd = STDOUT_FILENO;
  handover.shell_modes = shell_modes;
  handover.program_modes = program_modes;
  const std::string release = ReleaseBytes();
  const std::string resume = ResumeBytes();
  handover.release_bytes = release;
  handover.resume_bytes = resume;
  SetTerminalHandover(handover);
}

void TerminfoDisplay::State::Send(std::string frame) const {
  if (frame.empty()) return;
  if (synchronized) frame = std::string(kBeginUpdate) + frame + std::string(kEndUpdate);
  // Nobody to tell of a failure: the next frame tries again, and a terminal
  // that is gone ends the key wait.
  (void)WriteAll(STDOUT_FILENO, frame.data(), frame.size());
}

void TerminfoDisplay::State::AddCursorShape(CursorShape shape, std::string& out) {
  if (!CanSetCursorStyle()) return;
  if (shape_sent == shape) return;
  if (shape == CursorShape::kNormal) {
    out += given_back_style;
  } else {
    // The handlers give the style back from the moment it can have changed,
    // so they learn of it before the terminal does.
    if (!shape_changed_ever) {
      shape_changed_ever = true;
      UpdateHandover();
    }
    out += profile->CursorShapeBytes(shape);
  }
  shape_sent = shape;
}

void TerminfoDisplay::State::AddVisibility(int wanted, std::string& out) {
  if (visibility == wanted) return;
  const char* names[] = {"civis", "cnorm", "cvvis"};
  const std::string bytes = entry->Bytes(names[wanted]);
  // A terminal that cannot do it keeps what it had.
  if (bytes.empty()) return;
  out += bytes;
  visibility = wanted;
}

void TerminfoDisplay::State::ShowSizeNotice() {
  std::string frame = std::exchange(taking, {});
  encoder->ResetLook(frame);
  encoder->Forget();
  frame += entry->Bytes("clear") + SizeNoticeLines(*entry, rows, columns);
  AddVisibility(0, frame);
  Send(std::move(frame));
  showing_notice = true;
}

void TerminfoDisplay::State::Present(const ScreenImage& image) {
  last = image;
  if (!Started() || released) return;
  if (TooSmall()) {
    if (!showing_notice) ShowSizeNotice();
    return;
  }
  if (showing_notice) {
    encoder->Forget();
    showing_notice = false;
  }
  std::string frame = std::exchange(taking, {});
  if (encoder->Forgotten()) frame += ScreenModes();

  int wanted = 0;
  if (image.cursor_visible) {
    // Where the shape cannot change, the very visible cursor stands for
    // insert, so that the mode always shows.
    wanted = !CanSetCursorStyle() && image.cursor_shape == CursorShape::kInsert ? 2 : 1;
  }
  // Hidden before drawing and shown after, so the cursor never wanders
  // visibly.
  if (wanted == 0) AddVisibility(0, frame);
  encoder->Draw(image, frame);
  AddCursorShape(image.cursor_shape, frame);
  if (wanted != 0) AddVisibility(wanted, frame);
  Send(std::move(frame));
}

void TerminfoDisplay::State::Redraw() {
  encoder->Forget();
  showing_notice = false;
  visibility.reset();
  shape_sent = shape_changed_ever ? std::nullopt : std::optional(CursorShape::kNormal);
  UpdateHandover();  // the last row may have moved
  if (last) {
    Present(*last);
  } else if (TooSmall()) {
    ShowSizeNotice();
  }
}

void TerminfoDisplay::State::Release() {
  if (!Started() || released) return;
  SetTerminalHeld(false);
  const std::string release = ReleaseBytes();
  (void)WriteAll(STDOUT_FILENO, release.data(), release.size());
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &shell_modes);
  shape_sent = CursorShape::kNormal;
  visibility = 1;  // the release shows the normal cursor
  taking.clear();
  released = true;
}

void TerminfoDisplay::State::Resume() {
  if (!Started() || !released) return;
  released = false;
  tcsetattr(STDOUT_FILENO, TCSADRAIN, &program_modes);
  taking = ResumeBytes();
  Redraw();
  SetTerminalHeld(true);
}

void TerminfoDisplay::Present(const ScreenImage& image) { state_->Present(image); }

void TerminfoDisplay::Bell() {
  const State& s = *state_;
  if (!s.Started() || s.released) return;
  std::string bell = s.entry->Bytes("bel");
  if (bell.empty()) bell = s.entry->Bytes("flash");
  (void)WriteAll(STDOUT_FILENO, bell.data(), bell.size());
}

void TerminfoDisplay::RedrawIfAsked() {
  State& s = *state_;
  if (!s.Started() || s.released) return;
  const bool asked = TakeRedrawRequest();
  const bool resized = s.ReadSize();
  if (asked || resized) s.Redraw();
}

bool TerminfoDisplay::ShowingSizeNotice() const { return state_->showing_notice; }
void TerminfoDisplay::Release() { state_->Release(); }
void TerminfoDisplay::Resume() { state_->Resume(); }
bool TerminfoDisplay::Released() const { return state_->released; }

}  // namespace km
