#include "console/console.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/clock.h"
#include "base/failure.h"

namespace t2a {

namespace {

// A wait for a key blocks in slices of this length, so that requests set
// from outside (a signal) are seen while nothing is typed.
constexpr int kWaitSliceMs = 250;
// While the program runs without waiting for a key, the keyboard is read at
// least this often, so that its control keys act within a fraction of a
// second.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);
constexpr auto kShowInterval = std::chrono::milliseconds(50);

}  // namespace

Console::Console(ConsoleHost& host, Keyboard& keyboard, TerminalScreen* screen)
    : host_(host),
      keyboard_(keyboard),
      screen_(screen),
      model_(host.outputIsTerminal() ? host.screenWidth() : 80,
             host.outputIsTerminal() ? host.screenRows() : 25),
      inputRedirected_(!host.inputIsTerminal()),
      outputRedirected_(!host.outputIsTerminal()),
      echoOnStream_(outputRedirected_ && host.outputIsDumbTerminal()),
      stream_(host, model_.width()) {
  keyboard_.setRequests(&requests_);
}

Console::~Console() {
  try {
    flush();
  } catch (...) {
    // A printer or screen failing at the very end has nobody left to tell.
  }
  keyboard_.setRequests(nullptr);
}

// ---- output ---------------------------------------------------------------

namespace {

bool holdsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || code == 0x7F;
  });
}

}  // namespace

void Console::clearScreen() {
  model_.clear();
  screenChanged();
}

void Console::write(std::string_view item) {
  if (item.empty()) return;
  if (outputRedirected_) {
    stream_.fit(item.size());
    // A file or a log keeps its bytes; a dumb terminal is sent no control.
    if (echoOnStream_ && holdsControlByte(item)) {
      stream_.writeShown(host_.shownOnDumbTerminal(item), item.size());
    } else {
      stream_.write(item);
    }
  } else {
    model_.writeItem(item);
    screenChanged();
  }
  echoToPrinter(item);
}

void Console::endLine() {
  if (outputRedirected_) {
    stream_.lineEnd();
  } else {
    model_.lineEnd();
    screenChanged();
  }
  echoToPrinter("\r");
}

// Long output reaches the terminal without one show per item.
void Console::showWhenDue() {
  if (Clock::now() - lastShow_ >= kShowInterval) showScreen();
}

void Console::showScreen() {
  screenDirty_ = false;
  lastShow_ = Clock::now();
  if (screen_ == nullptr) return;
  screen_->show(model_, insertMode_);
  screen_->flush();
}

void Console::flush() {
  stream_.send();
  if (screenDirty_) showScreen();
}

void Console::printEcho(std::string_view bytes) {
  std::string printed;
  printed.reserve(bytes.size() + 2);
  for (char byte : bytes) {
    printed.push_back(byte);
    if (byte == '\r') printed.push_back('\n');
  }
  printer_->print(printed);
}

// ---- control requests -----------------------------------------------------

void Console::takeRequests() {
  if (!requests_.any()) {
    periodicWork();
    if (!requests_.any()) return;
  }
  actOnRequests();
}

void Console::takeRequestsNow() {
  periodicWork(true);
  if (requests_.any()) actOnRequests();
}

// The clock decides: the keyboard is read when its last reading is a pump
// interval old (or at once when asked), so that control keys typed during a
// long run are seen, and the screen is shown when its last showing is a show
// interval old.
void Console::periodicWork(bool pumpNow) {
  const Clock::time_point now = Clock::now();
  if (pumpNow || now - lastPump_ >= kPumpInterval) {
    lastPump_ = now;
    keyboard_.pump();
  }
  if (screenDirty_ && screen_ != nullptr && now - lastShow_ >= kShowInterval) showScreen();
}

void Console::actOnRequests() {
  if (const int signal = requests_.terminate.exchange(0); signal != 0) {
    flush();
    throw RunEnd(RunEnd::Kind::kTerminate, signal);
  }
  if (requests_.stop.exchange(0) != 0) stop();
  if (requests_.printerEcho.exchange(0) != 0) printerEcho_ = !printerEcho_;
  if (requests_.pause.exchange(0) != 0) holdPause();
}

