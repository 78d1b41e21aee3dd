#include "terminal/terminfo_display.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "system/write_all.h"
#include "terminal/colour_mapping.h"
#include "terminal/frame_encoder.h"
#include "terminal/glyph_table.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_entry.h"

namespace km {

namespace {

constexpr std::string_view kSizeNotice =
    "kmconfig needs a terminal of at least 80 x 25 - please enlarge the window";

// DECSCUSR cursor styles; the DOS cursor blinks. 0 asks for the terminal's
// own default: whatever its user has set in most terminals, but a blinking
// block in rxvt-unicode and mlterm, which start with a steady block.
constexpr int kTerminalDefaultStyle = 0;
constexpr int kBlinkingBlock = 1;
constexpr int kSteadyBlock = 2;
constexpr int kBlinkingUnderline = 3;

// Terminal types that start with a steady block and read 0 as a blinking one.
constexpr std::string_view kSteadyBlockTerminals[] = {"rxvt-unicode", "mlterm"};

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

// The terminal types of xterm and mlterm, which in their default settings
// send Alt with a letter as the letter with the eighth bit set, a character
// like any other. Mode 1036 ("meta sends escape") makes them send ESC before
// the key instead; they save the mode with s and restore it with r. The
// types are named one by one: others that call themselves xterm-something
// (xterm-kitty) send ESC first already, and some complain of the mode.
// clang-format off
constexpr std::string_view kEightBitAltTerminals[] = {
    "xterm", "xterm-256color", "xterm-88color", "xterm-16color", "xterm-8bit", "xterm-basic",
    "xterm-bold", "xterm-color", "xterm-debian", "xterm-direct", "xterm-direct2",
    "xterm-direct16", "xterm-direct256", "xterm-hp", "xterm-mono", "xterm-new", "xterm-nic",
    "xterm-noapp", "xterm-old", "xterm-pcolor", "xterm-r5", "xterm-r6", "xterm-sco", "xterm-sun",
    "xterm-utf8", "xterm-vt220", "xterm-vt52", "xterm-xfree86", "xterm-xi", "xterm-24",
    "xterm-1002", "xterm-1003", "xterm-1005", "xterm-1006", "xterm-x10mouse", "xterm-x11hilite",
    "xterm-x11mouse", "xterm-xf86-v32", "xterm-xf86-v33", "xterm-xf86-v333", "xterm-xf86-v40",
    "xterm-xf86-v43", "xterm-xf86-v44", "xterm-p370", "xterm-p371", "xterm1", "xterms", "xtermc",
    "xtermm",
    "mlterm", "mlterm-256color", "mlterm-direct", "mlterm2", "mlterm3",
};
// clang-format on
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeRestored = "\x1b[?1036r";

// Terminal types that set the cursor's style with DECSCUSR although their
// description has no Ss for it. GNU screen does not pass it on.
constexpr std::string_view kCursorStyleTerminals[] = {
    "xterm-kitty", "kitty", "mlterm", "rxvt-unicode", "foot", "alacritty", "wezterm",
};

std::string CursorStyle(int style) { return "\x1b[" + std::to_string(style) + " q"; }

bool StartsWithAny(std::string_view type, std::span<const std::string_view> prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (type.starts_with(prefix)) return true;
  }
  return false;
}

// The notice split into lines no wider than `width`.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines_out;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines_out.push_back(line);
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    start = end + 1;
  }
  if (!line.empty()) lines_out.push_back(line);
  return lines_out;
}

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

}  // namespace

struct TerminfoDisplay::State {
  std::unique_ptr<TerminfoEntry> entry;
  std::unique_ptr<GlyphTable> glyphs;
  std::unique_ptr<ColourMapping> colours;
  std::unique_ptr<FrameEncoder> encoder;
  bool released = false;
  termios shell_modes{};
  termios program_modes{};
  int rows = kScreenRows;
  int columns = kScreenColumns;

  std::optional<ScreenImage> last;
  // How the cursor's style is set: not at all, by the entry's Ss, or by
  // DECSCUSR where the terminal has it without saying so.
  enum class StyleControl { kNone, kSs, kDecscusr } style_control = StyleControl::kNone;
  // The style the terminal had: as it reported it, else its start style.
  std::string given_back_style;
  bool alt_sends_escape = false;  // mode 1036 is set while the program holds the terminal
  bool synchronized = false;      // the terminal has mode 2026
  bool utf8 = false;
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

