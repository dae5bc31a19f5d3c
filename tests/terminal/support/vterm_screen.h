// A real terminal emulator (libvterm) for the tests to feed bytes into and
// look at: cells, the cursor, the bell and the cursor's shape. Rows and
// columns are counted from 1, as the console counts them.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace t2a::termtest {

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // The code point shown in a cell (0 for a cell never written) and its width.
  char32_t codePoint(int row, int column) const;
  int cellWidth(int row, int column) const;
  // The row as UTF-8, blanks at its end removed; never-written cells are blanks.
  std::string rowText(int row) const;
  // The row as UTF-8, every cell of it.
  std::string rowCells(int row) const;
  // The whole screen, one rowText per line, for failure messages.
  std::string dump() const;
  int cursorRow() const;
  int cursorColumn() const;
  int bells() const { return bells_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*, 0 unset

  // libvterm's callbacks.
  static int onBell(void* user);
  static int onProperty(int prop, const void* value, void* user);

 private:
  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  int bells_ = 0;
  int cursorShape_ = 0;
};

std::string utf8(char32_t codePoint);

}  // namespace t2a::termtest