// Holds until the next pause request or a stop. Keys typed meanwhile are kept
// for later; waiting blocks in the kernel.
void Console::holdPause() {
  flush();
  for (;;) {
    if (requests_.terminate.load() != 0 || requests_.stop.load() != 0) {
      actOnRequests();
    }
    if (requests_.printerEcho.exchange(0) != 0) printerEcho_ = !printerEcho_;
    if (requests_.pause.exchange(0) != 0) return;
    if (keyboard_.exhausted()) {
      host_.idle(kWaitSliceMs);
      continue;
    }
    Text key = keyboard_.nextKey(kWaitSliceMs);
    if (!key.empty()) pendingKeys_.push_back(std::move(key));
  }
}

void Console::stop() {
  keyboard_.flushKeys();
  pendingKeys_.clear();
  flush();
  throw RunEnd(RunEnd::Kind::kStop);
}

// ---- keys -----------------------------------------------------------------

// The LF that directly follows the CR that ended a redirected entry is no key.
bool Console::skipsLineFeed(const Text& key) {
  const bool skip = skipLineFeed_ && key == "\n";
  skipLineFeed_ = false;
  return skip;
}

// The next key, waiting for it without spinning and acting on control
// requests at once. Empty only when the redirected input is exhausted.
Text Console::waitKey() {
  for (;;) {
    if (requests_.any()) actOnRequests();
    if (!pendingKeys_.empty()) {
      Text key = std::move(pendingKeys_.front());
      pendingKeys_.pop_front();
      if (!skipsLineFeed(key)) return key;
      continue;
    }
    flush();
    Text key = keyboard_.nextKey(kWaitSliceMs);
    if (!key.empty()) {
      if (!skipsLineFeed(key)) return key;
      continue;
    }
    if (keyboard_.exhausted()) return {};
  }
}

Text Console::pollKey() {
  if (inputRedirected_) {
    Text key = waitKey();
    if (key.empty()) {
      flush();
      throw RunEnd(RunEnd::Kind::kNormal);
    }
    return key;
  }
  if (!pendingKeys_.empty()) {
    Text key = std::move(pendingKeys_.front());
    pendingKeys_.pop_front();
    return key;
  }
  Text key = keyboard_.nextKey(0);
  if (key.empty() && screenDirty_) flush();
  // A terminal gone under nohup: its keyboard is an input that has ended.
  if (key.empty() && keyboard_.exhausted()) throw RunEnd(RunEnd::Kind::kNormal);
  return key;
}

void Console::pauseWatchingKeys(int milliseconds) {
  flush();
  if (inputRedirected_) {
    pauseMilliseconds(milliseconds);
    return;
  }
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (requests_.any() || keyboard_.exhausted()) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    Text key = keyboard_.nextKey(static_cast<int>(left));
    if (!key.empty()) pendingKeys_.push_back(std::move(key));
  }
}

void Console::waitForKey(int timeoutMs) {
  if (requests_.any() || !pendingKeys_.empty()) return;
  flush();
  if (inputRedirected_) return;  // the poll itself waits for the next byte
  Text key = keyboard_.nextKey(timeoutMs);
  if (!key.empty()) pendingKeys_.push_back(std::move(key));
}

// ---- prompted entry -------------------------------------------------------

Text Console::enterItem(std::string_view prompt) {
  for (;;) {
    writePrompt(prompt);
    LineEditor editor;
    editLine(editor);
    completeEntry(editor.line());
    EntryItem taken = takeEntryItem(editor.line());
    if (!taken.refused) return std::move(taken.item);
    endLine();
    write("Redo from start");
    endLine();
  }
}

// The prompt goes out byte by byte, without fitting.
void Console::writePrompt(std::string_view prompt) {
  if (outputRedirected_) {
    stream_.write(prompt);
  } else {
    for (char byte : prompt) model_.putByte(static_cast<unsigned char>(byte));
    screenChanged();
  }
  echoToPrinter(prompt);
}

