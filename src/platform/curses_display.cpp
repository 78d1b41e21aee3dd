#include "platform/curses_display.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace km {

namespace {

constexpr std::string_view kSizeNotice =
    "kmconfig needs a terminal of at least 80 x 25 - please enlarge the window";

// DOS colour numbers have red and blue the other way round from ANSI's.
constexpr std::array<short, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR cursor styles; the DOS cursor blinks. 0 asks for the terminal's
// own default: whatever its user has set in most terminals, but a blinking
// block in rxvt-unicode and mlterm, which start with a steady block.
constexpr int kTerminalDefaultStyle = 0;
constexpr int kBlinkingBlock = 1;
constexpr int kSteadyBlock = 2;
constexpr int kBlinkingUnderline = 3;

// Terminal types that start with a steady block and read 0 as a blinking one.
constexpr std::string_view kSteadyBlockTerminals[] = {"rxvt-unicode", "mlterm"};

// The question for the cursor's style (DECRQSS for DECSCUSR), and behind it
// DA1, which every terminal answers: a terminal that does not know the first
// question then keeps nobody waiting.
constexpr std::string_view kCursorStyleQuestion =
    "\x1bP$q q\x1b\\"
    "\x1b[c";

// Terminal types that in their default settings send Alt with a letter as
// the letter with the eighth bit set, a character like any other. Mode 1036
// ("meta sends escape") makes them send ESC before the key instead; they
// save the mode with s and restore it with r. Terminals that do not know the
// mode ignore it.
constexpr std::string_view kEightBitAltTerminals[] = {"xterm", "mlterm"};
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeRestored = "\x1b[?1036r";

// Terminal types that set the cursor's style with DECSCUSR although their
// description has no Ss for it. GNU screen does not pass it on.
constexpr std::string_view kCursorStyleTerminals[] = {
    "xterm-kitty", "kitty", "mlterm", "rxvt-unicode", "foot", "alacritty", "wezterm",
};

// Brightness of the 16 colours, for showing them on a terminal without colour.
constexpr std::array<int, 16> kBrightness = {0, 1, 5, 6, 3, 4, 8, 10, 7, 9, 13, 14, 11, 12, 15, 16};

// Whether curses gave a string: it marks a capability the entry cancels with
// the address -1.
bool IsString(const char* capability) {
  return capability != nullptr &&
         capability != reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
}

std::string UsableString(const char* capability) {
  if (!IsString(capability)) return {};
  return capability;
}

// A terminfo string by its short name, empty when the terminal has none.
std::string Capability(const char* name) { return UsableString(tigetstr(name)); }

// A parameterised terminfo string filled in. The format goes to curses as the
// very pointer curses gave out: a careful curses (as root, for one) accepts
// formats only from the terminal's own description.
std::string Filled(const char* name, int first, int second = 0) {
  const char* format = tigetstr(name);
  if (UsableString(format).empty()) return {};
  return UsableString(tiparm(format, first, second));
}

// Empties a string of the loaded terminfo entry in place, so that curses
// sends nothing for it; returns the character it began with.
char Silence(const char* name) {
  char* text = tigetstr(name);
  if (UsableString(text).empty()) return 0;
  const char first = text[0];
  text[0] = '\0';
  return first;
}

// Gives a string emptied by Silence its first character back.
void Restore(const char* name, char first) {
  char* text = tigetstr(name);
  if (IsString(text) && first != 0) text[0] = first;
}

// Sends terminal control bytes at once. curses keeps its own output buffer
// apart from stdout's, so this is called only where curses has just emptied
// it (after doupdate or endwin), which keeps the bytes in their place.
void Send(const std::string& bytes) {
  if (bytes.empty()) return;
  putp(bytes.c_str());
  (void)std::fflush(stdout);
}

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

void PrepareGlyphs(bool utf8, std::array<wchar_t, 256>* glyph,
                   std::array<attr_t, 256>* attributes) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto cp437 = static_cast<std::uint8_t>(byte);
    (*attributes)[byte] = A_NORMAL;
    const auto unicode = static_cast<wchar_t>(Cp437Glyph(cp437));
    if ((utf8 || unicode < 0x7F) && wcwidth(unicode) == 1) {
      (*glyph)[byte] = unicode;
      continue;
    }
    const Cp437Fallback fallback = Cp437FallbackFor(cp437);
    (*glyph)[byte] = static_cast<wchar_t>(fallback.ascii);
    if (fallback.line_drawing == 0) continue;
    // curses knows whether the terminal has this line-drawing character and
    // puts in its own ASCII look-alike where it has not.
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t line_attributes = A_NORMAL;
    short pair = 0;
    if (getcchar(NCURSES_WACS(fallback.line_drawing), text, &line_attributes, &pair, nullptr) ==
            OK &&
        text[0] != 0) {
      (*glyph)[byte] = text[0];
      (*attributes)[byte] = line_attributes & A_ALTCHARSET;
    }
  }
}

}  // namespace

