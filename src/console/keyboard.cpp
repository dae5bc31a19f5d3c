#include "console/keyboard.h"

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

}  // namespace

Keyboard::Keyboard(StandardStreams& host, KeySource& keyboard, TerminalScreen* screen)
    : Screen(host, screen),
      host_(host),
      keyboard_(keyboard),
      inputRedirected_(!host.inputIsTerminal()) {
  keyboard_.setRequests(&requests_);
}

Keyboard::~Keyboard() { keyboard_.setRequests(nullptr); }

// ---- control requests -----------------------------------------------------

void Keyboard::takeRequests() {
  if (!requests_.any()) {
    periodicWork();
    if (!requests_.any()) return;
  }
  actOnRequests();
}

void Keyboard::takeRequestsNow() {
  periodicWork(true);
  if (requests_.any()) actOnRequests();
}

// The clock decides: the keyboard is read when its last reading is a pump
// interval old (or at once when asked), so that control keys typed during a
// long run are seen, and the screen is shown when its last showing is a show
// interval old.
void Keyboard::periodicWork(bool pumpNow) {
  const Clock::time_point now = Clock::now();
  if (pumpNow || now - lastPump_ >= kPumpInterval) {
    lastPump_ = now;
    keyboard_.pump();
  }
  showWhenDue(now);
}

void Keyboard::actOnRequests() {
  if (const int signal = requests_.terminate.exchange(0); signal != 0) {
    flush();
    throw RunEnd(RunEnd::Kind::kTerminate, signal);
  }
  if (requests_.stop.exchange(0) != 0) stop();
  if (requests_.printerEcho.exchange(0) != 0) switchPrinterEcho();
  if (requests_.pause.exchange(0) != 0) holdPause();
}

// Holds until the next pause request or a stop. Keys typed meanwhile are kept
// for later; waiting blocks in the kernel.
void Keyboard::holdPause() {
  flush();
  for (;;) {
    if (requests_.terminate.load() != 0 || requests_.stop.load() != 0) {
      actOnRequests();
    }
    if (requests_.printerEcho.exchange(0) != 0) switchPrinterEcho();
    if (requests_.pause.exchange(0) != 0) return;
    if (keyboard_.exhausted()) {
      host_.idle(kWaitSliceMs);
      continue;
    }
    Text key = keyboard_.nextKey(kWaitSliceMs);
    if (!key.empty()) pendingKeys_.push_back(std::move(key));
  }
}

void Keyboard::stop() {
  keyboard_.flushKeys();
  pendingKeys_.clear();
  flush();
  throw RunEnd(RunEnd::Kind::kStop);
}

// ---- keys -----------------------------------------------------------------

// The LF that directly follows the CR that ended a redirected entry is no key.
bool Keyboard::skipsLineFeed(const Text& key) {
  const bool skip = skipLineFeed_ && key == "\n";
  skipLineFeed_ = false;
  return skip;
}

// The next key, waiting for it without spinning and acting on control
// requests at once. Empty only when the redirected input is exhausted.
Text Keyboard::waitKey() {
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

Text Keyboard::pollKey() {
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
  if (key.empty()) flushChanges();
  // A terminal gone under nohup: its keyboard is an input that has ended.
  if (key.empty() && keyboard_.exhausted()) throw RunEnd(RunEnd::Kind::kNormal);
  return key;
}

void Keyboard::pauseWatchingKeys(int milliseconds) {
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

void Keyboard::waitForKey(int timeoutMs) {
  if (requests_.any() || !pendingKeys_.empty()) return;
  flush();
  if (inputRedirected_) return;  // the poll itself waits for the next byte
  Text key = keyboard_.nextKey(timeoutMs);
  if (!key.empty()) pendingKeys_.push_back(std::move(key));
}

// ---- prompted entry -------------------------------------------------------

Text Keyboard::enterItem(std::string_view prompt) {
  for (;;) {
    writePrompt(prompt);
    LineEditor editor;
    EntryDisplay display(*this, editor);
    editLine(editor, display);
    display.complete(editor.line());
    EntryItem taken = takeEntryItem(editor.line());
    if (!taken.refused) return std::move(taken.item);
    endLine();
    write("Redo from start");
    endLine();
  }
}

// Edits one line on the screen until Enter (with a redirected input also a
// LF), then moves to column 1 of the row below the cursor. Raises 62 when a
// redirected input runs out first.
void Keyboard::editLine(LineEditor& editor, EntryDisplay& display) {
  for (;;) {
    Text key = waitKey();
    if (key.empty()) {
      flush();
      raise(errc::kInputPastEndOfFile);
    }
    const bool endedByLineFeed = inputRedirected_ && key == "\n";
    switch (editor.press(endedByLineFeed ? std::string_view("\r") : std::string_view(key))) {
      case LineEditor::Outcome::kEnter:
        display.enter(editor);
        skipLineFeed_ = inputRedirected_ && !endedByLineFeed;
        return;
      case LineEditor::Outcome::kStop:
        stop();
      case LineEditor::Outcome::kFunctionKeyLine:
        display.switchFunctionKeyLine();
        break;
      case LineEditor::Outcome::kBell:
        display.ringBell();
        break;
      case LineEditor::Outcome::kEdited:
      case LineEditor::Outcome::kIgnored:
        break;
    }
    display.show(editor);
  }
}

}  // namespace t2a
