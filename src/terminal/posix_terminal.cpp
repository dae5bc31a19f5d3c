#include "terminal/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/failure.h"
#include "terminal/posix_console_host.h"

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

// ---- modes and signals ------------------------------------------------------

bool PosixTerminal::enterRawMode(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  state.saved = modes;
  state.fd = fd;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP |
                                          BRKINT | INPCK | PARMRK);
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
  if (state.restoreLength > 0) std::memcpy(state.restoreBytes.data(), bytes.data(), state.restoreLength);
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

// ---- keyboard ---------------------------------------------------------------

TerminalKeyboard::TerminalKeyboard(int fd, int wakeFd, Clock clock)
    : fd_(fd), wakeFd_(wakeFd), clock_(std::move(clock)) {}

Text TerminalKeyboard::nextKey(int timeoutMs) {
  const bool forever = timeoutMs < 0;
  const std::int64_t end = clock_() + (forever ? 0 : timeoutMs);
  for (bool first = true;; first = false) {
    const bool control = takeDecoded();
    takeResume();
    if (control) return {};  // a control key: the caller acts on it now
    if (!keys_.empty()) {
      Text key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    if (hungUp_ || (requests_ != nullptr && requests_->any())) return {};
    if (!first && !forever && clock_() >= end) return {};
    readReady(waitLimit(end, forever));
    decoder_.advance(clock_());
  }
}

// How long the next poll may wait: up to the end of the caller's timeout,
// and no longer than the decoder's deadline for a pending Esc.
int TerminalKeyboard::waitLimit(std::int64_t end, bool forever) const {
  const std::int64_t now = clock_();
  std::int64_t limit = forever ? -1 : std::max<std::int64_t>(0, end - now);
  if (const auto deadline = decoder_.deadline()) {
    const std::int64_t untilDeadline = std::max<std::int64_t>(0, *deadline - now);
    limit = limit < 0 ? untilDeadline : std::min(limit, untilDeadline);
  }
  return static_cast<int>(std::min<std::int64_t>(limit, 1 << 30));
}

// Waits up to `timeoutMs` for bytes or a wake-up and feeds what came to the
// decoder. True when a signal woke the wait.
bool TerminalKeyboard::readReady(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  const int ready = poll(fds, wakeFd_ >= 0 ? 2 : 1, timeoutMs);
  if (ready < 0) return errno == EINTR;
  bool woken = false;
  if (wakeFd_ >= 0 && (fds[1].revents & POLLIN) != 0) {
    PosixTerminal::drainWake();
    woken = true;
  }
  if ((fds[0].revents & POLLIN) != 0) {
    char bytes[256];
    const ssize_t count = ::read(fd_, bytes, sizeof bytes);
    if (count > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), clock_());
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      hangUp();
    }
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    hangUp();
  }
  return woken;
}

// No key will come any more: the run ends as on SIGHUP, rather than polling
// a dead terminal for ever. Under nohup the keyboard is an input that has
// ended instead, and the run goes on to its end.
void TerminalKeyboard::hangUp() {
  hungUp_ = true;
  if (requests_ != nullptr && !PosixTerminal::hangUpIgnored()) {
    requests_->terminate.store(SIGHUP);
  }
}

// Moves the decoded keys to the queue; control keys set their request
// instead. True when one did.
bool TerminalKeyboard::takeDecoded() {
  bool control = false;
  while (decoder_.hasKey()) {
    DecodedKey key = decoder_.takeKey();
    ControlRequests::Request* request = nullptr;
    switch (key.control) {
      case DecodedKey::Control::kNone:
        keys_.push_back(std::move(key.text));
        continue;
      case DecodedKey::Control::kStop:
        if (requests_ != nullptr) request = &requests_->stop;
        break;
      case DecodedKey::Control::kPause:
        if (requests_ != nullptr) request = &requests_->pause;
        break;
      case DecodedKey::Control::kPrinterEcho:
        if (requests_ != nullptr) request = &requests_->printerEcho;
        break;
      case DecodedKey::Control::kSuspend:
        PosixTerminal::suspend();
        continue;
    }
    if (request != nullptr) request->store(1);
    control = true;
  }
  return control;
}

void TerminalKeyboard::pump() {
  readReady(0);
  decoder_.advance(clock_());
  takeDecoded();
  takeResume();
}

void TerminalKeyboard::takeResume() {
  if (PosixTerminal::takeResumed() && resumeAction_) resumeAction_();
}

void TerminalKeyboard::flushKeys() {
  tcflush(fd_, TCIFLUSH);
  decoder_.clear();
  keys_.clear();
}

// ---- printer ----------------------------------------------------------------

namespace {

// The spooler command's full path from PATH, or empty.
std::string findCommand(const std::string& command) {
  if (command.find('/') != std::string::npos) {
    return access(command.c_str(), X_OK) == 0 ? command : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    std::string full = (dir.empty() ? std::string(".") : dir) + "/" + command;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return {};
}

}  // namespace

SpoolerPrinter::~SpoolerPrinter() { finish(); }

void SpoolerPrinter::print(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  bool sent = (socket_ >= 0 || start()) && childAlive();
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (sent && left > 0) {
    const ssize_t count = send(socket_, next, left, MSG_NOSIGNAL);
    if (count > 0) {
      next += count;
      left -= static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      sent = false;
    }
  }
  if (!sent) {
    failed_ = true;
    finish();
    raise(errc::kDeviceIoError);  // the printer cannot be reached
  }
}

// Starts the spooler with one end of a socket pair as its standard input
// (a send on it never raises SIGPIPE) and its output and errors discarded,
// so that nothing it says disturbs the screen. No shell is involved.
bool SpoolerPrinter::start() {
  const std::string path = findCommand(command_);
  if (path.empty()) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  child_ = fork();
  if (child_ == 0) {
    dup2(ends[1], STDIN_FILENO);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    shutdown(STDIN_FILENO, SHUT_WR);
    char* argv[] = {const_cast<char*>(command_.c_str()), nullptr};
    execv(path.c_str(), argv);
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  close(ends[1]);
  if (child_ < 0) {
    close(ends[0]);
    return false;
  }
  socket_ = ends[0];
  return true;
}

bool SpoolerPrinter::childAlive() {
  if (child_ < 0) return false;
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) == 0) return true;
  child_ = -1;
  return false;
}

// Ends the spooler's input, so it prints what it has, and collects it.
void SpoolerPrinter::finish() {
  if (socket_ >= 0) {
    close(socket_);
    socket_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

}  // namespace t2a
