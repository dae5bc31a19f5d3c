// The screen as a pure model: W columns by R rows of cells, each showing one
// byte, with a cursor and an explicit pending-wrap state. Rows 1 to R - 1
// form the text area, which scrolls; row R lies outside it. Every cursor
// query of the console is answered from here; a terminal only shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace t2a {

class ScreenModel {
 public:
  ScreenModel(int width = 80, int rows = 25);

  int width() const { return width_; }
  int rows() const { return rows_; }

  // The byte shown in a cell, rows and columns counted from 1.
  unsigned char cell(int row, int column) const;
  // The raw cursor: column W + 1 is the pending wrap (after a byte was
  // written in the last column; the cursor is still on its row).
  int row() const { return row_; }
  int column() const { return column_; }
  bool pendingWrap() const { return column_ == width_ + 1; }

  // Blanks every row (row R shows the function-key line when it is on);
  // cursor to row 1, column 1.
  void clear();
  // Writes one byte by the screen rules: glyphs, and the control bytes 07h,
  // 09h, 0Ah, 0Bh, 0Ch, 0Dh, 1Ch to 1Fh with their functions.
  void putByte(unsigned char byte);
  // Cursor to column 1 of the next row, scrolling the text area at its last
  // row; from row R to row R - 1 with a scroll. In the pending wrap it
  // advances one row only.
  void lineEnd();
  // The fit rule: a line end first when `length` is greater than the cells
  // left on the row and the cursor is not in column 1.
  void fitItem(std::size_t length);
  // fitItem, then the bytes one by one. An empty item writes nothing.
  void writeItem(std::string_view item);
  // Writes one byte as its glyph whatever its value (the line editor's echo):
  // from the pending wrap to the next row first, then the cell, then the
  // column grows by 1.
  void putGlyph(unsigned char byte);
  // Moves the raw cursor without the checks of placeCursor (column W + 1 is
  // the pending wrap); values out of range are brought to the nearest cell.
  void setCursor(int row, int column);

  // The cursor queries: the column (1 in the pending wrap) and the row (in
  // the pending wrap the row the next byte goes to).
  int cursorRow() const {
    if (!pendingWrap()) return row_;
    return row_ < rows_ - 1 ? row_ + 1 : rows_ - 1;
  }
  int cursorColumn() const { return pendingWrap() ? 1 : column_; }
  // Row 1 to R - 1, or R while the function-key line is off; column 1 to W.
  // Anything else raises 5 and leaves the cursor where it was.
  void placeCursor(int row, int column) {
    const int lastRow = functionKeyLine_ ? rows_ - 1 : rows_;
    if (row < 1 || row > lastRow || column < 1 || column > width_) refusePlace();
    row_ = row;
    column_ = column;
  }

  bool functionKeyLine() const { return functionKeyLine_; }
  void setFunctionKeyLine(bool on);
  // What row R shows while the function-key line is on (cut to W).
  static constexpr std::string_view kFunctionKeyLine =
      "Ins insert  Del delete  Home/End  Ctrl+Left/Right words  Ctrl+E cut  Esc clear";

  // Change tracking for a renderer: how often the text area has scrolled up
  // by one row, and how often the bell sounded, since the model was made.
  std::uint64_t scrollCount() const { return scrollCount_; }
  std::uint64_t bellCount() const { return bellCount_; }

  // A marked row moves up with its text as the text area scrolls; it is 0
  // once its text has scrolled off or the screen was cleared, and 0 when
  // none is marked. Row R never moves.
  void markRow(int row) { markedRow_ = row; }
  int markedRow() const { return markedRow_; }

 private:
  [[noreturn]] static void refusePlace();
  void scrollTextArea();
  void blankRow(int row);
  void showFunctionKeyLine();
  void moveCursorByte(unsigned char byte);
  unsigned char& at(int row, int column);

  int width_;
  int rows_;
  int row_ = 1;
  int column_ = 1;
  bool functionKeyLine_ = false;
  std::uint64_t scrollCount_ = 0;
  std::uint64_t bellCount_ = 0;
  int markedRow_ = 0;
  std::vector<unsigned char> cells_;
};

}  // namespace t2a
