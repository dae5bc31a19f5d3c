#include "terminal/terminal_key_source.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/posix_terminal.h"

namespace t2a {

TerminalKeySource::TerminalKeySource(int fd, int wakeFd, Clock clock)
    : fd_(fd), wakeFd_(wakeFd), clock_(std::move(clock)) {}

Text TerminalKeySource::nextKey(int timeoutMs) {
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
int TerminalKeySource::waitLimit(std::int64_t end, bool forever) const {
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
bool TerminalKeySource::readReady(int timeoutMs) {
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
void TerminalKeySource::hangUp() {
  hungUp_ = true;
  if (requests_ != nullptr && !PosixTerminal::hangUpIgnored()) {
    requests_->terminate.store(SIGHUP);
  }
}

// Moves the decoded keys to the queue; control keys set their request
// instead. True when one did.
bool TerminalKeySource::takeDecoded() {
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

void TerminalKeySource::pump() {
  readReady(0);
  decoder_.advance(clock_());
  takeDecoded();
  takeResume();
}

void TerminalKeySource::takeResume() {
  if (PosixTerminal::takeResumed() && resumeAction_) resumeAction_();
}

void TerminalKeySource::flushKeys() {
  tcflush(fd_, TCIFLUSH);
  decoder_.clear();
  keys_.clear();
}

}  // namespace t2a
