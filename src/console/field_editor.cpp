/*
 * Edits one line of text in place in a screen field and reports, as an exit code, which key ended
 * the edit. Each key is decoded into an action, control characters by way of the extended keys
 * they stand for, and then applied to the buffer, its text length and the cursor, which keep 0 <=
 * cursor <= text length <= field width. EditField prepares a padded buffer and calls LineEditor,
 * which runs the key loop and restores the cursor's look afterwards.
 */
#include "console/field_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/key.h"
#include "terminal/screen_image.h"

namespace km {

namespace {

constexpr std::uint8_t Ctrl(char letter) { return static_cast<std::uint8_t>(letter - '@'); }

constexpr std::uint8_t kBackspaceCharacter = 0x08;
constexpr std::uint8_t kCtrlBackspaceCharacter = 0x7F;
constexpr std::uint8_t kEnterCharacter = 0x0D;
constexpr std::uint8_t kEscCharacter = 0x1B;

enum class Action {
  kType,
  kLeft,
  kRight,
  kHome,
  kTextEnd,
  kWordLeft,
  kWordRight,
  kDeleteAtCursor,
  kBackspace,
  kDeleteToEnd,
  kShowMode,  // Ins: the keyboard has already flipped the insert flag
  kFlipMode,  // Ctrl-V: the editor flips the flag itself
  kFinish,
  kInvalid,
};

// The exit code counts only with kFinish; with other actions it may be filled in but is not looked
// at.
struct Decoded {
  Action action;
  std::int16_t exit_code = 0;
};

struct ExtendedAction {
  std::uint8_t scan;
  Action action;
};

// Extended keys the editor acts on; Up, Down, PgUp and PgDn end the edit
// whatever the options say.
constexpr ExtendedAction kExtendedKeys[] = {
    {scan::kLeft, Action::kLeft},          {scan::kRight, Action::kRight},
    {scan::kHome, Action::kHome},          {scan::kEnd, Action::kTextEnd},
    {scan::kCtrlLeft, Action::kWordLeft},  {scan::kCtrlRight, Action::kWordRight},
    {scan::kDel, Action::kDeleteAtCursor}, {scan::kCtrlEnd, Action::kDeleteToEnd},
    {scan::kIns, Action::kShowMode},       {scan::kUp, Action::kFinish},
    {scan::kDown, Action::kFinish},        {scan::kPgUp, Action::kFinish},
    {scan::kPgDn, Action::kFinish},
};

struct ControlEquivalent {
  std::uint8_t character;
  std::uint8_t scan;
};

// Control characters that stand for extended keys.
constexpr ControlEquivalent kControlKeys[] = {
    {Ctrl('S'), scan::kLeft},      {Ctrl('D'), scan::kRight}, {Ctrl('A'), scan::kCtrlLeft},
    {Ctrl('F'), scan::kCtrlRight}, {Ctrl('G'), scan::kDel},   {Ctrl('E'), scan::kUp},
    {Ctrl('X'), scan::kDown},      {Ctrl('R'), scan::kPgUp},  {Ctrl('C'), scan::kPgDn},
};

// After Ctrl-Q only these three mean something else.
constexpr ControlEquivalent kPrefixedControlKeys[] = {
    {Ctrl('S'), scan::kHome},
    {Ctrl('D'), scan::kEnd},
    {Ctrl('Y'), scan::kCtrlEnd},
};

Decoded DecodeExtended(std::uint8_t scan_code, const EditorOptions& options) {
  const std::int16_t exit_code = ExitCodeOf(scan_code);
  for (const ExtendedAction& entry : kExtendedKeys) {
    if (entry.scan == scan_code) return {entry.action, exit_code};
  }
  if (options.end_on_other_extended_keys) return {Action::kFinish, exit_code};
  return {Action::kInvalid};
}

Decoded Decode(Key key, bool prefixed, const EditorOptions& options) {
  if (key.IsExtended()) return DecodeExtended(key.scan, options);
  const std::uint8_t c = key.character;
  if (prefixed) {
    for (const ControlEquivalent& entry : kPrefixedControlKeys) {
      if (entry.character == c) return DecodeExtended(entry.scan, options);
    }
  }
  // A prefixed key not found in the first table keeps its ordinary meaning: Ctrl-Q Ctrl-A still
  // moves a word left. Going through DecodeExtended also gives control keys the exit codes of the
  // keys they stand for, so Ctrl-E ends the edit exactly as Up does.
  for (const ControlEquivalent& entry : kControlKeys) {
    if (entry.character == c) return DecodeExtended(entry.scan, options);
  }
  if (c == Ctrl('V')) return {Action::kFlipMode};
  if (c == kBackspaceCharacter || c == kCtrlBackspaceCharacter) return {Action::kBackspace};
  if (c == kEnterCharacter) return {Action::kFinish, kExitEnter};
  if (c == kEscCharacter) return {Action::kFinish, kExitEsc};
  if (c >= 0x20) return {Action::kType};  // 7Fh was taken above
  return {Action::kInvalid};
}

// One call of LineEditor: the buffer, its text length and the cursor while
// the keys edit them.
class LineEditorRun {
 public:
  // The field starts at the console's cursor, so that must be placed first. The buffer's size is
  // the field's width, and a text length outside it is clamped. Members are initialised in
  // declaration order, which length_, text_length_ and cursor_ rely on.
  LineEditorRun(ToolkitSession& session, std::string& buffer, int text_length, int allowed,
                bool must_fill, int attribute)
      : console_(session.console),
        options_(session.editor_options),
        buffer_(buffer),
        length_(static_cast<int>(buffer.size())),
        text_length_(std::clamp(text_length, 0, length_)),
        cursor_(text_length_),
        origin_row_(console_.CursorRow()),
        origin_column_(console_.CursorColumn()),
        attribute_(static_cast<std::uint8_t>(attribute)),
        allowed_(static_cast<std::uint8_t>(allowed)),
        must_fill_(must_fill) {}

