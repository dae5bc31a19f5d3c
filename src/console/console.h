// The console: the text screen and the keyboard. Output goes to the screen
// model (shown on a real terminal when there is one) or, when the standard
// output is redirected, to the stream as bytes. Keys come from a Keyboard:
// the raw terminal, or the bytes of a redirected standard input.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "base/output.h"
#include "base/text.h"
#include "console/console_host.h"
#include "console/line_editor.h"
#include "console/screen_model.h"
#include "console/stream_output.h"

namespace t2a {

class Console final : public ConsoleOutput {
 public:
  // `screen` is null when no terminal shows the model.
  Console(ConsoleHost& host, Keyboard& keyboard, TerminalScreen* screen);
  // Sends what is still buffered; never throws.
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clearScreen();
  // One item, under the fit rule; an empty item writes nothing.
  void write(std::string_view item) override;
  void endLine() override;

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

  // The next key text, or empty when none is waiting. With a redirected
  // input it waits for the next byte; at the end of the input the run ends
  // as at a normal end (RunEnd).
  Text pollKey();
  // Blocks until a key may be waiting or `timeoutMs` has passed, without
  // using CPU; returns at once when a control request is pending.
  void waitForKey(int timeoutMs);
  // A pause of `milliseconds` in a run that waits for no key: the keyboard
  // is read meanwhile, typed keys kept for later and control keys made
  // requests, which the next step start takes. Ends early when a request is
  // pending. Uses no CPU.
  void pauseWatchingKeys(int milliseconds);

  // Writes the prompt, lets the user edit one line and returns the item it
  // holds; an entry holding more than one item is refused with "Redo from
  // start" and asked again. A redirected input that runs out raises 62.
  Text enterItem(std::string_view prompt);

  // Acts on the pending control requests: a stop ends the run (RunEnd), a
  // pause holds until the next pause or a stop, a printer-echo request
  // switches the echo. The step hook calls it at step starts; it reads the
  // keyboard when the last reading is 20 ms old.
  void takeRequests();
  // The same at once, the keyboard read first and the screen shown when it
  // is due (the file layer passes bytes between step starts, or a key came
  // during one of its waits).
  void takeRequestsNow();
  ControlRequests& requests() { return requests_; }

  // Sends buffered output; done before every wait and at the end.
  void flush();

  // The standard printer of the printer echo; null (the default) sends the
  // echo nowhere. While the echo is on, every item, line end, prompt and
  // completed entry is also printed, each carriage return followed there by
  // a line feed.
  void setPrinter(Printer* printer) { printer_ = printer; }
  bool printerEcho() const { return printerEcho_; }

  bool inputRedirected() const { return inputRedirected_; }
  bool outputRedirected() const { return outputRedirected_; }
  // The redirected output is a dumb terminal, written as a stream.
  bool outputIsDumbTerminal() const { return echoOnStream_; }
  // Nothing has been written on the redirected output's last line.
  bool streamAtLineStart() const { return stream_.atLineStart(); }
  const ScreenModel& model() const { return model_; }
  bool insertMode() const { return insertMode_; }

 private:
  using Clock = std::chrono::steady_clock;
  // Where the edited line's first byte goes on the screen (the column may be
  // the pending wrap) and how many bytes of it are shown.
  struct EntryView {
    int row;
    int column;
    std::size_t shown;
  };

  // The model changed: it is shown at once on a terminal whose last showing
  // is older than the show interval.
  void screenChanged() {
    screenDirty_ = true;
    if (screen_ != nullptr) showWhenDue();
  }
  void showWhenDue();
  void showScreen();
  void echoToPrinter(std::string_view bytes) {
    if (printerEcho_ && printer_ != nullptr) printEcho(bytes);
  }
  void printEcho(std::string_view bytes);
  void periodicWork(bool pumpNow = false);
  void actOnRequests();
  void holdPause();
  [[noreturn]] void stop();
  bool skipsLineFeed(const Text& key);
  Text waitKey();
  void writePrompt(std::string_view prompt);
  void editLine(LineEditor& editor);
  void showEntry(const LineEditor& editor, EntryView& view);
  void placeEntryCursor(const EntryView& view, std::size_t position, std::size_t length);
  void completeEntry(std::string_view line);
  void echoOnStream(const LineEditor& editor);

  ConsoleHost& host_;
  Keyboard& keyboard_;
  TerminalScreen* screen_;
  ScreenModel model_;
  ControlRequests requests_;
  bool inputRedirected_;
  bool outputRedirected_;
  // The redirected output is a dumb terminal: the entry is echoed on it.
  bool echoOnStream_;
  bool insertMode_ = false;
  StreamOutput stream_;           // the redirected output
  std::deque<Text> pendingKeys_;  // keys read while waiting, not yet delivered
  bool skipLineFeed_ = false;     // a redirected entry ended by CR: a LF right after it is no key
  Text streamEcho_;               // the entry as echoed on the stream so far
  bool streamEchoExact_ = true;   // the stream shows the entry as it stands
  bool printerEcho_ = false;
  Printer* printer_ = nullptr;
  bool screenDirty_ = false;
  Clock::time_point lastShow_ = Clock::now();
  Clock::time_point lastPump_{};  // the first slow path always reads the keyboard
};

}  // namespace t2a
