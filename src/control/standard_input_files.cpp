#include "control/standard_input_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/file_name.h"

namespace t2a {

StandardInputFiles::StandardInputFiles()
    : input_(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)),
      inputPath_(normaliseName("-", "").hostPath()) {
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    ::close(null);
  }
}

StandardInputFiles::~StandardInputFiles() {
  if (input_ >= 0) ::close(input_);
}

// The standard input as it is: a copy of its descriptor, never opened again
// by a name (which would check the owner of a pipe, or find another file).
// A file is read from where the input stands; a pipe, a terminal or a
// socket is waited on with the requests watched.
int StandardInputFiles::openForReading(const std::string& path, Handle& handle) {
  if (path != inputPath_) return PosixHostFiles::openForReading(path, handle);
  if (input_ < 0) return EBADF;
  const int copy = fcntl(input_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy < 0) return errno;
  adopt(copy);
  handle = copy;
  return 0;
}

}  // namespace t2a
