#include "platform/curses_terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/multibyte_decoder.h"
#include "platform/terminal_signals.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace km {

namespace {

constexpr std::string_view kSizeNotice =
    "kmconfig needs a terminal of at least 80 x 25 - please enlarge the window";

// Key codes for the sequences this program teaches curses itself; far above
// the codes curses gives its own and its extended keys.
constexpr int kFirstPrivateKeyCode = KEY_MAX + 0x1000;

// Esc is taken as the Esc key after this long without a following byte.
constexpr int kEscDelayMilliseconds = 25;

// DOS colour numbers have red and blue the other way round from ANSI's.
constexpr std::array<short, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR cursor styles; the DOS cursor blinks.
constexpr int kBlinkingBlock = 1;
constexpr int kBlinkingUnderline = 3;

// Brightness of the 16 colours, for showing them on a terminal without colour.
constexpr std::array<int, 16> kBrightness = {0, 1, 5, 6, 3, 4, 8, 10, 7, 9, 13, 14, 11, 12, 15, 16};

std::string UsableString(const char* capability) {
  if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return {};
  return capability;
}

// A terminfo string by its short name, empty when the terminal has none.
std::string Capability(const char* name) {
  return UsableString(tigetstr(name));
}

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

// Sends terminal control bytes at once. curses keeps its own output buffer
// apart from stdout's, so this is called only where curses has just emptied
// it (after doupdate or endwin), which keeps the bytes in their place.
void Send(const std::string& bytes) {
  if (bytes.empty()) return;
  putp(bytes.c_str());
  std::fflush(stdout);
}

// Gives a string emptied by Silence its first character back.
void Restore(const char* name, char first) {
  char* text = tigetstr(name);
  if (text != nullptr && text != reinterpret_cast<char*>(-1) && first != 0) text[0] = first;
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

}  // namespace

struct CursesTerminal::State {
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

  std::map<int, std::string> private_key_names;

  std::optional<ScreenImage> last;
  bool has_cursor_style = false;   // the terminal has Ss
  std::string cursor_style_reset;  // Se
  std::optional<CursorShape> shape_sent = CursorShape::kNormal;
  bool shape_changed_ever = false;
  bool force_cursor = false;
  bool showing_notice = false;

  bool TooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

  void Present(const ScreenImage& image);
  void Bell();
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
  std::optional<Key> DecodeCode(int code) const;
  // Redraws when a signal asked for it or the window changed size.
  void RedrawIfAsked();
  // Sleeps until a key or a redraw request arrives; ends the run when the
  // terminal has hung up.
  void WaitForInput();
  // Whether more input arrives within `milliseconds`.
  bool MoreInputWithin(int milliseconds) const;

  MultibyteDecoder typed;
};

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  for (auto& row : state_->pairs) row.fill(-1);
}

CursesTerminal::~CursesTerminal() {
  if (state_->screen == nullptr) return;
  state_->Release();
  delscreen(state_->screen);
  RemoveTerminalSignals();
}

namespace {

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

bool CursesTerminal::Start(std::string* error) {
  State& s = *state_;
  if (s.screen != nullptr) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    if (error) *error = "standard input and output must be a terminal";
    return false;
  }
  setlocale(LC_CTYPE, "");
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  tcgetattr(STDOUT_FILENO, &s.shell_modes);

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
  keypad(stdscr, TRUE);
  // Key reads only take what is there; the wait itself is a poll that also
  // watches for redraw requests.
  nodelay(stdscr, TRUE);
  // Eight-bit input, without the terminfo string that would switch the
  // terminal's own meta mode and outlast the program.
  const char meta_on_first = Silence("smm");
  meta(stdscr, TRUE);
  Restore("smm", meta_on_first);
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMilliseconds);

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

  // Sequences common terminals send that this terminal's entry may not know.
  int next_code = kFirstPrivateKeyCode;
  for (const FallbackSequence& fallback : FallbackSequences()) {
    const std::string sequence(fallback.sequence);
    if (key_defined(sequence.c_str()) != 0) continue;
    if (define_key(sequence.c_str(), next_code) == OK) {
      s.private_key_names[next_code] = std::string(fallback.key_name);
    }
    ++next_code;
  }

  s.has_cursor_style = !Capability("Ss").empty();
  s.cursor_style_reset = Capability("Se");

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

  tcgetattr(STDOUT_FILENO, &s.program_modes);
  s.released = false;
  s.UpdateHandover();
  SetTerminalHeld(true);
  return true;
}

void CursesTerminal::State::UpdateHandover() {
  std::string release = Capability("sgr0");
  if (colours > 0) release += Capability("op");
  if (shape_changed_ever) release += cursor_style_reset;
  release += Capability("cnorm");
  release += Capability("rmkx");
  release += Filled("cup", LINES - 1, 0);
  TerminalHandover handover;
  handover.fd = STDOUT_FILENO;
  handover.shell_modes = shell_modes;
  handover.program_modes = program_modes;
  const std::string resume = Capability("smkx");
  handover.release_bytes = release;
  handover.resume_bytes = resume;
  SetTerminalHandover(handover);
}

int CursesTerminal::State::PairFor(int foreground, int background) {
  int& pair = pairs[foreground][background];
  if (pair < 0) {
    pair = alloc_pair(foreground, background);
    if (pair < 0) pair = 0;
  }
  return pair;
}

