// The screen side of the console: output to the screen model (shown on a
// real terminal when there is one) or, when the standard output is
// redirected, to the stream as bytes; the printer echo of what is written;
// and the clock that shows the model on the terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/output.h"
#include "console/screen_model.h"
#include "console/seams.h"
#include "console/stream_output.h"

namespace t2a {

class Screen : public ScreenOutput {
 public:
  // `terminal` is null when no terminal shows the model.
  Screen(StandardStreams& host, TerminalScreen* terminal);
  // Sends what is still buffered; never throws.
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void clearScreen();
  // One item, under the fit rule; an empty item writes nothing.
  void write(std::string_view item) override;
  void endLine() override;
  // A prompt, byte by byte without fitting.
  void writePrompt(std::string_view prompt);

  std::int16_t cursorRow() const { return static_cast<std::int16_t>(model_.cursorRow()); }
  // With the output redirected: the stream's own column as the fit rule
  // counts it (1 when that lies beyond column W).
  std::int16_t cursorColumn() const {
    if (!outputRedirected_) return static_cast<std::int16_t>(model_.cursorColumn());
    return static_cast<std::int16_t>(stream_.column());
  }
  void placeCursor(std::int16_t row, std::int16_t column) {
    model_.placeCursor(row, column);
    screenChanged();
  }
  // A row of the screen that moves up with its text as the screen scrolls:
  // 0 once the text has scrolled off or the screen was cleared.
  void markRow(std::int16_t row) { model_.markRow(row); }
  std::int16_t markedRow() const { return static_cast<std::int16_t>(model_.markedRow()); }

  // Sends buffered output; done before every wait and at the end.
  void flush();
  // Sends buffered output only when the model changed since its last showing.
  void flushChanges() {
    if (screenDirty_) flush();
  }
  // Shows the model on the terminal when it changed and its last showing is
  // a show interval old.
  void showWhenDue(std::chrono::steady_clock::time_point now);

  // The standard printer of the printer echo; null (the default) sends the
  // echo nowhere. While the echo is on, every item, line end, prompt and
  // completed entry is also printed, each carriage return followed there by
  // a line feed.
  void setPrinter(Printer* printer) { printer_ = printer; }
  bool printerEcho() const { return printerEcho_; }
  void switchPrinterEcho() { printerEcho_ = !printerEcho_; }

  bool outputRedirected() const { return outputRedirected_; }
  // The redirected output is a dumb terminal, written as a stream.
  bool outputIsDumbTerminal() const { return echoOnStream_; }
  // Nothing has been written on the redirected output's last line.
  bool streamAtLineStart() const { return stream_.atLineStart(); }
  const ScreenModel& model() const { return model_; }
  bool insertMode() const { return insertMode_; }

 private:
  using Clock = std::chrono::steady_clock;
  // The entry's display draws on the model and echoes on the stream.
  friend class EntryDisplay;

  // The model changed: it is shown at once on a terminal whose last showing
  // is older than the show interval.
  void screenChanged() {
    screenDirty_ = true;
    if (terminal_ != nullptr) showWhenDue(Clock::now());
  }
  void showScreen();
  void echoToPrinter(std::string_view bytes) {
    if (printerEcho_ && printer_ != nullptr) printEcho(bytes);
  }
  void printEcho(std::string_view bytes);

  StandardStreams& host_;
  TerminalScreen* terminal_;
  ScreenModel model_;
  bool outputRedirected_;
  // The redirected output is a dumb terminal: the entry is echoed on it.
  bool echoOnStream_;
  bool insertMode_ = false;
  StreamOutput stream_;  // the redirected output
  bool printerEcho_ = false;
  Printer* printer_ = nullptr;
  bool screenDirty_ = false;
  Clock::time_point lastShow_ = Clock::now();
};

}  // namespace t2a
