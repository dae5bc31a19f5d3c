// The real terminal on a POSIX host: its raw keyboard mode, set up at start
// and put back on every way out (normal ends, reports, a stop, SIGINT,
// SIGTERM, SIGHUP and the fatal signals) and while the run is suspended as a
// job (Ctrl+Z, SIGTSTP, SIGTTIN, SIGTTOU); the keyboard read through poll()
// and the key decoder, with the host's control keys; writes to the screen;
// and the printer of the printer echo.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "console/console_host.h"
#include "terminal/key_decoder.h"

namespace t2a {

// The process's terminal modes. One terminal per process; every member is
// static because the signal handlers need them.
class PosixTerminal {
 public:
  // Raw keyboard mode on `fd`: no echo, no canonical mode, no terminal
  // signals (Ctrl+C, Ctrl+\ and Ctrl+Z are keys), no flow control (Ctrl+S
  // and Ctrl+Q are keys), CR not turned into LF. The modes found are kept for
  // restore(). False when `fd` is not a terminal.
  static bool enterRawMode(int fd);
  // Where restore() writes `bytes` (cursor shape, scroll region back to the
  // terminal's defaults) before the modes are put back; -1: nowhere.
  static void setRestoreBytes(int screenFd, std::string_view bytes);
  // Puts the saved modes back and writes the restore bytes. Safe in a signal
  // handler; does nothing once done.
  static void restore() noexcept;

  // SIGINT sets the stop request; SIGTERM and SIGHUP the request to end
  // without a key wait; each also wakes a wait on wakeFd(). SIGTSTP, SIGTTIN
  // and SIGTTOU suspend the run: the restore bytes are written and the saved
  // modes put back, the process stops by the signal's default action, and
  // once continued (in the foreground) the raw mode comes back; then
  // takeResumed() is true and wakeFd() readable, so the screen is drawn
  // again. The fatal
  // signals, and the others whose default ends the process, restore the
  // terminal and then take their default action. Null `requests` leaves
  // SIGINT, SIGTERM and SIGHUP without effect. A signal that came ignored
  // stays ignored; SIGXFSZ is ignored, so a write past the file-size limit
  // fails instead of ending the process.
  static void installSignalHandlers(ControlRequests* requests);
  static void setRequests(ControlRequests* requests);
  // Readable after a signal set a request; -1 before the handlers are in.
  static int wakeFd();
  // Reads what the signals wrote to wakeFd().
  static void drainWake();
  // Stops the terminal's foreground job as its suspend key would (SIGTSTP);
  // returns once continued. Nothing happens when SIGTSTP came ignored.
  static void suspend();
  // True once after each suspend the process came back from.
  static bool takeResumed();
  // True while a stop or terminate request is pending.
  static bool endRequested();
  // True when SIGHUP came ignored, as under nohup.
  static bool hangUpIgnored();
};


// The keyboard of a terminal in raw mode: bytes read with poll() (a wait
// never spins) and turned into key texts by the KeyDecoder. The host's
// control keys set their request and are not delivered: Ctrl+C the stop
// request (at a key poll as well), Ctrl+^ or the Pause key the pause
// request, Ctrl+_ the printer-echo request; Ctrl+Z suspends the run. After a
// suspend the keyboard calls its resume action, before it delivers a key.
class TerminalKeyboard : public Keyboard {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds

  // `wakeFd` (or -1) ends a wait when it becomes readable.
  TerminalKeyboard(int fd, int wakeFd, Clock clock);

  // Empty when no key came within `timeoutMs`, and at once when a control
  // key or a signal set a request, so the caller acts on it.
  Text nextKey(int timeoutMs) override;
  void pump() override;
  void flushKeys() override;
  // True once the terminal has hung up: no key will ever come, and the
  // request to end without a key wait is set.
  bool exhausted() const override { return hungUp_; }
  void setRequests(ControlRequests* requests) override { requests_ = requests; }
  // Called, in the main flow, when the run has come back from a suspend.
  void setResumeAction(std::function<void()> action) { resumeAction_ = std::move(action); }

 private:
  bool readReady(int timeoutMs);
  void hangUp();
  bool takeDecoded();
  void takeResume();
  int waitLimit(std::int64_t end, bool forever) const;

  int fd_;
  int wakeFd_;
  Clock clock_;
  KeyDecoder decoder_;
  std::deque<Text> keys_;
  ControlRequests* requests_ = nullptr;
  std::function<void()> resumeAction_;
  bool hungUp_ = false;
};

// The standard printer: the host's print spooler command, `lpr`, started at
// the first print with the echoed bytes on its standard input. Raises 57
// when no spooler command is found or it cannot take the bytes; after that
// the echo goes nowhere, so the report of the failure is not itself lost.
class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(std::string command = "lpr") : command_(std::move(command)) {}
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  void print(std::string_view bytes) override;

 private:
  bool start();
  bool childAlive();
  void finish();

  std::string command_;
  int socket_ = -1;
  pid_t child_ = -1;
  bool failed_ = false;
};

}  // namespace t2a