void CursesTerminal::State::DrawCell(int row, int column, const Cell& cell) {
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

void CursesTerminal::State::SendCursorShape(CursorShape shape) {
  if (!has_cursor_style) return;
  if (shape_sent == shape) return;
  if (shape == CursorShape::kNormal) {
    Send(cursor_style_reset);
  } else {
    const int style = shape == CursorShape::kInsert ? kBlinkingBlock : kBlinkingUnderline;
    Send(Filled("Ss", style));
    if (!shape_changed_ever) {
      shape_changed_ever = true;
      UpdateHandover();
    }
  }
  shape_sent = shape;
}

void CursesTerminal::State::ShowCursor(int visibility) {
  if (force_cursor) {
    // After a hand-back the terminal shows its normal cursor whatever curses
    // remembers; going through the normal one makes curses send the change.
    curs_set(1);
  }
  curs_set(visibility);
}

void CursesTerminal::State::ShowSizeNotice() {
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

void CursesTerminal::State::Present(const ScreenImage& image) {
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
    // Without a cursor-style string the very visible cursor stands for insert.
    visibility = !has_cursor_style && image.cursor_shape == CursorShape::kInsert ? 2 : 1;
  }
  // Hide before drawing and show after, so the cursor never wanders visibly.
  if (visibility == 0) ShowCursor(0);
  wnoutrefresh(stdscr);
  doupdate();
  SendCursorShape(image.cursor_shape);
  if (visibility != 0) ShowCursor(visibility);
  force_cursor = false;
}

void CursesTerminal::State::Redraw() {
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

std::optional<Key> CursesTerminal::State::DecodeCode(int code) const {
  const auto found = private_key_names.find(code);
  if (found != private_key_names.end()) return DecodeKeyName(found->second);
  const char* name = keyname(code);
  if (name == nullptr) return std::nullopt;
  return DecodeKeyName(name);
}

void CursesTerminal::State::RedrawIfAsked() {
  const bool asked = TakeRedrawRequest();
  winsize size{};
  const bool resized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
                       size.ws_col > 0 && (size.ws_row != LINES || size.ws_col != COLS);
  if (resized) resize_term(size.ws_row, size.ws_col);
  if (asked || resized) Redraw();
}

void CursesTerminal::State::WaitForInput() {
  // Both in one wait, so that a resize just before it cannot be missed.
  pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {RedrawRequestDescriptor(), POLLIN, 0}};
  const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
  if (poll(waits, count, -1) < 0) return;  // a signal: look again
  if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return;
  raise(SIGHUP);
  // SIGHUP is ignored (nohup): there is nobody left to answer, so end.
  Release();
  _exit(EXIT_FAILURE);
}

bool CursesTerminal::State::MoreInputWithin(int milliseconds) const {
  pollfd wait = {STDIN_FILENO, POLLIN, 0};
  return poll(&wait, 1, milliseconds) > 0;
}

Key CursesTerminal::ReadKey() {
  State& s = *state_;
  if (s.screen == nullptr) return kEscKey;
  if (s.released) s.Resume();
  for (;;) {
    s.RedrawIfAsked();
    // Never blocks (no-delay mode): ERR means nothing is waiting. Bytes of
    // typed characters are put together here rather than by curses, which
    // would drop everything behind a byte that is no UTF-8.
    const int input = wgetch(stdscr);
    if (input == ERR) {
      if (s.typed.Pending() && s.MoreInputWithin(kEscDelayMilliseconds)) continue;
      if (s.typed.Idle()) s.Bell();  // a character begun and never finished
      s.WaitForInput();
      continue;
    }
    std::optional<Key> key;
    if (input >= KEY_MIN) {
      if (s.typed.Idle()) s.Bell();
      if (input == KEY_RESIZE) {
        s.Redraw();
        continue;
      }
      key = s.DecodeCode(input);
    } else {
      const MultibyteDecoder::Step step = s.typed.Add(static_cast<unsigned char>(input));
      if (step.refused) s.Bell();
      if (!step.character) continue;
      key = DecodeCharacter(step.value);
    }
    if (!key || s.showing_notice) {
      s.Bell();
      continue;
    }
    if (*key == ExtendedKey(scan::kIns)) insert_mode_ = !insert_mode_;
    return *key;
  }
}

void CursesTerminal::State::Bell() {
  if (screen == nullptr || released) return;
  beep();
}

void CursesTerminal::State::Release() {
  if (screen == nullptr || released) return;
  SetTerminalHeld(false);
  // endwin restores the modes, the cursor's visibility and the colours, and
  // with the alternate screen never entered it leaves the screen as it is.
  endwin();
  if (shape_sent != CursorShape::kNormal) Send(cursor_style_reset);
  shape_sent = CursorShape::kNormal;
  released = true;
}

void CursesTerminal::State::Resume() {
  if (screen == nullptr || !released) return;
  released = false;
  reset_prog_mode();
  Redraw();
  SetTerminalHeld(true);
}

void CursesTerminal::Present(const ScreenImage& image) {
  state_->Present(image);
}
void CursesTerminal::Bell() {
  state_->Bell();
}
void CursesTerminal::Release() {
  state_->Release();
}
void CursesTerminal::Resume() {
  state_->Resume();
}

}  // namespace km