  // Edits until a key ends the edit and returns its exit code.
  std::int16_t EditUntilExitKey();
  int TextLength() const { return text_length_; }

 private:
  bool InsertMode() const { return console_.InsertMode(); }
  void Draw();
  void PlaceCursor();
  void ShowMode();
  void Refuse();
  void TypeCharacter(std::uint8_t c);
  void DeleteAtCursor();
  void DeleteToEnd();
  // Needs 1 <= q < buffer size, since it looks at the character before q; both callers keep to
  // that.
  bool WordStartsAt(int q) const { return buffer_[q - 1] == ' ' && buffer_[q] != ' '; }
  void WordLeft();
  void WordRight();

  Console& console_;
  const EditorOptions& options_;
  std::string& buffer_;
  const int length_;
  int text_length_;
  int cursor_;
  const int origin_row_;
  const int origin_column_;
  const std::uint8_t attribute_;
  const std::uint8_t allowed_;
  const bool must_fill_;
};

std::int16_t LineEditorRun::EditUntilExitKey() {
  Draw();
  PlaceCursor();
  ShowMode();
  for (;;) {
    bool prefixed = false;
    Key key = console_.ReadKey();
    // Ctrl-Q is swallowed, however often it is pressed, and affects only the one key that follows.
    while (!key.IsExtended() && key.character == Ctrl('Q')) {
      prefixed = true;
      key = console_.ReadKey();
    }
    const Decoded decoded = Decode(key, prefixed, options_);
    switch (decoded.action) {
      case Action::kType: TypeCharacter(key.character); break;
      case Action::kLeft:
        cursor_ = std::max(cursor_ - 1, 0);
        PlaceCursor();
        break;
      case Action::kRight:
        cursor_ = std::min(cursor_ + 1, text_length_);
        PlaceCursor();
        break;
      case Action::kHome:
        cursor_ = 0;
        PlaceCursor();
        break;
      case Action::kTextEnd:
        cursor_ = text_length_;
        PlaceCursor();
        break;
      case Action::kWordLeft:
        WordLeft();
        PlaceCursor();
        break;
      case Action::kWordRight:
        WordRight();
        PlaceCursor();
        break;
      case Action::kDeleteAtCursor: DeleteAtCursor(); break;
      case Action::kBackspace:
        if (cursor_ == 0) {
          Refuse();
        } else {
          --cursor_;
          DeleteAtCursor();
        }
        break;
      case Action::kDeleteToEnd: DeleteToEnd(); break;
      case Action::kFlipMode:
        console_.SetInsertMode(!InsertMode());
        ShowMode();
        break;
      case Action::kShowMode: ShowMode(); break;
      case Action::kFinish:
        // With must_fill_ set, every finishing key is refused until the text reaches the last
        // cell, Esc included.
        if (must_fill_ && text_length_ < length_) {
          Refuse();
          break;
        }
        // Nothing is rolled back on Esc: the buffer already holds the edits, and only the exit
        // code tells the caller.
        return decoded.exit_code;
      case Action::kInvalid: Refuse(); break;
    }
  }
}

// The text, then fill characters up to the field's end, straight into the
// cells so the console's cursor and colour stay untouched.
void LineEditorRun::Draw() {
  // The whole field is redrawn, so characters just deleted are covered: the text AB in a field of
  // five shows as AB--- when the fill character is '-'.
  std::string cells = buffer_.substr(0, text_length_);
  cells.append(length_ - text_length_, options_.fill_character);
  console_.StoreCells(origin_row_, origin_column_, attribute_, cells);
}

void LineEditorRun::PlaceCursor() {
  int column = origin_column_ + cursor_;
  // Behind a field that ends in the last column the cursor stays in it.
  if (column == kScreenColumns + 1) column = kScreenColumns;
  console_.MoveCursor(origin_row_, column);
}

void LineEditorRun::ShowMode() {
  console_.SetCursorShape(InsertMode() ? CursorShape::kInsert : CursorShape::kOverwrite);
  console_.ShowCursor(true);
}

void LineEditorRun::Refuse() {
  if (options_.bell_on_invalid_keys) console_.Bell();
}

void LineEditorRun::TypeCharacter(std::uint8_t c) {
  // Tested before the character's class, so behind the last cell even a character that is not
  // allowed follows this bell option.
  if (cursor_ == length_) {
    if (options_.bell_behind_last_cell) console_.Bell();
    return;
  }
  // An empty mask accepts no character and stays silent, unlike a character of the wrong class.
  if (allowed_ == 0) return;
  if ((allowed_ & CharacterClass(c)) == 0) {
    Refuse();
    return;
  }
  if (InsertMode()) {
    if (text_length_ == length_) return;  // no room: ignored without a sound
    // Shifts from the end backwards so that no character is overwritten before it has moved.
    // Typing B at position 1 of AC copies C to position 2, then stores B: ABC, with the cursor at
    // 2.
    for (int i = text_length_; i > cursor_; --i) buffer_[i] = buffer_[i - 1];
    ++text_length_;
  } else if (cursor_ == text_length_) {
    ++text_length_;
  }
  buffer_[cursor_++] = static_cast<char>(c);
  Draw();
  PlaceCursor();
}

void LineEditorRun::DeleteAtCursor() {
  PlaceCursor();
  if (cursor_ == text_length_) return;
  for (int i = cursor_; i < text_length_ - 1; ++i) buffer_[i] = buffer_[i + 1];
  // After the shift the last character stands twice (ABC without its B is ACC), so the second copy
  // is blanked and cut off.
  buffer_[--text_length_] = ' ';
  Draw();
  PlaceCursor();
}

// Blanks the tail as well as shortening the text, because the caller gets the whole buffer back.
void LineEditorRun::DeleteToEnd() {
  for (int i = cursor_; i < text_length_; ++i) buffer_[i] = ' ';
  text_length_ = cursor_;
  Draw();
  PlaceCursor();
}

// A word that begins at position 1 is no stop: from there the cursor goes
// to the field's start.
void LineEditorRun::WordLeft() {
  if (cursor_ <= 1) {
    cursor_ = 0;
    return;
  }
  // Looks for the nearest word start on the left. In "ab cd" with the cursor at 5, position 3
  // follows a blank and is taken; from 3 no start is found and the cursor goes to 0.
  for (int q = cursor_ - 1; q >= 2; --q) {
    if (WordStartsAt(q)) {
      cursor_ = q;
      return;
    }
  }
  cursor_ = 0;
}

// Stops at the next word start right of the cursor, or else behind the text: in "ab cd" from 0 to
// 3, then to 5.
void LineEditorRun::WordRight() {
  for (int q = cursor_ + 1; q < text_length_; ++q) {
    if (WordStartsAt(q)) {
      cursor_ = q;
      return;
    }
  }
  cursor_ = text_length_;
}

// Puts the cursor's shape and visibility back however the edit ends.
class CursorKeeper {
 public:
  explicit CursorKeeper(Console& console)
      : console_(console), shape_(console.GetCursorShape()), visible_(console.CursorVisible()) {}
  ~CursorKeeper() {
    console_.SetCursorShape(shape_);
    console_.ShowCursor(visible_);
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  Console& console_;
  const CursorShape shape_;
  const bool visible_;
};

}  // namespace

void SetEditorOptions(ToolkitSession& session, std::string_view fill,
                      int end_on_other_extended_keys, int bell_on_invalid_keys,
                      int bell_behind_last_cell) {
  EditorOptions& options = session.editor_options;
  // An empty fill keeps the earlier character, while the three flags are overwritten on each call.
  if (!fill.empty()) options.fill_character = fill.front();
  options.end_on_other_extended_keys = end_on_other_extended_keys != 0;
  options.bell_on_invalid_keys = bell_on_invalid_keys != 0;
  options.bell_behind_last_cell = bell_behind_last_cell != 0;
}

// text_length goes in as the length of the existing text and comes out as that of the edited text;
// the buffer's size stays the same. An empty buffer has no cell to edit, so the call returns with
// exit code 0 without reading a key.
void LineEditor(ToolkitSession& session, std::string& buffer, int& text_length, int allowed,
                bool must_fill, int attribute, std::int16_t& exit_code) {
  const CursorKeeper keeper(session.console);
  if (buffer.empty()) {
    text_length = 0;
    exit_code = 0;
    return;
  }
  LineEditorRun run(session, buffer, text_length, allowed, must_fill, attribute);
  exit_code = run.EditUntilExitKey();
  text_length = run.TextLength();
}

void EditField(ToolkitSession& session, std::string& value, int length, int row, int column,
               int allowed, bool must_fill, int attribute, std::int16_t& exit_code) {
  length = std::max(length, 0);
  // Padding before cutting serves both cases: AB with length 4 gets two blanks, and a longer value
  // keeps its first 4 characters. With a length of 0 or less the buffer is empty, no key is read
  // and value comes back empty.
  std::string buffer = value + std::string(length, ' ');
  buffer.resize(length);
  int text_length = std::min(static_cast<int>(value.size()), length);
  session.console.MoveCursor(row, column);
  // These settings are stored in the session, so they replace earlier ones and stay in force for
  // later LineEditor calls.
  SetEditorOptions(session, "-", 1, 1, 1);
  LineEditor(session, buffer, text_length, allowed, must_fill, attribute, exit_code);
  value = buffer.substr(0, text_length);
}

}  // namespace km
