/*
 * Carries the process's standard input and output over descriptors 0 and 1. The constructor
 * settles once what each stream is, and the reads and writes afterwards rely on those answers.
 * Output to a regular file or block device goes straight through writeAll(), while other output
 * goes in pieces, each preceded by a wait that a stop or terminate request can end. The first
 * lasting failure or such a request sets outputBroken_, and from then on output is discarded
 * silently.
 */
#include "terminal/posix_standard_streams.h"

#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "terminal/glyph_map.h"
#include "terminal/posix_terminal.h"

namespace t2a {

namespace {

bool termIsDumb() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::string_view(term) == "dumb";
}

}  // namespace

// dumbTerminal_ is declared first in the class and so is set before the two output flags that read
// it.
PosixStandardStreams::PosixStandardStreams(bool streamsOnly)
    : dumbTerminal_(termIsDumb()),
      inputIsTerminal_(!streamsOnly && isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(!streamsOnly && !dumbTerminal_ && isatty(STDOUT_FILENO) == 1),
      outputIsDumbTerminal_(!streamsOnly && dumbTerminal_ && isatty(STDOUT_FILENO) == 1) {
  struct stat info;
  outputMayWait_ =
      fstat(STDOUT_FILENO, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
  if (!outputIsTerminal_) return;
  winsize size{};
  // A terminal that reports 0 columns or fewer than 2 rows keeps the default 80 by 25.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 1) {
    width_ = size.ws_col;
    rows_ = size.ws_row;
  }
}

// 0 when the time ran out or a signal came first (the caller waits again);
// -1 at the end of the input or when it cannot be read at all.
long PosixStandardStreams::readInput(char* buffer, std::size_t size, int timeoutMs) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&input, 1, timeoutMs < 0 ? -1 : timeoutMs);
  if (ready == 0) return 0;
  if (ready < 0) return errno == EINTR ? 0 : -1;
  // POLLHUP is not tested here: read() still hands over bytes left in a closed pipe, and its 0
  // then marks the end.
  if ((input.revents & POLLNVAL) != 0) return -1;
  const ssize_t count = read(STDIN_FILENO, buffer, size);
  if (count > 0) return static_cast<long>(count);
  if (count == 0) return -1;
  return (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

bool writeAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written > 0) {
      next += written;
      left -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 1000);
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// Waits until `fd` can take bytes; false when a stop or terminate request
// came first.
bool waitWritable(int fd) {
  const int wakeFd = PosixTerminal::wakeFd();
  for (;;) {
    // Tested before each poll(), since the wake-up byte of a pending request may already have been
    // drained.
    if (PosixTerminal::endRequested()) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return true;  // the write tells what is wrong
    if (ready > 0 && fds[0].revents != 0) return true;
    // A stale byte would make poll() return at once on every turn. Before the handlers are in,
    // wakeFd is -1, which poll() ignores.
    if (ready > 0 && fds[1].revents != 0 && !PosixTerminal::endRequested()) {
      PosixTerminal::drainWake();  // a request already taken
    }
  }
}

}  // namespace

std::string PosixStandardStreams::shownOnDumbTerminal(std::string_view text) const {
  std::string shown;
  shown.reserve(text.size() + 8);
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    // Bytes from 80h up pass unchanged, so UTF-8 sequences stay whole.
    if (code < 0x20 || code == 0x7F) {
      appendGlyph(shown, code);
    } else {
      shown += byte;
    }
  }
  return shown;
}

void PosixStandardStreams::writeOutput(std::string_view bytes) {
  // EPIPE and every other failure: nobody reads any more.
  if (outputBroken_) return;
  if (!outputMayWait_) {
    if (!writeAll(STDOUT_FILENO, bytes)) outputBroken_ = true;
    return;
  }
  while (!bytes.empty()) {
    if (!waitWritable(STDOUT_FILENO)) {
      outputBroken_ = true;
      return;
    }
    // A pipe reported writable takes PIPE_BUF bytes without blocking; a larger write could block
    // beyond the reach of a stop request. With a PIPE_BUF of 4096, 10000 bytes go as 4096, 4096
    // and 1808 if each write is complete.
    const std::size_t piece = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), piece);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      outputBroken_ = true;
      return;
    }
  }
}

void PosixStandardStreams::idle(int timeoutMs) { poll(nullptr, 0, timeoutMs); }

}  // namespace t2a
