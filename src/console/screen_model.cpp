/*
 * Applies bytes to a grid of cells kept row by row in one array, moving the cursor as it goes.
 * writeItem fits the item and passes its bytes to putByte, which sends control bytes to their
 * functions and the rest to putGlyph. Wrapping is delayed: a glyph in the last column leaves the
 * cursor at W + 1, and the next glyph makes the line end, which may scroll.
 */
#include "console/screen_model.h"

#include <algorithm>

#include "base/failure.h"

namespace t2a {

namespace {

constexpr unsigned char kBlank = 0x20;

// A size the screen rules can work with: at least one column and a text
// area of at least one row; anything less is the usual 80 x 25.
int usableWidth(int width, int rows) { return (width < 1 || rows < 2) ? 80 : width; }
int usableRows(int width, int rows) { return (width < 1 || rows < 2) ? 25 : rows; }

}  // namespace

// cells_ is sized from the corrected width_ and rows_, so it must stay declared after them.
ScreenModel::ScreenModel(int width, int rows)
    : width_(usableWidth(width, rows)),
      rows_(usableRows(width, rows)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows_), kBlank) {}

// Unchecked: row and column must lie within the screen. With W 80, row 2, column 1 is index 80.
unsigned char ScreenModel::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(column - 1)];
}

unsigned char& ScreenModel::at(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(column - 1)];
}

void ScreenModel::blankRow(int row) {
  for (int column = 1; column <= width_; ++column) at(row, column) = kBlank;
}

void ScreenModel::showFunctionKeyLine() {
  // Blanked even when the line is off, which is how switching it off erases the text.
  blankRow(rows_);
  if (!functionKeyLine_) return;
  const std::size_t shown = std::min<std::size_t>(kFunctionKeyLine.size(), width_);
  for (std::size_t i = 0; i < shown; ++i) {
    at(rows_, static_cast<int>(i) + 1) = static_cast<unsigned char>(kFunctionKeyLine[i]);
  }
}

void ScreenModel::clear() {
  for (int row = 1; row < rows_; ++row) blankRow(row);
  showFunctionKeyLine();
  row_ = 1;
  column_ = 1;
  markedRow_ = 0;
}

// Rows 2 to R - 1 are copied onto 1 to R - 2; the copy runs forward, which suits a target that
// lies before its source. A mark on row 1 becomes 0, meaning gone, and one on row R stays.
void ScreenModel::scrollTextArea() {
  const auto rowSize = static_cast<std::ptrdiff_t>(width_);
  const auto textEnd = cells_.begin() + rowSize * (rows_ - 1);
  std::copy(cells_.begin() + rowSize, textEnd, cells_.begin());
  blankRow(rows_ - 1);
  ++scrollCount_;
  if (markedRow_ > 0 && markedRow_ < rows_) --markedRow_;
}

void ScreenModel::lineEnd() {
  if (row_ >= rows_ - 1) {
    row_ = rows_ - 1;
    scrollTextArea();
  } else {
    ++row_;
  }
  column_ = 1;
}

void ScreenModel::putGlyph(unsigned char byte) {
  if (pendingWrap()) lineEnd();
  at(row_, column_) = byte;
  ++column_;
}

// The cursor-movement bytes 1Ch to 1Fh. They leave the pending wrap as if
// the cursor stood on the last column, and never leave the text area (on
// row R they move within that row only).
void ScreenModel::moveCursorByte(unsigned char byte) {
  // With W 80, column 81 becomes 80 first, so left leads to 79 and right to column 1 of the next
  // row. On the last text row right stays at 80, without a scroll.
  if (pendingWrap()) column_ = width_;
  const int lastTextRow = rows_ - 1;
  const bool inTextArea = row_ <= lastTextRow;
  switch (byte) {
    case 0x1C:  // right
      if (column_ < width_) {
        ++column_;
      } else if (inTextArea && row_ < lastTextRow) {
        ++row_;
        column_ = 1;
      }
      break;
    case 0x1D:  // left
      if (column_ > 1) {
        --column_;
      } else if (inTextArea && row_ > 1) {
        --row_;
        column_ = width_;
      }
      break;
    case 0x1E:  // up
      if (!inTextArea) {
        row_ = lastTextRow;
      } else if (row_ > 1) {
        --row_;
      }
      break;
    default:  // 0x1F, down
      if (inTextArea && row_ < lastTextRow) ++row_;
      break;
  }
}

void ScreenModel::putByte(unsigned char byte) {
  switch (byte) {
    case 0x07:
      ++bellCount_;
      return;
    case 0x09:
      // Writes at least one blank: column 1 goes to 9. A stop beyond the row's end carries over to
      // the next row, so with W 50 a tab at column 49 ends at column 9 below.
      do {
        putGlyph(kBlank);
      } while ((column_ - 1) % 8 != 0);
      return;
    case 0x0A:
    case 0x0D:
      lineEnd();
      return;
    case 0x0B:
      row_ = 1;
      column_ = 1;
      return;
    case 0x0C:
      clear();
      return;
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
      moveCursorByte(byte);
      return;
    default:
      putGlyph(byte);
      return;
  }
}

void ScreenModel::fitItem(std::size_t length) {
  // Never negative, as column_ is at most W + 1, where 0 cells are left. With W 80 and column 71,
  // 10 bytes fit and 11 start a new row.
  const auto cellsLeft = static_cast<std::size_t>(width_ + 1 - column_);
  if (length > cellsLeft && column_ != 1) lineEnd();
}

void ScreenModel::writeItem(std::string_view item) {
  if (item.empty()) return;
  fitItem(item.size());
  for (char byte : item) putByte(static_cast<unsigned char>(byte));
}

// Must not return: placeCursor stores the new position right after calling it.
void ScreenModel::refusePlace() { raise(errc::kIllegalFunctionCall); }

void ScreenModel::setCursor(int row, int column) {
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, width_ + 1);
}

void ScreenModel::setFunctionKeyLine(bool on) {
  functionKeyLine_ = on;
  showFunctionKeyLine();
}

}  // namespace t2a
