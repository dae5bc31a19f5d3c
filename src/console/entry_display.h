// The line being entered as the screen shows it: drawn as glyphs from where
// the entry began (moving up with the text as the screen scrolls), the
// cursor on its position, and on a dumb terminal echoed on the stream as it
// grows; the completed line then written where the output goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/screen.h"

namespace t2a {

class EntryDisplay {
 public:
  // The entry begins at the screen's cursor, in overwrite mode, and is
  // drawn as `editor` holds it.
  EntryDisplay(Screen& screen, const LineEditor& editor);

  // The line changed: drawn again, and echoed on a dumb terminal.
  void show(const LineEditor& editor);
  void ringBell();
  void switchFunctionKeyLine();
  // Enter: the cursor to column 1 of the row below the line's end.
  void enter(const LineEditor& editor);
  // The completed line on the stream and the printer.
  void complete(std::string_view line);

 private:
  void draw(const LineEditor& editor);
  void placeCursor(std::size_t position, std::size_t length);
  void echoOnStream(const LineEditor& editor);

  Screen& screen_;
  // Where the edited line's first byte goes on the screen (the column may
  // be the pending wrap) and how many bytes of it are shown.
  int row_;
  int column_;
  std::size_t shown_ = 0;
  std::string streamEcho_;       // the entry as echoed on the stream so far
  bool streamEchoExact_ = true;  // the stream shows the entry as it stands
};

}  // namespace t2a
