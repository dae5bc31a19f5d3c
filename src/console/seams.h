// The seams between the console and the platform: the standard streams, the
// source of keys and a real terminal's screen. Tests replace each of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/control_requests.h"
#include "base/text.h"

namespace t2a {

class ScreenModel;

// The standard streams of the process.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  virtual bool inputIsTerminal() const = 0;
  virtual bool outputIsTerminal() const = 0;
  // The standard output is a terminal that takes no control sequences (a
  // dumb one): it is written as a redirected output is, and a line entry is
  // echoed there as it is typed. outputIsTerminal() is false then.
  virtual bool outputIsDumbTerminal() const { return false; }
  // How a dumb terminal shows text that holds control bytes: each as the
  // screen shows it, never raw. As it is by default.
  virtual std::string shownOnDumbTerminal(std::string_view text) const { return std::string(text); }
  // The terminal's size on the standard output, 80 x 25 when unknown or when
  // the output is redirected.
  virtual int screenWidth() const = 0;
  virtual int screenRows() const = 0;
  // Reads up to `size` bytes of the standard input, waiting at most
  // `timeoutMs` milliseconds (-1: as long as it takes). Returns the count, 0
  // when the time ran out, -1 at the end of the input. Blocks in the kernel:
  // never spins.
  virtual long readInput(char* buffer, std::size_t size, int timeoutMs) = 0;
  // Writes bytes to the standard output as they are.
  virtual void writeOutput(std::string_view bytes) = 0;
  // Waits `timeoutMs` milliseconds without using CPU (a signal may end the
  // wait early): the pause request's hold when no keyboard is left to wait on.
  virtual void idle(int timeoutMs) { (void)timeoutMs; }
};

// A source of key texts: one byte for a key that produces a character, 00h
// and the scan code for one that does not.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting at most `timeoutMs` (0: only what is waiting; -1:
  // as long as it takes). Empty when no key came. Control keys found on the
  // way set their request instead of being delivered.
  virtual Text nextKey(int timeoutMs) = 0;
  // Reads what is waiting without delivering it, so that control keys typed
  // during a long run are seen. Never waits.
  virtual void pump() {}
  // Drops every key waiting.
  virtual void flushKeys() {}
  // True once a redirected input has no byte left.
  virtual bool exhausted() const { return false; }
  // Where control keys set their requests; the console passes its own.
  virtual void setRequests(ControlRequests* requests) { (void)requests; }
};

// The standard printer of the printer echo. A printer that cannot be
// reached raises 57.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void print(std::string_view bytes) = 0;
};

// A real terminal that shows the screen model.
class TerminalScreen {
 public:
  virtual ~TerminalScreen() = default;
  // Brings the terminal up to date with the model (buffered).
  virtual void show(const ScreenModel& model, bool insertMode) = 0;
  // Sends what is buffered.
  virtual void flush() = 0;
};

}  // namespace t2a