struct CursesDisplay::State {
  SCREEN* screen = nullptr;
  bool released = false;
  bool utf8 = false;
  int colours = 0;
  termios shell_modes{};
  termios program_modes{};

  // How each code page 437 byte is drawn in this locale.
  std::array<wchar_t, 256> glyph{};
  std::array<attr_t, 256> glyph_attributes{};

  // Colour pair per (ANSI foreground 0-15, ANSI background 0-7); -1: not yet.
  std::array<std::array<int, 8>, 16> pairs{};

  std::optional<ScreenImage> last;
  // How the cursor's style is set: not at all, by the entry's Ss, or by
  // DECSCUSR where the terminal has it without saying so.
  enum class StyleControl { kNone, kSs, kDecscusr } style_control = StyleControl::kNone;
  // The style the terminal had: as it reported it, else its start style.
  std::string given_back_style;
  bool alt_sends_escape = false;  // mode 1036 is set while the program holds the terminal
  std::optional<CursorShape> shape_sent = CursorShape::kNormal;
  bool shape_changed_ever = false;
  bool force_cursor = false;
  bool showing_notice = false;

  bool CanSetCursorStyle() const { return style_control != StyleControl::kNone; }
  bool TooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

  void Present(const ScreenImage& image);
  void Release();
  void Resume();
  // Shows the last image again from scratch (after a resize or a stop).
  void Redraw();
  // Tells the signal handlers what giving back and taking again takes now.
  void UpdateHandover();
  int PairFor(int foreground, int background);
  void DrawCell(int row, int column, const Cell& cell);
  void SendCursorShape(CursorShape shape);
  void ShowCursor(int visibility);
  void ShowSizeNotice();
};

CursesDisplay::CursesDisplay() : state_(std::make_unique<State>()) {
  for (auto& row : state_->pairs) row.fill(-1);
}

CursesDisplay::~CursesDisplay() {
  if (state_->screen == nullptr) return;
  state_->Release();
  delscreen(state_->screen);
  RemoveTerminalSignals();
}

bool CursesDisplay::Start(std::string* error) {
  State& s = *state_;
  if (s.screen != nullptr) return true;
  (void)setlocale(LC_CTYPE, "");
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (tcgetattr(STDOUT_FILENO, &s.shell_modes) != 0) {
    if (error) *error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }

  // Ours before curses starts, so that curses leaves these signals alone.
  InstallTerminalSignals();

  use_extended_names(TRUE);
  s.screen = newterm(nullptr, stdout, stdin);
  const char* type = std::getenv("TERM");
  const std::string type_name = type != nullptr && *type != '\0' ? type : "(TERM not set)";
  if (s.screen == nullptr) {
    RemoveTerminalSignals();
    if (error) *error = "unknown terminal type " + type_name;
    return false;
  }
  set_term(s.screen);
  // Without cursor addressing (dumb, hard-copy terminals) curses can only
  // print the page as a stream of blanks: refuse rather than show nothing.
  if (Capability("cup").empty()) {
    endwin();
    delscreen(s.screen);
    s.screen = nullptr;
    RemoveTerminalSignals();
    if (error)
      *error = "terminal type " + type_name + " cannot place the cursor to show the screens";
    return false;
  }

  // Raw: Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys, not signals or flow control.
  raw();
  noecho();
  nonl();
  // The keypad's application mode, in which terminfo's key strings hold;
  // the keys themselves are read by TerminalInput, never by curses.
  keypad(stdscr, TRUE);
  // Drawing never waits to look at the keyboard first.
  typeahead(-1);
  // Eight-bit input, without the terminfo string that would switch the
  // terminal's own meta mode and outlast the program.
  const char meta_on_first = Silence("smm");
  meta(stdscr, TRUE);
  Restore("smm", meta_on_first);

  if (has_colors()) {
    start_color();
    // Every cell of the page has explicit colours all the same. Default
    // colours keep curses from clearing the bottom row (in the colours it
    // takes for the terminal's own) when it gives the terminal back, which
    // would wipe row 25 of the last screen.
    use_default_colors();
    s.colours = COLORS;
  }
  PrepareGlyphs(s.utf8, &s.glyph, &s.glyph_attributes);

  if (!Capability("Ss").empty()) {
    s.style_control = State::StyleControl::kSs;
  } else if (StartsWithAny(type_name, kCursorStyleTerminals)) {
    s.style_control = State::StyleControl::kDecscusr;
  }
  if (s.CanSetCursorStyle()) {
    s.given_back_style = CursorStyle(
        StartsWithAny(type_name, kSteadyBlockTerminals) ? kSteadyBlock : kTerminalDefaultStyle);
  }
  s.alt_sends_escape = StartsWithAny(type_name, kEightBitAltTerminals);

  // The last screen must stay visible when the program ends or hands over,
  // so the alternate screen curses has just entered is left at once (once
  // curses has sent everything so far) and never entered again.
  if (!Capability("smcup").empty()) {
    wnoutrefresh(stdscr);
    doupdate();
    Send(Capability("rmcup"));
    Silence("smcup");
    Silence("rmcup");
    clearok(curscr, TRUE);  // the screen now showing is not the one just cleared
  }
  if (s.alt_sends_escape) Send(std::string(kAltSendsEscapeOn));

  if (tcgetattr(STDOUT_FILENO, &s.program_modes) != 0) s.program_modes = s.shell_modes;
  s.released = false;
  s.UpdateHandover();
  SetTerminalHeld(true);
  return true;
}