  bool Started() const { return entry != nullptr; }
  bool CanSetCursorStyle() const { return style_control != StyleControl::kNone; }
  bool TooSmall() const { return rows < kScreenRows || columns < kScreenColumns; }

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

bool TerminfoDisplay::Start(std::string* error) {
  State& s = *state_;
  if (s.Started()) return true;
  (void)setlocale(LC_CTYPE, "");
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (tcgetattr(STDOUT_FILENO, &s.shell_modes) != 0) {
    if (error) *error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  const char* type = std::getenv("TERM");
  const std::string type_name = type != nullptr && *type != '\0' ? type : "(TERM not set)";
  std::string why;
  std::unique_ptr<TerminfoEntry> entry =
      TerminfoEntry::Load(type != nullptr ? type : "", STDOUT_FILENO, &why);
  if (entry == nullptr) {
    if (error) *error = "unknown terminal type " + type_name;
    return false;
  }
  // Without cursor addressing (dumb, hard-copy terminals) the page could
  // only be printed as a stream of blanks: refuse rather than show nothing.
  if (!entry->Has("cup")) {
    if (error)
      *error = "terminal type " + type_name + " cannot place the cursor to show the screens";
    return false;
  }

  // Ours before the modes change, so that a signal finds them.
  InstallTerminalSignals();
  s.program_modes = ProgramModes(s.shell_modes);
  if (tcsetattr(STDOUT_FILENO, TCSADRAIN, &s.program_modes) != 0 ||
      tcgetattr(STDOUT_FILENO, &s.program_modes) != 0) {
    s.program_modes = ProgramModes(s.shell_modes);
  }

  s.entry = std::move(entry);
  s.glyphs = std::make_unique<GlyphTable>(s.utf8, *s.entry);
  s.colours = std::make_unique<ColourMapping>(
      *s.entry, ColourSettingsFrom(type_name, std::getenv("KM_COLOURS"), std::getenv("COLORTERM")));
  s.encoder = std::make_unique<FrameEncoder>(*s.entry, *s.colours, *s.glyphs);

  if (s.entry->Has("Ss")) {
    s.style_control = State::StyleControl::kSs;
  } else if (StartsWithAny(type_name, kCursorStyleTerminals)) {
    s.style_control = State::StyleControl::kDecscusr;
  }
  if (s.CanSetCursorStyle()) {
    s.given_back_style = CursorStyle(
        StartsWithAny(type_name, kSteadyBlockTerminals) ? kSteadyBlock : kTerminalDefaultStyle);
  }
  s.alt_sends_escape = std::find(std::begin(kEightBitAltTerminals), std::end(kEightBitAltTerminals),
                                 type_name) != std::end(kEightBitAltTerminals);
  (void)s.ReadSize();

  // The keypad's application mode, in which terminfo's key strings hold,
  // and the Alt mode go out with the questions, or else the first frame.
  s.taking = s.ResumeBytes();
  s.released = false;
  s.UpdateHandover();
  SetTerminalHeld(true);
  return true;
}

bool TerminfoDisplay::Started() const { return state_->Started(); }

bool TerminfoDisplay::AskQuestions() {
  State& s = *state_;
  if (!s.Started()) return false;
  const TerminfoEntry& entry = *s.entry;
  const bool repeat = entry.Has("rep") && entry.Has("u7") && entry.Has("cr") && entry.Has("el");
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
  s.given_back_style = CursorStyle(style);
  s.UpdateHandover();
}

void TerminfoDisplay::UseSynchronizedOutput() {
  State& s = *state_;
  if (!s.Started() || s.synchronized) return;
  s.synchronized = true;
  s.UpdateHandover();
}

std::vector<TerminalKey> TerminfoDisplay::KeySequences() const {
  std::vector<TerminalKey> keys;
  if (!state_->Started()) return keys;
  for (const KeyCapability& capability : KeyCapabilities()) {
    const std::string name(capability.name);
    const std::string sequence = state_->entry->Raw(name.c_str());
    if (!sequence.empty()) keys.push_back({sequence, capability.key});
  }
  return keys;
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
  if (alt_sends_escape) release += kAltSendsEscapeRestored;
  release += entry->Bytes("cup", rows - 1, 0);
  return release;
}

std::string TerminfoDisplay::State::ResumeBytes() const {
  std::string resume = entry->Bytes("smkx");
  if (alt_sends_escape) resume += kAltSendsEscapeOn;
  return resume;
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
    const int style = shape == CursorShape::kInsert ? kBlinkingBlock : kBlinkingUnderline;
    out += style_control == StyleControl::kSs ? entry->Bytes("Ss", style) : CursorStyle(style);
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
  frame += entry->Bytes("clear");
  const std::vector<std::string> notice = WrapWords(kSizeNotice, columns > 0 ? columns : 1);
  const int count = static_cast<int>(notice.size());
  const int top = rows > count ? (rows - count) / 2 : 0;
  for (int i = 0; i < count && top + i < rows; ++i) {
    const std::string text = notice[static_cast<size_t>(i)].substr(0, static_cast<size_t>(columns));
    const int length = static_cast<int>(text.size());
    const int left = columns > length ? (columns - length) / 2 : 0;
    frame += entry->Bytes("cup", top + i, left) + text;
  }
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
