// The console: the text screen and the keyboard. Output goes to the screen
// model (shown on a real terminal when there is one) or, when the standard
// output is redirected, to the stream as bytes. Keys come from a Keyboard:
// the raw terminal, or the bytes of a redirected standard input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/console_host.h"
#include "io/output.h"
#include "io/screen_model.h"
#include "io/text.h"

namespace t2a {

class Console : public ConsoleOutput {
 public:
  // `screen` is null when no terminal shows the model. `arguments` are the
  // program's arguments after its name.
  Console(ConsoleHost& host, Keyboard& keyboard, TerminalScreen* screen,
          std::vector<std::string> arguments);

  void clearScreen();
  // One item, under the fit rule; an empty item writes nothing.
  void write(std::string_view item) override;
  void endLine() override;

  std::int16_t cursorRow() const;
  // With the output redirected: the stream's own column as the fit rule
  // counts it (1 when that lies beyond column W).
  std::int16_t cursorColumn() const;
  void placeCursor(std::int16_t row, std::int16_t column);

  // The next key text, or empty when none is waiting. With a redirected
  // input it waits for the next byte; at the end of the input the run ends
  // as at a normal end (RunEnd).
  Text pollKey();
  // Blocks until a key may be waiting or `timeoutMs` has passed, without
  // using CPU; returns at once when a control request is pending.
  void waitForKey(int timeoutMs);

  // Writes the prompt, lets the user edit one line and returns the item it
  // holds; an entry holding more than one item is refused with "Redo from
  // start" and asked again. A redirected input that runs out raises 62.
  Text enterItem(std::string_view prompt);

  // The arguments joined by single blanks, leading blanks skipped, a to z
  // made upper case. The same text on every call.
  const Text& commandTail() const { return commandTail_; }

  // Acts on the pending control requests: a stop ends the run (RunEnd), a
  // pause holds until the next pause or a stop, a printer-echo request
  // switches the echo. The step hook calls it at the start of every step.
  void takeRequests();
  ControlRequests& requests() { return requests_; }

  // Sends buffered output; done before every wait and at the end.
  void flush();

  bool inputRedirected() const { return inputRedirected_; }
  bool outputRedirected() const { return outputRedirected_; }
  const ScreenModel& model() const { return model_; }
  bool insertMode() const { return insertMode_; }

 private:
  ConsoleHost& host_;
  Keyboard& keyboard_;
  TerminalScreen* screen_;
  ScreenModel model_;
  ControlRequests requests_;
  Text commandTail_;
  bool inputRedirected_;
  bool outputRedirected_;
  bool insertMode_ = false;
  int streamColumn_ = 1;  // the redirected output's column, as the fit rule counts it
  std::string outputBuffer_;
};

}  // namespace t2a