bool CursesDisplay::Started() const { return state_->screen != nullptr; }

bool CursesDisplay::AskCursorStyle() {
  if (state_->screen == nullptr || !state_->CanSetCursorStyle()) return false;
  Send(std::string(kCursorStyleQuestion));
  return true;
}

void CursesDisplay::SetReportedCursorStyle(int style) {
  State& s = *state_;
  if (s.screen == nullptr || !s.CanSetCursorStyle()) return;
  s.given_back_style = CursorStyle(style);
  s.UpdateHandover();
}

std::vector<TerminalKey> CursesDisplay::KeySequences() const {
  std::vector<TerminalKey> keys;
  if (state_->screen == nullptr) return keys;
  for (const KeyCapability& capability : KeyCapabilities()) {
    const std::string name(capability.name);
    const std::string sequence = Capability(name.c_str());
    if (!sequence.empty()) keys.push_back({sequence, capability.key});
  }
  return keys;
}

void CursesDisplay::State::UpdateHandover() {
  std::string release = Capability("sgr0");
  if (colours > 0) release += Capability("op");
  if (shape_changed_ever) release += given_back_style;
  release += Capability("cnorm");
  release += Capability("rmkx");
  if (alt_sends_escape) release += kAltSendsEscapeRestored;
  release += Filled("cup", LINES - 1, 0);
  TerminalHandover handover;
  handover.fd = STDOUT_FILENO;
  handover.shell_modes = shell_modes;
  handover.program_modes = program_modes;
  std::string resume = Capability("smkx");
  if (alt_sends_escape) resume += kAltSendsEscapeOn;
  handover.release_bytes = release;
  handover.resume_bytes = resume;
  SetTerminalHandover(handover);
}

int CursesDisplay::State::PairFor(int foreground, int background) {
  int& pair = pairs[foreground][background];
  if (pair < 0) {
    pair = alloc_pair(foreground, background);
    if (pair < 0) pair = 0;
  }
  return pair;
}

void CursesDisplay::State::DrawCell(int row, int column, const Cell& cell) {
  const int foreground = cell.attribute & 0x0F;
  const int background = (cell.attribute >> 4) & 0x07;
  attr_t attributes = glyph_attributes[cell.character];
  int pair = 0;
  if (colours >= 8) {
    int ansi_foreground = kAnsiColour[foreground & 0x07];
    if ((foreground & 0x08) != 0) {
      if (colours >= 16) {
        ansi_foreground += 8;
      } else {
        attributes |= A_BOLD;
      }
    }
    pair = PairFor(ansi_foreground, kAnsiColour[background]);
  } else {
    // No colours: keep light-on-dark and dark-on-light apart, bright as bold.
    if (kBrightness[background] > kBrightness[foreground]) attributes |= A_REVERSE;
    if ((foreground & 0x08) != 0) attributes |= A_BOLD;
  }
  if ((cell.attribute & 0x80) != 0) attributes |= A_BLINK;
  const wchar_t text[2] = {glyph[cell.character], 0};
  cchar_t shown;
  setcchar(&shown, text, attributes, static_cast<short>(pair), nullptr);
  // The bottom-right cell reports an error because the cursor cannot move on
  // behind it; the cell is written all the same.
  mvwadd_wch(stdscr, row, column, &shown);
}

