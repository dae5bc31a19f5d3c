// The real terminal on a POSIX host: its raw keyboard mode, set up at start
// and put back on every way out (normal ends, reports, a stop, SIGINT,
// SIGTERM, SIGHUP and the fatal signals) and while the run is suspended as a
// job (Ctrl+Z, SIGTSTP, SIGTTIN, SIGTTOU); the signals' requests and the
// wake-up they send.
#pragma once

#include <string_view>

#include "base/control_requests.h"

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

}  // namespace t2a
