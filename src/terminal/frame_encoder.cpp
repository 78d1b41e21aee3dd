#include "terminal/frame_encoder.h"

namespace km {

FrameEncoder::FrameEncoder(const TerminfoEntry& entry, const ColourMapping& colours,
                           const GlyphTable& glyphs)
    : entry_(entry),
      colours_(colours),
      glyphs_(glyphs),
      auto_margins_(entry.Flag("am")),
      margin_glitch_(entry.Flag("xenl")),
      moves_in_attributes_(entry.Flag("msgr")),
      return_to_start_(entry.Bytes("cr")),
      line_down_(entry.Bytes("cud1")),
      one_right_(entry.Bytes("cuf1")),
      alternate_on_(entry.Bytes("smacs")),
      alternate_off_(entry.Bytes("rmacs")) {
  // rep prints its character and then asks for it again; where the asking
  // does not depend on the character it can follow any glyph.
  const std::string x = entry.Bytes("rep", 'X', 2);
  const std::string y = entry.Bytes("rep", 'Y', 2);
  repeat_follows_any_glyph_ =
      x.size() > 1 && x[0] == 'X' && y.size() > 1 && y[0] == 'Y' && x.substr(1) == y.substr(1);
}

void FrameEncoder::Forget() {
  known_ = false;
  pen_.reset();
  alternate_.reset();
  cursor_.reset();
}

void FrameEncoder::ResetLook(std::string& out) {
  if (glyphs_.UsesAlternateSet() && alternate_ != false) out += alternate_off_;
  out += colours_.Reset();
  pen_ = Pen{};
  alternate_ = false;
}

bool FrameEncoder::NeedsDrawing(const ScreenImage& image, int row, int column) const {
  if (draw_every_cell_) return true;
  const std::size_t index = ScreenImage::Index(row, column);
  const Cell& cell = image.cells[index];
  if (!blank_[index]) return cell != shown_[index];
  const Glyph& glyph = glyphs_.For(cell.character);
  return glyph.bytes != " " || glyph.alternate || colours_.PenFor(cell.attribute) != Pen{};
}

void FrameEncoder::Draw(const ScreenImage& image, std::string& out) {
  if (!known_) {
    ResetLook(out);
    const std::string clear = entry_.Bytes("clear");
    // Without a way to clear, every cell is drawn: none is known.
    draw_every_cell_ = clear.empty();
    blank_.fill(!draw_every_cell_);
    if (!draw_every_cell_) {
      out += clear;
      cursor_ = Position{1, 1};
    }
    known_ = true;
  }
  // Where writing the last cell would scroll the screen.
  const bool last_cell_scrolls = auto_margins_ && !margin_glitch_;
  for (int row = 1; row <= kScreenRows; ++row) {
    int column = 1;
    while (column <= kScreenColumns) {
      if (!NeedsDrawing(image, row, column)) {
        ++column;
        continue;
      }
      // The run of cells like this one, as far as one of them needs drawing.
      const Cell& cell = image.At(row, column);
      int end = column;
      for (int next = column + 1; next <= kScreenColumns && image.At(row, next) == cell; ++next) {
        if (NeedsDrawing(image, row, next)) end = next;
      }
      if (row == kScreenRows && end == kScreenColumns && last_cell_scrolls) {
        if (end > column) {
          MoveTo(image, row, column, out);
          TakeLook(cell, out);
          Put(cell, end - column, out);
        }
        PutLastCell(image, out);
        break;
      }
      MoveTo(image, row, column, out);
      TakeLook(cell, out);
      Put(cell, end - column + 1, out);
      column = end + 1;
    }
  }
  draw_every_cell_ = false;
  MoveTo(image, image.cursor_row, image.cursor_column, out);
  // A key typed next is most likely echoed right there, in that cell's look.
  if (image.cursor_visible) TakeLook(image.At(image.cursor_row, image.cursor_column), out);
}

void FrameEncoder::MoveAbsolutely(int row, int column, std::string& out) {
  out += entry_.Bytes("cup", row - 1, column - 1);
  cursor_ = Position{row, column};
}

std::string FrameEncoder::Movement(int row, int column) const {
  std::string best = entry_.Bytes("cup", row - 1, column - 1);
  if (!cursor_) return best;
  const auto take = [&](std::string way) {
    if (!way.empty() && way.size() < best.size()) best = std::move(way);
  };
  // Along the line; not from the margin, where the cursor waits to wrap.
  const auto along = [&](int from) {
    std::string way = entry_.Bytes("hpa", column - 1);
    const int gap = column - from;
    if (gap > 0) {
      std::string right = gap == 1 && !one_right_.empty() ? one_right_ : entry_.Bytes("cuf", gap);
      if (way.empty() || (!right.empty() && right.size() < way.size())) way = std::move(right);
    }
    return way;
  };
  if (cursor_->row == row && cursor_->column <= kScreenColumns) {
    if (cursor_->column == column) return {};
    take(along(cursor_->column));
  }
  // Back to the start of the line, and down a line or two.
  const int down = row - cursor_->row;
  if (down >= 0 && down <= 2 && !return_to_start_.empty() && (down == 0 || !line_down_.empty())) {
    std::string way = return_to_start_;
    for (int i = 0; i < down; ++i) way += line_down_;
    const std::string rest = column > 1 ? along(1) : std::string();
    if (column == 1 || !rest.empty()) take(way + rest);
  }
  return best;
}

void FrameEncoder::MoveTo(const ScreenImage& image, int row, int column, std::string& out) {
  if (cursor_ == Position{row, column}) return;
  const std::string way = Movement(row, column);
  // Reprinting the cells on the way, where they need no other look than
  // the one the terminal has, may be shorter still.
  if (cursor_ && cursor_->row == row && cursor_->column < column && pen_) {
    std::string again;
    for (int c = cursor_->column; c < column; ++c) {
      const Cell& passed = image.At(row, c);
      const Glyph& glyph = glyphs_.For(passed.character);
      const bool same_set = !glyphs_.UsesAlternateSet() || alternate_ == glyph.alternate;
      if (colours_.PenFor(passed.attribute) != *pen_ || !same_set || NeedsDrawing(image, row, c)) {
        again.clear();
        break;
      }
      again += glyph.bytes;
      if (again.size() >= way.size()) break;
    }
    if (!again.empty() && again.size() < way.size()) {
      out += again;
      for (int c = cursor_->column; c < column; ++c) Shown(row, c, image.At(row, c));
      cursor_ = Position{row, column};
      return;
    }
  }
  if (!moves_in_attributes_ && pen_ && (pen_->bold || pen_->blink || pen_->reverse)) {
    // The terminal cannot move the cursor safely with attributes on.
    out += colours_.Change(std::nullopt, Pen{});
    pen_ = Pen{};
    if (glyphs_.UsesAlternateSet()) alternate_.reset();
  }
  out += way;
  cursor_ = Position{row, column};
}

void FrameEncoder::TakeLook(const Cell& cell, std::string& out) {
  const Glyph& glyph = glyphs_.For(cell.character);
  const Pen& pen = colours_.PenFor(cell.attribute);
  const bool switches_set = glyphs_.UsesAlternateSet();
  if (switches_set && !glyph.alternate && alternate_ != false) {
    out += alternate_off_;
    alternate_ = false;
  }
  if (pen_ != pen) {
    // Switching all attributes off may switch the character set back too.
    if (switches_set && colours_.SwitchesAllOff(pen_, pen)) alternate_.reset();
    out += colours_.Change(pen_, pen);
    pen_ = pen;
  }
  if (switches_set && glyph.alternate && alternate_ != true) {
    out += alternate_on_;
    alternate_ = true;
  }
}

std::string FrameEncoder::Repeated(const std::string& glyph, int count) const {
  if (glyph.size() == 1) return entry_.Bytes("rep", static_cast<unsigned char>(glyph[0]), count);
  if (!repeat_follows_any_glyph_) return {};
  return glyph + entry_.Bytes("rep", 'X', count).substr(1);
}

void FrameEncoder::Put(const Cell& cell, int count, std::string& out) {
  const int row = cursor_->row;
  const int column = cursor_->column;
  const Glyph& glyph = glyphs_.For(cell.character);
  const std::size_t plain = glyph.bytes.size() * static_cast<std::size_t>(count);
  // A repeat that ends in the last column but one leaves some terminals
  // (libvterm) waiting to wrap: the run's last cell then goes out plain.
  const int plain_tail = column + count - 1 == kScreenColumns - 1 ? 1 : 0;
  std::string repeated;
  if (count - plain_tail >= 2 &&
      (glyph.bytes.size() == 1 ? repeat_one_byte_ : repeat_several_bytes_)) {
    repeated = Repeated(glyph.bytes, count - plain_tail);
    if (plain_tail != 0 && !repeated.empty()) repeated += glyph.bytes;
  }
  if (!repeated.empty() && repeated.size() < plain) {
    out += repeated;
  } else {
    for (int i = 0; i < count; ++i) out += glyph.bytes;
  }
  for (int i = 0; i < count; ++i) Shown(row, column + i, cell);
  const int end = column + count - 1;
  if (end < kScreenColumns || !auto_margins_) {
    cursor_ = Position{row, std::min(end + 1, kScreenColumns)};
  } else if (margin_glitch_) {
    cursor_ = Position{row, kHeldAtMargin};
  } else {
    cursor_ = Position{row + 1, 1};
  }
}

void FrameEncoder::PutLastCell(const ScreenImage& image, std::string& out) {
  if (!NeedsDrawing(image, kScreenRows, kScreenColumns)) return;
  const Cell& last = image.At(kScreenRows, kScreenColumns);
  const Cell& before = image.At(kScreenRows, kScreenColumns - 1);
  if (entry_.Has("rmam") && entry_.Has("smam")) {
    // Margins off for the one cell.
    MoveTo(image, kScreenRows, kScreenColumns, out);
    TakeLook(last, out);
    out += entry_.Bytes("rmam") + glyphs_.For(last.character).bytes + entry_.Bytes("smam");
    Shown(kScreenRows, kScreenColumns, last);
    cursor_.reset();
    return;
  }
  const bool insert_mode = entry_.Has("smir") && entry_.Has("rmir");
  if (!insert_mode && !entry_.Has("ich1") && !entry_.Has("ich")) return;  // it cannot be drawn
  // The last cell's character written one cell early, then the one before
  // it inserted in front of it, which pushes it into place.
  MoveTo(image, kScreenRows, kScreenColumns - 1, out);
  TakeLook(last, out);
  out += glyphs_.For(last.character).bytes;
  cursor_ = Position{kScreenRows, kScreenColumns};
  MoveAbsolutely(kScreenRows, kScreenColumns - 1, out);
  TakeLook(before, out);
  const std::string& glyph = glyphs_.For(before.character).bytes;
  if (insert_mode) {
    out += entry_.Bytes("smir") + glyph + entry_.Bytes("rmir");
  } else {
    out += (entry_.Has("ich1") ? entry_.Bytes("ich1") : entry_.Bytes("ich", 1)) + glyph;
  }
  Shown(kScreenRows, kScreenColumns - 1, before);
  Shown(kScreenRows, kScreenColumns, last);
  cursor_ = Position{kScreenRows, kScreenColumns};
}

}  // namespace km
