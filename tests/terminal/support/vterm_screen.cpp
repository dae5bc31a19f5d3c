/*
 * Wraps one libvterm emulator: feed() parses bytes into its cells, and the readers ask it for
 * cells and the cursor afresh at each call. Bell count and cursor shape are kept here instead,
 * since libvterm reports them through callbacks during feed() or the constructor's reset.
 * Positions are turned between 1-based and libvterm's 0-based in the calls that touch it.
 */
#include "terminal/support/vterm_screen.h"

#include <vterm.h>

namespace t2a::termtest {
namespace {

int bellCallback(void* user) { return VtermScreen::onBell(user); }
int propertyCallback(VTermProp prop, VTermValue* value, void* user) {
  return VtermScreen::onProperty(prop, value, user);
}

// libvterm keeps a pointer to this table, so it must outlive the screens that use it; callbacks
// left null are skipped.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.bell = bellCallback;
  callbacks.settermprop = propertyCallback;
  return callbacks;
}();

}  // namespace

VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Set before the reset so that the properties it announces reach onProperty. libvterm holds the
  // raw this, so the object must stay where it is.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::feed(std::string_view bytes) {
  // The parser keeps its state between calls, so a sequence may be split over two chunks.
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

char32_t VtermScreen::codePoint(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0];
}

int VtermScreen::cellWidth(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.width;
}

std::string VtermScreen::rowText(int row) const {
  std::string text = rowCells(row);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string VtermScreen::rowCells(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    const char32_t c = codePoint(row, column);
    text += utf8(c == 0 ? U' ' : c);
  }
  return text;
}

std::string VtermScreen::dump() const {
  std::string all;
  for (int row = 1; row <= rows_; ++row) all += std::to_string(row) + "|" + rowText(row) + "\n";
  return all;
}

int VtermScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtermScreen::onBell(void* user) {
  ++static_cast<VtermScreen*>(user)->bells_;
  return 1;
}

int VtermScreen::onProperty(int prop, const void* value, void* user) {
  if (prop == VTERM_PROP_CURSORSHAPE) {
    static_cast<VtermScreen*>(user)->cursorShape_ = static_cast<const VTermValue*>(value)->number;
  }
  return 1;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2190 splits into the bit groups 2, 6 and 16, hence the bytes E2 86 90.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace t2a::termtest