void CursesDisplay::State::SendCursorShape(CursorShape shape) {
  if (!CanSetCursorStyle()) return;
  if (shape_sent == shape) return;
  if (shape == CursorShape::kNormal) {
    Send(given_back_style);
  } else {
    // The handlers give the style back from the moment it can have changed,
    // so they learn of it before the terminal does.
    if (!shape_changed_ever) {
      shape_changed_ever = true;
      UpdateHandover();
    }
    const int style = shape == CursorShape::kInsert ? kBlinkingBlock : kBlinkingUnderline;
    Send(style_control == StyleControl::kSs ? Filled("Ss", style) : CursorStyle(style));
  }
  shape_sent = shape;
}

void CursesDisplay::State::ShowCursor(int visibility) {
  if (force_cursor) {
    // After a hand-back the terminal shows its normal cursor whatever curses
    // remembers; going through the normal one makes curses send the change.
    curs_set(1);
  }
  curs_set(visibility);
}

void CursesDisplay::State::ShowSizeNotice() {
  werase(stdscr);
  const std::vector<std::string> notice = WrapWords(kSizeNotice, COLS > 0 ? COLS : 1);
  const int top =
      LINES > static_cast<int>(notice.size()) ? (LINES - static_cast<int>(notice.size())) / 2 : 0;
  for (size_t i = 0; i < notice.size(); ++i) {
    const int length = static_cast<int>(notice[i].size());
    const int left = COLS > length ? (COLS - length) / 2 : 0;
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, notice[i].c_str(), COLS);
  }
  ShowCursor(0);
  wnoutrefresh(stdscr);
  doupdate();
  showing_notice = true;
}

void CursesDisplay::State::Present(const ScreenImage& image) {
  last = image;
  if (screen == nullptr || released) return;
  if (TooSmall()) {
    ShowSizeNotice();
    return;
  }
  if (showing_notice) {
    werase(stdscr);
    showing_notice = false;
  }
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      DrawCell(row, column, image.At(row + 1, column + 1));
    }
  }
  wmove(stdscr, image.cursor_row - 1, image.cursor_column - 1);

  int visibility = 0;
  if (image.cursor_visible) {
    // Where the shape cannot change, the very visible cursor stands for
    // insert, so that the mode always shows.
    visibility = !CanSetCursorStyle() && image.cursor_shape == CursorShape::kInsert ? 2 : 1;
  }
  // Hide before drawing and show after, so the cursor never wanders visibly.
  if (visibility == 0) ShowCursor(0);
  wnoutrefresh(stdscr);
  doupdate();
  SendCursorShape(image.cursor_shape);
  if (visibility != 0) ShowCursor(visibility);
  force_cursor = false;
}

void CursesDisplay::State::Redraw() {
  clearok(curscr, TRUE);
  werase(stdscr);
  force_cursor = true;
  shape_sent = shape_changed_ever ? std::nullopt : std::optional(CursorShape::kNormal);
  UpdateHandover();  // the last row may have moved
  if (last) {
    Present(*last);
  } else if (TooSmall()) {
    ShowSizeNotice();
  } else {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void CursesDisplay::State::Release() {
  if (screen == nullptr || released) return;
  SetTerminalHeld(false);
  // endwin restores the modes, the cursor's visibility and the colours, and
  // with the alternate screen never entered it leaves the screen as it is.
  endwin();
  if (shape_sent != CursorShape::kNormal) Send(given_back_style);
  if (alt_sends_escape) Send(std::string(kAltSendsEscapeRestored));
  shape_sent = CursorShape::kNormal;
  released = true;
}

void CursesDisplay::State::Resume() {
  if (screen == nullptr || !released) return;
  released = false;
  reset_prog_mode();
  keypad(stdscr, TRUE);  // curses left the keypad's application mode in endwin
  if (alt_sends_escape) Send(std::string(kAltSendsEscapeOn));
  Redraw();
  SetTerminalHeld(true);
}

void CursesDisplay::Present(const ScreenImage& image) { state_->Present(image); }

void CursesDisplay::Bell() {
  if (state_->screen == nullptr || state_->released) return;
  beep();
}

void CursesDisplay::RedrawIfAsked() {
  State& s = *state_;
  if (s.screen == nullptr || s.released) return;
  const bool asked = TakeRedrawRequest();
  winsize size{};
  const bool resized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
                       size.ws_col > 0 && (size.ws_row != LINES || size.ws_col != COLS);
  if (resized) resize_term(size.ws_row, size.ws_col);
  if (asked || resized) s.Redraw();
}

bool CursesDisplay::ShowingSizeNotice() const { return state_->showing_notice; }
void CursesDisplay::Release() { state_->Release(); }
void CursesDisplay::Resume() { state_->Resume(); }
bool CursesDisplay::Released() const { return state_->released; }

}  // namespace km
