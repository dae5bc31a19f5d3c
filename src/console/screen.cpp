/*
 * Turns each item, line end and prompt into changes of the screen model when the output is a
 * terminal, or into stream bytes when it is redirected, then echoes the same bytes to the printer.
 * A model change only marks the screen dirty. It is drawn at once if the last showing is at least
 * 50 ms old; otherwise it waits for a later showWhenDue or flush.
 */
#include "console/screen.h"

#include <algorithm>
#include <string>

namespace t2a {

namespace {

constexpr auto kShowInterval = std::chrono::milliseconds(50);

bool holdsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || code == 0x7F;
  });
}

}  // namespace

// The width given to stream_ comes from model_, and echoOnStream_ reads outputRedirected_, so the
// members must stay declared in this order.
Screen::Screen(StandardStreams& host, TerminalScreen* terminal)
    : host_(host),
      terminal_(terminal),
      model_(host.outputIsTerminal() ? host.screenWidth() : 80,
             host.outputIsTerminal() ? host.screenRows() : 25),
      outputRedirected_(!host.outputIsTerminal()),
      echoOnStream_(outputRedirected_ && host.outputIsDumbTerminal()),
      stream_(host, model_.width()) {}

Screen::~Screen() {
  try {
    flush();
  } catch (...) {
    // A printer or screen failing at the very end has nobody left to tell.
  }
}

void Screen::clearScreen() {
  model_.clear();
  screenChanged();
}

void Screen::write(std::string_view item) {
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
  // The printer gets the item's own bytes, even where a dumb terminal was sent another form.
  echoToPrinter(item);
}

void Screen::endLine() {
  if (outputRedirected_) {
    stream_.lineEnd();
  } else {
    model_.lineEnd();
    screenChanged();
  }
  echoToPrinter("\r");
}

void Screen::writePrompt(std::string_view prompt) {
  if (outputRedirected_) {
    stream_.write(prompt);
  } else {
    for (char byte : prompt) model_.putByte(static_cast<unsigned char>(byte));
    screenChanged();
  }
  echoToPrinter(prompt);
}

// Long output reaches the terminal without one show per item.
void Screen::showWhenDue(Clock::time_point now) {
  if (screenDirty_ && terminal_ != nullptr && now - lastShow_ >= kShowInterval) showScreen();
}

void Screen::showScreen() {
  // Cleared before drawing, so a show that throws is not tried again by the flush in the
  // destructor.
  screenDirty_ = false;
  lastShow_ = Clock::now();
  if (terminal_ == nullptr) return;
  terminal_->show(model_, insertMode_);
  terminal_->flush();
}

void Screen::flush() {
  stream_.send();
  if (screenDirty_) showScreen();
}

// Needs a printer, which echoToPrinter checks. The line end "\r" is printed as CR LF, and "A\rB\r"
// grows from 4 bytes to 6.
void Screen::printEcho(std::string_view bytes) {
  std::string printed;
  printed.reserve(bytes.size() + 2);
  for (char byte : bytes) {
    printed.push_back(byte);
    if (byte == '\r') printed.push_back('\n');
  }
  printer_->print(printed);
}

}  // namespace t2a
