// The line editor of prompted entry, pure: it is driven by key texts (one
// byte for a key that produces a character, 00h and the scan code for one
// that does not) and knows nothing of the screen. The console shows its line
// and cursor and acts on the outcomes it reports.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace t2a {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  enum class Outcome {
    kEdited,           // the key was taken (the line or the cursor may have changed)
    kIgnored,          // a key without effect: Ctrl+Enter, F1 to F12
    kBell,             // a key of no use here, or characters beyond 255 (some may have been taken)
    kEnter,            // the entry is complete
    kStop,             // Ctrl+C: the program ends as through the stop request
    kFunctionKeyLine,  // Ctrl+T: the function-key line switches on or off
  };

  // What a key does in the editor. Control bytes and scan codes both map here.
  enum class Action {
    kCharacter,
    kEnter,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kWordLeft,
    kWordRight,
    kCutToEnd,
    kClearLine,
    kInsertMode,
    kTab,
    kFunctionKeyLine,
    kStop,
    kIgnore,
    kBell,
  };

  // Empty line, cursor at its start, overwrite mode.
  void reset();
  Outcome press(std::string_view key);

  const Text& line() const { return line_; }
  // The cursor's position in the line, counted from 0 (0 to the length).
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  Outcome pressByte(unsigned char byte);
  Outcome pressScanCode(unsigned char code);
  Outcome perform(Action action);
  bool typeCharacter(char byte);
  Outcome typeTab();
  void backspace();
  void deleteUnderCursor();
  void right();
  void wordLeft();
  void wordRight();

  Text line_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

// The item an edited line holds, by the trimming rules of item reading:
// leading blanks, tabs and line feeds removed; a leading double quote gives
// the text up to the next double quote (or the end); otherwise the text up
// to the first comma with its trailing blanks (20h only) removed. The entry
// is refused when anything other than blanks, tabs or line feeds follows the
// item: a comma and what comes after it, or text after a closing quote.
struct EntryItem {
  Text item;
  bool refused = false;
};
EntryItem takeEntryItem(std::string_view line);

}  // namespace t2a
