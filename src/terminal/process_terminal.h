// The terminal side of this process: its console (the Keyboard and its
// Screen), built from what the standard streams are: a terminal keyboard in
// raw mode or the bytes of a redirected input; a renderer on the terminal
// of the standard output (or, with the output redirected and the input a
// terminal, on the controlling terminal, which then shows the line entry's
// echo) or none, and none on a dumb terminal, whose output is a stream; the
// spooler as the printer; and the signal handlers that turn SIGINT, SIGTERM
// and SIGHUP into requests, restore the terminal on every way out, and
// suspend the run as a job (the screen drawn again from the model once it
// is continued).
#pragma once

#include <memory>

#include "console/keyboard.h"

namespace t2a {

class ProcessTerminal {
 public:
  virtual ~ProcessTerminal() = default;
  virtual Keyboard& console() = 0;
  virtual StandardStreams& host() = 0;
  // The end-of-program wait: a short pause, the keyboard's buffer emptied,
  // then one key waited for (not echoed; a control key counts as a key).
  // Returns at once when no key can come (the input exhausted, the terminal
  // gone) and when a request to end arrives from outside.
  virtual void waitAnyKey() = 0;
  // Sends what is buffered and puts the terminal back as the program found
  // it (keyboard modes, cursor shape). Safe to call more than once; also
  // done at exit and on the fatal signals.
  virtual void restoreTerminal() = 0;
};

std::unique_ptr<ProcessTerminal> makeProcessTerminal();

}  // namespace t2a
