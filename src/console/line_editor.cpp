#include "console/line_editor.h"

#include <array>

namespace t2a {

namespace {

using Action = LineEditor::Action;

// The bytes 00h to 1Fh as keys: Ctrl with a letter, and Enter, Backspace,
// Tab and Esc. Ctrl+\ and Ctrl+] are Right and Left; Ctrl+Enter is a line
// feed and is ignored.
constexpr std::array<Action, 32> kControlByteActions = {
    Action::kBell,             // 00h
    Action::kCharacter,        // 01h Ctrl+A
    Action::kWordLeft,         // 02h Ctrl+B
    Action::kStop,             // 03h Ctrl+C
    Action::kCharacter,        // 04h Ctrl+D
    Action::kCutToEnd,         // 05h Ctrl+E
    Action::kWordRight,        // 06h Ctrl+F
    Action::kBell,             // 07h Ctrl+G
    Action::kBackspace,        // 08h Backspace
    Action::kTab,              // 09h Tab
    Action::kIgnore,           // 0Ah Ctrl+Enter
    Action::kHome,             // 0Bh Ctrl+K
    Action::kBell,             // 0Ch Ctrl+L
    Action::kEnter,            // 0Dh Enter
    Action::kEnd,              // 0Eh Ctrl+N
    Action::kCharacter,        // 0Fh Ctrl+O
    Action::kCharacter,        // 10h Ctrl+P
    Action::kCharacter,        // 11h Ctrl+Q
    Action::kInsertMode,       // 12h Ctrl+R
    Action::kCharacter,        // 13h Ctrl+S
    Action::kFunctionKeyLine,  // 14h Ctrl+T
    Action::kClearLine,        // 15h Ctrl+U
    Action::kCharacter,        // 16h Ctrl+V
    Action::kCharacter,        // 17h Ctrl+W
    Action::kCharacter,        // 18h Ctrl+X
    Action::kCharacter,        // 19h Ctrl+Y
    Action::kCharacter,        // 1Ah Ctrl+Z
    Action::kClearLine,        // 1Bh Esc
    Action::kRight,            // 1Ch Ctrl+backslash
    Action::kLeft,             // 1Dh Ctrl+right bracket
    Action::kBell,             // 1Eh
    Action::kBell,             // 1Fh
};

struct ScanCodeAction {
  unsigned char first;
  unsigned char last;
  Action action;
};

// Extended keys by scan code; every code not listed sounds the bell.
constexpr std::array<ScanCodeAction, 14> kScanCodeActions = {{
    {0x3B, 0x44, Action::kIgnore},  // F1 to F10
    {0x54, 0x71, Action::kIgnore},  // Shift, Ctrl and Alt with F1 to F10
    {0x85, 0x8C, Action::kIgnore},  // F11, F12 alone and with Shift, Ctrl, Alt
    {0x47, 0x47, Action::kHome},
    {0x4B, 0x4B, Action::kLeft},
    {0x4D, 0x4D, Action::kRight},
    {0x4F, 0x4F, Action::kEnd},
    {0x52, 0x52, Action::kInsertMode},
    {0x53, 0x53, Action::kDelete},
    {0x73, 0x73, Action::kWordLeft},   // Ctrl+Left
    {0x74, 0x74, Action::kWordRight},  // Ctrl+Right
    {0x75, 0x75, Action::kCutToEnd},   // Ctrl+End
    {0x0F, 0x0F, Action::kBell},       // Shift+Tab
    {0x00, 0x00, Action::kBell},
}};

Action scanCodeAction(unsigned char code) {
  for (const ScanCodeAction& entry : kScanCodeActions) {
    if (code >= entry.first && code <= entry.last) return entry.action;
  }
  return Action::kBell;
}

bool isWordByte(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9');
}

bool isBlankTabOrLineFeed(char byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

}  // namespace

void LineEditor::reset() {
  line_.clear();
  cursor_ = 0;
  insertMode_ = false;
}

LineEditor::Outcome LineEditor::press(std::string_view key) {
  if (key.size() == 1) return pressByte(static_cast<unsigned char>(key[0]));
  if (key.size() == 2 && key[0] == '\0') return pressScanCode(static_cast<unsigned char>(key[1]));
  return Outcome::kBell;
}

// Overwrites the byte under the cursor, or inserts it (insert mode, or at
// the end); false when that would make the line longer than 255.
bool LineEditor::typeCharacter(char byte) {
  const bool grows = insertMode_ || cursor_ == line_.size();
  if (grows && line_.size() >= kMaxLength) return false;
  if (grows) {
    line_.insert(cursor_, 1, byte);
  } else {
    line_[cursor_] = byte;
  }
  ++cursor_;
  return true;
}

LineEditor::Outcome LineEditor::typeTab() {
  const std::size_t blanks = 8 - cursor_ % 8;
  for (std::size_t i = 0; i < blanks; ++i) {
    if (!typeCharacter(' ')) return Outcome::kBell;
  }
  return Outcome::kEdited;
}

void LineEditor::backspace() {
  if (cursor_ > 0) {
    --cursor_;
    line_.erase(cursor_, 1);
  } else {
    deleteUnderCursor();
  }
}

void LineEditor::deleteUnderCursor() {
  if (cursor_ < line_.size()) line_.erase(cursor_, 1);
}

void LineEditor::right() {
  if (cursor_ == line_.size()) line_.push_back(' ');
  ++cursor_;
}

void LineEditor::wordLeft() {
  while (cursor_ > 0 && !isWordByte(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordByte(line_[cursor_ - 1])) --cursor_;
}

// To the start of the next word, or to the end when no word follows.
void LineEditor::wordRight() {
  while (cursor_ < line_.size() && isWordByte(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !isWordByte(line_[cursor_])) ++cursor_;
}

LineEditor::Outcome LineEditor::pressByte(unsigned char byte) {
  if (byte >= 0x20)
    return typeCharacter(static_cast<char>(byte)) ? Outcome::kEdited : Outcome::kBell;
  if (kControlByteActions[byte] == Action::kCharacter) {
    return typeCharacter(static_cast<char>(byte)) ? Outcome::kEdited : Outcome::kBell;
  }
  return perform(kControlByteActions[byte]);
}

LineEditor::Outcome LineEditor::pressScanCode(unsigned char code) {
  return perform(scanCodeAction(code));
}

LineEditor::Outcome LineEditor::perform(Action action) {
  switch (action) {
    case Action::kEnter:
      return Outcome::kEnter;
    case Action::kStop:
      return Outcome::kStop;
    case Action::kFunctionKeyLine:
      return Outcome::kFunctionKeyLine;
    case Action::kIgnore:
      return Outcome::kIgnored;
    case Action::kTab:
      return typeTab();
    case Action::kBackspace:
      backspace();
      break;
    case Action::kDelete:
      deleteUnderCursor();
      break;
    case Action::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case Action::kRight:
      if (cursor_ == line_.size() && line_.size() >= kMaxLength) return Outcome::kBell;
      right();
      break;
    case Action::kHome:
      cursor_ = 0;
      break;
    case Action::kEnd:
      cursor_ = line_.size();
      break;
    case Action::kWordLeft:
      wordLeft();
      break;
    case Action::kWordRight:
      wordRight();
      break;
    case Action::kCutToEnd:
      line_.erase(cursor_);
      break;
    case Action::kClearLine:
      line_.clear();
      cursor_ = 0;
      break;
    case Action::kInsertMode:
      insertMode_ = !insertMode_;
      break;
    case Action::kCharacter:
    case Action::kBell:
      return Outcome::kBell;
  }
  return Outcome::kEdited;
}

EntryItem takeEntryItem(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlankTabOrLineFeed(line[start])) ++start;
  std::string_view rest = line.substr(start);
  EntryItem result;
  std::string_view after;
  if (!rest.empty() && rest[0] == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      result.item = Text(rest.substr(1));
    } else {
      result.item = Text(rest.substr(1, close - 1));
      after = rest.substr(close + 1);
    }
  } else {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    result.item = Text(item);
    if (comma != std::string_view::npos) after = rest.substr(comma);
  }
  for (char byte : after) {
    if (!isBlankTabOrLineFeed(byte)) result.refused = true;
  }
  return result;
}

}  // namespace t2a
