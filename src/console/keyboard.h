// The keyboard side of the console, on the Screen it writes on: key polling
// and waits, prompted entry, and the control requests. Keys come from a
// KeySource: the raw terminal, or the bytes of a redirected standard input;
// control keys and signals become requests, taken at step starts.
#pragma once

#include <chrono>
#include <deque>
#include <string_view>

#include "base/control_requests.h"
#include "base/text.h"
#include "console/entry_display.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "console/seams.h"

namespace t2a {

class Keyboard final : public Screen {
 public:
  // `screen` is null when no terminal shows the model.
  Keyboard(StandardStreams& host, KeySource& keyboard, TerminalScreen* screen);
  ~Keyboard() override;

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

  bool inputRedirected() const { return inputRedirected_; }

 private:
  using Clock = std::chrono::steady_clock;

  void periodicWork(bool pumpNow = false);
  void actOnRequests();
  void holdPause();
  [[noreturn]] void stop();
  bool skipsLineFeed(const Text& key);
  Text waitKey();
  void editLine(LineEditor& editor, EntryDisplay& display);

  StandardStreams& host_;
  KeySource& keyboard_;
  ControlRequests requests_;
  bool inputRedirected_;
  std::deque<Text> pendingKeys_;  // keys read while waiting, not yet delivered
  bool skipLineFeed_ = false;     // a redirected entry ended by CR: a LF right after it is no key
  Clock::time_point lastPump_{};  // the first slow path always reads the keyboard
};

}  // namespace t2a
