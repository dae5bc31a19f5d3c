#include "terminal/posix_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "terminal/posix_standard_streams.h"

namespace t2a {
namespace {

// The state the signal handlers reach. Written before the handlers are in,
// read in them.
struct TerminalState {
  termios saved{};
  termios rawModes{};
  int fd = -1;
  volatile sig_atomic_t raw = 0;
  volatile sig_atomic_t resumed = 0;
  bool suspendKey = true;  // false when SIGTSTP came ignored: Ctrl+Z then stops nothing
  std::array<char, 64> restoreBytes{};
  std::size_t restoreLength = 0;
  int screenFd = -1;
  int wakePipe[2] = {-1, -1};
  std::atomic<ControlRequests*> requests{nullptr};
  bool hangUpIgnored = false;  // SIGHUP came ignored (nohup)
};

TerminalState state;

// Signals whose default action ends the process: the terminal is restored
// first, then the default action is taken. SIGPIPE is left to the program;
// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with
// EFBIG and is reported as a full disk.
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP,   SIGSYS,
                                  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// Signals that stop the run as a job: the terminal is put back, the process
// stops, and once continued it takes the terminal again.
constexpr int kSuspendSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// A stack for the handlers, so that an exhausted stack still restores.
alignas(16) std::array<char, 64 * 1024> handlerStack;

void wake() noexcept {
  if (state.wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(state.wakePipe[1], &byte, 1);
  }
}

void onRequestSignal(int signal) {
  const int savedErrno = errno;
  if (ControlRequests* requests = state.requests.load()) {
    if (signal == SIGINT) {
      requests->stop.store(1);
    } else {
      requests->terminate.store(signal);
    }
  }
  wake();
  errno = savedErrno;
}

void writeRestoreBytes() noexcept {
  if (state.screenFd >= 0 && state.restoreLength > 0) {
    writeAll(state.screenFd, std::string_view(state.restoreBytes.data(), state.restoreLength));
  }
}

// The default action of `signal` (a stop), taken now; returns once the
// process is continued, with the handler back in place.
void stopWithDefaultAction(int signal) noexcept {
  struct sigaction own {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, &own);
  sigset_t unblock;
  sigset_t before;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, &before);
  ::raise(signal);  // a process group without a shell to continue it is not stopped
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal, &own, nullptr);
}

// The suspend is done here, not later in the main flow, so that a stop that
// interrupts a terminal call (SIGTTOU in tcsetattr, SIGTTIN in read) is
// served at once; write, tcsetattr, sigaction and raise are async-signal-safe.
void onSuspendSignal(int signal) {
  const int savedErrno = errno;
  const bool wasRaw = state.raw != 0;
  writeRestoreBytes();
  if (wasRaw) tcsetattr(state.fd, TCSANOW, &state.saved);
  stopWithDefaultAction(signal);
  // Continued in the background, the run takes the terminal back only when
  // it next reads it, after a SIGTTIN and a `fg`.
  if (wasRaw && tcgetpgrp(state.fd) == getpgrp()) {
    tcsetattr(state.fd, TCSANOW, &state.rawModes);
  }
  state.resumed = 1;
  wake();
  errno = savedErrno;
}

void onEndingSignal(int signal) {
  PosixTerminal::restore();
  // SA_RESETHAND has put the default action back; SA_NODEFER lets it come now.
  ::raise(signal);
}

// A signal that the process was started with ignored stays ignored (a run
// under nohup keeps going when the terminal hangs up); false then.
// `blocked` are held off while the handler runs.
bool install(int signal, void (*handler)(int), int flags, std::initializer_list<int> blocked = {}) {
  struct sigaction found {};
  if (sigaction(signal, nullptr, &found) == 0 && (found.sa_flags & SA_SIGINFO) == 0 &&
      found.sa_handler == SIG_IGN) {
    if (signal == SIGHUP) state.hangUpIgnored = true;
    return false;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : blocked) sigaddset(&action.sa_mask, other);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
  return true;
}

bool makeWakePipe() {
  if (state.wakePipe[0] >= 0) return true;
  if (pipe(state.wakePipe) != 0) return false;
  for (int fd : state.wakePipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

}  // namespace

bool PosixTerminal::enterRawMode(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  state.saved = modes;
  state.fd = fd;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                          INPCK | PARMRK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  state.rawModes = modes;
  if (tcsetattr(fd, TCSANOW, &modes) != 0) return false;
  state.raw = 1;
  std::atexit([] { PosixTerminal::restore(); });
  return true;
}

void PosixTerminal::setRestoreBytes(int screenFd, std::string_view bytes) {
  state.screenFd = screenFd;
  state.restoreLength = std::min(bytes.size(), state.restoreBytes.size());
  if (state.restoreLength > 0)
    std::memcpy(state.restoreBytes.data(), bytes.data(), state.restoreLength);
}

void PosixTerminal::restore() noexcept {
  writeRestoreBytes();
  state.restoreLength = 0;
  if (state.raw != 0) {
    state.raw = 0;
    tcsetattr(state.fd, TCSANOW, &state.saved);
  }
}

void PosixTerminal::installSignalHandlers(ControlRequests* requests) {
  state.requests.store(requests);
  makeWakePipe();
  stack_t stack{};
  stack.ss_sp = handlerStack.data();
  stack.ss_size = handlerStack.size();
  sigaltstack(&stack, nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) install(signal, onRequestSignal, 0);
  for (int signal : kSuspendSignals) {
    const bool caught =
        install(signal, onSuspendSignal, SA_RESTART | SA_ONSTACK, {SIGTSTP, SIGTTIN, SIGTTOU});
    if (signal == SIGTSTP) state.suspendKey = caught;
  }
  for (int signal : kEndingSignals) {
    install(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

void PosixTerminal::setRequests(ControlRequests* requests) { state.requests.store(requests); }

int PosixTerminal::wakeFd() { return state.wakePipe[0]; }

bool PosixTerminal::hangUpIgnored() { return state.hangUpIgnored; }

void PosixTerminal::suspend() {
  if (!state.suspendKey) return;  // the rest of the job would stop without this process
  // The terminal's foreground job stops, as its own suspend key stops it;
  // on a terminal that is no controlling one, this process alone.
  const pid_t job = state.fd >= 0 ? tcgetpgrp(state.fd) : -1;
  if (job > 0) {
    kill(-job, SIGTSTP);
  } else {
    ::raise(SIGTSTP);
  }
}

bool PosixTerminal::takeResumed() {
  if (state.resumed == 0) return false;
  state.resumed = 0;
  return true;
}

bool PosixTerminal::endRequested() {
  const ControlRequests* requests = state.requests.load();
  return requests != nullptr && (requests->stop.load() != 0 || requests->terminate.load() != 0);
}

void PosixTerminal::drainWake() {
  if (state.wakePipe[0] < 0) return;
  char bytes[64];
  while (::read(state.wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace t2a
