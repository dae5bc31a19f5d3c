#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <utility>

#include "console/screen_model.h"
#include "terminal/glyph_map.h"

namespace t2a {
namespace {

// Default attributes, the ASCII set in G0, autowrap on, no scroll region,
// then the screen cleared with the cursor at home.
constexpr std::string_view kStart = "\033[0m\033(B\033[?7h\033[r\033[H\033[2J";
// Unchanged cells up to this many are sent again rather than skipped with a
// cursor move, which costs about as much.
constexpr int kLongestGap = 4;
constexpr short kUnknown = -1;

struct ShapeSequences {
  std::string_view overwrite;
  std::string_view insert;
  std::string_view restore;
};

// Blinking underline and blinking block, as on the PC.
constexpr ShapeSequences kDecscusrShapes{"\033[3 q", "\033[1 q", "\033[0 q"};
constexpr ShapeSequences kLinuxShapes{"\033[?2c", "\033[?6c", "\033[?0c"};

const ShapeSequences& shapesOf(TerminalRenderer::CursorShapes shapes) {
  return shapes == TerminalRenderer::CursorShapes::kLinuxConsole ? kLinuxShapes : kDecscusrShapes;
}

void appendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

TerminalRenderer::TerminalRenderer(Sink sink, CursorShapes shapes)
    : sink_(std::move(sink)), shapes_(shapes) {}

short& TerminalRenderer::shadow(int row, int column) {
  return shadow_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
}

void TerminalRenderer::show(const ScreenModel& model, bool insertMode) {
  if (model.width() != width_ || model.rows() != rows_) start(model);
  const std::size_t before = buffer_.size();
  scroll(model);
  const int pendingRow = model.pendingWrap() ? model.row() : 0;
  for (int row = 1; row <= rows_; ++row) drawRow(model, row, row == pendingRow ? width_ : 0);
  if (model.bellCount() != bells_) {
    bells_ = model.bellCount();
    buffer_ += '\a';
  }
  if (insertShape_ != insertMode) {
    insertShape_ = insertMode;
    buffer_ += insertMode ? shapesOf(shapes_).insert : shapesOf(shapes_).overwrite;
  }
  showCursor(model, buffer_.size() != before);
}

void TerminalRenderer::flush() {
  if (buffer_.empty()) return;
  std::string bytes;
  bytes.swap(buffer_);
  sink_(bytes);
}

void TerminalRenderer::invalidate() {
  width_ = 0;
  rows_ = 0;
  insertShape_.reset();
}

std::string TerminalRenderer::restoreSequence() const {
  return insertShape_.has_value() ? std::string(defaultShape(shapes_)) : std::string();
}

std::string_view TerminalRenderer::defaultShape(CursorShapes shapes) {
  return shapesOf(shapes).restore;
}

// The terminal is cleared, so the copy holds blanks; the model's scrolls and
// bells so far are not the terminal's business.
void TerminalRenderer::start(const ScreenModel& model) {
  width_ = model.width();
  rows_ = model.rows();
  shadow_.assign(static_cast<std::size_t>(width_ * rows_), ' ');
  scrolls_ = model.scrollCount();
  bells_ = model.bellCount();
  buffer_ += kStart;
  termRow_ = 1;
  termColumn_ = 1;
}

// Scrolls rows 1 to R - 1 up by the model's new scrolls (at most the whole
// text area) with line feeds at the bottom of a scroll region, which every
// VT100 descendant does, then lifts the region again (which homes the
// cursor). A text area of one row is redrawn instead.
void TerminalRenderer::scroll(const ScreenModel& model) {
  const std::uint64_t count = model.scrollCount() - scrolls_;
  scrolls_ = model.scrollCount();
  if (count == 0) return;
  const int textRows = rows_ - 1;
  const int n =
      static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(textRows)));
  if (textRows < 2) {
    std::fill(shadow_.begin(), shadow_.begin() + textRows * width_, kUnknown);
    return;
  }
  const auto rowStart = [&](int row) { return shadow_.begin() + (row - 1) * width_; };
  std::copy(rowStart(1 + n), rowStart(textRows + 1), rowStart(1));
  std::fill(rowStart(textRows + 1 - n), rowStart(textRows + 1), ' ');
  buffer_ += "\033[1;";
  appendNumber(buffer_, textRows);
  buffer_ += "r\033[";
  appendNumber(buffer_, textRows);
  buffer_ += ";1H";
  buffer_.append(static_cast<std::size_t>(n), '\n');
  buffer_ += "\033[r";
  termRow_ = 1;
  termColumn_ = 1;
}

// Sends the row's changed cells as runs; `skipColumn` (the cell of a
// pending wrap) is left for showCursor.
void TerminalRenderer::drawRow(const ScreenModel& model, int row, int skipColumn) {
  const auto differs = [&](int column) {
    return column != skipColumn && shadow(row, column) != model.cell(row, column);
  };
  int column = 1;
  while (column <= width_) {
    if (!differs(column)) {
      ++column;
      continue;
    }
    int last = column;
    for (int next = column + 1; next <= width_ && next - last <= kLongestGap + 1; ++next) {
      if (next == skipColumn) break;
      if (differs(next)) last = next;
    }
    drawRun(model, row, column, last);
    column = last + 1;
  }
}

void TerminalRenderer::drawRun(const ScreenModel& model, int row, int first, int last) {
  moveTo(row, first);
  for (int column = first; column <= last; ++column) {
    const unsigned char byte = model.cell(row, column);
    appendGlyph(buffer_, byte);
    shadow(row, column) = byte;
  }
  termColumn_ = last + 1;
}

// The cursor goes to the model's cursor. In the pending wrap the last cell
// of its row is drawn last, so the terminal stands in its own pending wrap:
// what is written next, by the program or after it, starts on the next row.
// `force` redraws that cell after other output, which may have ended the
// terminal's wrap state.
void TerminalRenderer::showCursor(const ScreenModel& model, bool force) {
  if (!model.pendingWrap()) {
    moveTo(model.row(), model.column());
    return;
  }
  const int row = model.row();
  if (!force && termRow_ == row && termColumn_ == width_ + 1) return;
  drawRun(model, row, width_, width_);
}

void TerminalRenderer::moveTo(int row, int column) {
  if (termRow_ == row && termColumn_ == column) return;
  buffer_ += "\033[";
  appendNumber(buffer_, row);
  buffer_ += ';';
  appendNumber(buffer_, column);
  buffer_ += 'H';
  termRow_ = row;
  termColumn_ = column;
}

}  // namespace t2a
