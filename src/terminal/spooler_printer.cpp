#include "terminal/spooler_printer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/failure.h"

namespace t2a {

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
