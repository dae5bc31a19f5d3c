#include "console/entry_display.h"

#include <algorithm>
#include <cstdint>

namespace t2a {

EntryDisplay::EntryDisplay(Screen& screen, const LineEditor& editor)
    : screen_(screen), row_(screen.model_.row()), column_(screen.model_.column()) {
  screen_.insertMode_ = false;
  draw(editor);
}

void EntryDisplay::show(const LineEditor& editor) {
  screen_.insertMode_ = editor.insertMode();
  draw(editor);
  if (screen_.echoOnStream_) echoOnStream(editor);
}

void EntryDisplay::ringBell() {
  screen_.model_.putByte(0x07);
  if (screen_.echoOnStream_) screen_.stream_.append("\a");
}

void EntryDisplay::switchFunctionKeyLine() {
  screen_.model_.setFunctionKeyLine(!screen_.model_.functionKeyLine());
}

void EntryDisplay::enter(const LineEditor& editor) {
  placeCursor(editor.cursor(), editor.line().size());
  screen_.model_.lineEnd();
  screen_.insertMode_ = false;
  screen_.screenChanged();
}

// Draws the line as glyphs from its start, blanks what is left of a longer
// line shown before, and puts the cursor on its position. A scroll while
// drawing moves the line's start up with the text.
void EntryDisplay::draw(const LineEditor& editor) {
  ScreenModel& model = screen_.model_;
  model.setCursor(row_, column_);
  const std::uint64_t scrollsBefore = model.scrollCount();
  for (char byte : editor.line()) model.putGlyph(static_cast<unsigned char>(byte));
  for (std::size_t i = editor.line().size(); i < shown_; ++i) model.putGlyph(' ');
  shown_ = editor.line().size();
  const auto scrolled = static_cast<int>(model.scrollCount() - scrollsBefore);
  row_ = std::max(1, row_ - scrolled);
  placeCursor(editor.cursor(), editor.line().size());
  screen_.screenChanged();
}

// The cursor on the cell of `position`; at the end of a line that ends in
// the last column it stays in the pending wrap, as after writing the line.
void EntryDisplay::placeCursor(std::size_t position, std::size_t length) {
  const long width = screen_.model_.width();
  const long offset = column_ - 1 + static_cast<long>(position);
  long row = row_ + offset / width;
  long column = offset % width + 1;
  if (position == length && offset > 0 && offset % width == 0) {
    row -= 1;
    column = width + 1;
  }
  screen_.model_.setCursor(static_cast<int>(row), static_cast<int>(column));
}

// A dumb terminal can only be written on: characters typed at the end of
// the line are echoed, and a Backspace there as BS, blank, BS. Any other
// change ends the echo, and the completed line is then written on a line of
// its own. The echo moves no fit-rule column: the entry ends with a line end.
void EntryDisplay::echoOnStream(const LineEditor& editor) {
  const std::string& line = editor.line();
  if (!streamEchoExact_ || line == streamEcho_) return;
  if (editor.cursor() != line.size()) {
    streamEchoExact_ = false;
  } else if (line.starts_with(streamEcho_)) {
    screen_.stream_.append(std::string_view(line).substr(streamEcho_.size()));
    streamEcho_ = line;
  } else if (line.size() + 1 == streamEcho_.size() && streamEcho_.starts_with(line)) {
    screen_.stream_.append("\b \b");
    streamEcho_.pop_back();
  } else {
    streamEchoExact_ = false;
  }
}

// With the output redirected the completed line goes to the stream as it
// stood after the prompt, then a line end; on a dumb terminal that shows
// the echo, only the line end.
void EntryDisplay::complete(std::string_view line) {
  StreamOutput& stream = screen_.stream_;
  if (screen_.echoOnStream_ && !streamEchoExact_) stream.lineEnd();
  if (screen_.outputRedirected_) {
    if (!screen_.echoOnStream_ || !streamEchoExact_) stream.write(line);
    stream.lineEnd();
  }
  screen_.echoToPrinter(line);
  screen_.echoToPrinter("\r");
}

}  // namespace t2a
