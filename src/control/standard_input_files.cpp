#include "control/standard_input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/file_name.h"

namespace t2a {

StandardInputFiles::StandardInputFiles()
    : input_(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)) {
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    ::close(null);
  }
  std::string directory;
  if (currentDirectory(directory) != 0) return;
  try {
    inputPath_ = normaliseName("-", directory).hostPath();
  } catch (...) {
    // A folder too deep for the name: "-" then fails to open as any name.
  }
}

StandardInputFiles::~StandardInputFiles() {
  if (input_ >= 0) ::close(input_);
}

// A file keeps its offset (a copy of the descriptor); a pipe, a terminal or
// a device is opened again through /dev/fd, so that the host's waits apply.
// A socket cannot be opened so and is read through a copy.
int StandardInputFiles::openForReading(const std::string& path, Handle& handle) {
  if (inputPath_.empty() || path != inputPath_) return PosixHostFiles::openForReading(path, handle);
  if (input_ < 0) return EBADF;
  struct stat info;
  if (fstat(input_, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) {
    const int error = PosixHostFiles::openForReading("/dev/fd/" + std::to_string(input_), handle);
    if (error != ENXIO) return error;
  }
  const int copy = fcntl(input_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy < 0) return errno;
  handle = copy;
  return 0;
}

}  // namespace t2a