// Edits one line on the screen until Enter (with a redirected input also a
// LF), then moves to column 1 of the row below the cursor. Raises 62 when a
// redirected input runs out first.
void Console::editLine(LineEditor& editor) {
  editor.reset();
  insertMode_ = false;
  EntryView view{model_.row(), model_.column(), 0};
  streamEcho_.clear();
  streamEchoExact_ = true;
  showEntry(editor, view);
  for (;;) {
    Text key = waitKey();
    if (key.empty()) {
      flush();
      raise(errc::kInputPastEndOfFile);
    }
    const bool endedByLineFeed = inputRedirected_ && key == "\n";
    switch (editor.press(endedByLineFeed ? std::string_view("\r") : std::string_view(key))) {
      case LineEditor::Outcome::kEnter:
        placeEntryCursor(view, editor.cursor(), editor.line().size());
        model_.lineEnd();
        insertMode_ = false;
        screenChanged();
        skipLineFeed_ = inputRedirected_ && !endedByLineFeed;
        return;
      case LineEditor::Outcome::kStop:
        stop();
      case LineEditor::Outcome::kFunctionKeyLine:
        model_.setFunctionKeyLine(!model_.functionKeyLine());
        break;
      case LineEditor::Outcome::kBell:
        model_.putByte(0x07);
        if (echoOnStream_) stream_.append("\a");
        break;
      case LineEditor::Outcome::kEdited:
      case LineEditor::Outcome::kIgnored:
        break;
    }
    insertMode_ = editor.insertMode();
    showEntry(editor, view);
    if (echoOnStream_) echoOnStream(editor);
  }
}

// A dumb terminal can only be written on: characters typed at the end of
// the line are echoed, and a Backspace there as BS, blank, BS. Any other
// change ends the echo, and the completed line is then written on a line of
// its own. The echo moves no fit-rule column: the entry ends with a line end.
void Console::echoOnStream(const LineEditor& editor) {
  const Text& line = editor.line();
  if (!streamEchoExact_ || line == streamEcho_) return;
  if (editor.cursor() != line.size()) {
    streamEchoExact_ = false;
  } else if (line.starts_with(streamEcho_)) {
    stream_.append(std::string_view(line).substr(streamEcho_.size()));
    streamEcho_ = line;
  } else if (line.size() + 1 == streamEcho_.size() && streamEcho_.starts_with(line)) {
    stream_.append("\b \b");
    streamEcho_.pop_back();
  } else {
    streamEchoExact_ = false;
  }
}

// Draws the line as glyphs from its start, blanks what is left of a longer
// line shown before, and puts the cursor on its position. A scroll while
// drawing moves the line's start up with the text.
void Console::showEntry(const LineEditor& editor, EntryView& view) {
  model_.setCursor(view.row, view.column);
  const std::uint64_t scrollsBefore = model_.scrollCount();
  for (char byte : editor.line()) model_.putGlyph(static_cast<unsigned char>(byte));
  for (std::size_t i = editor.line().size(); i < view.shown; ++i) model_.putGlyph(' ');
  view.shown = editor.line().size();
  const auto scrolled = static_cast<int>(model_.scrollCount() - scrollsBefore);
  view.row = std::max(1, view.row - scrolled);
  placeEntryCursor(view, editor.cursor(), editor.line().size());
  screenChanged();
}

// The cursor on the cell of `position`; at the end of a line that ends in
// the last column it stays in the pending wrap, as after writing the line.
void Console::placeEntryCursor(const EntryView& view, std::size_t position, std::size_t length) {
  const long width = model_.width();
  const long offset = view.column - 1 + static_cast<long>(position);
  long row = view.row + offset / width;
  long column = offset % width + 1;
  if (position == length && offset > 0 && offset % width == 0) {
    row -= 1;
    column = width + 1;
  }
  model_.setCursor(static_cast<int>(row), static_cast<int>(column));
}

// With the output redirected the completed line goes to the stream as it
// stood after the prompt, then a line end; on a dumb terminal that shows
// the echo, only the line end.
void Console::completeEntry(std::string_view line) {
  if (echoOnStream_ && !streamEchoExact_) stream_.lineEnd();
  if (outputRedirected_) {
    if (!echoOnStream_ || !streamEchoExact_) stream_.write(line);
    stream_.lineEnd();
  }
  echoToPrinter(line);
  echoToPrinter("\r");
}

}  // namespace t2a
