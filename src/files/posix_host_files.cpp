#include "files/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_name.h"

namespace t2a {

static_assert(kMaxFullPathLength == PATH_MAX - 1, "the name rules use the host's path limit");
// On a 32-bit host the narrow forms fail with EOVERFLOW on a folder entry
// whose inode number needs more than 32 bits and on a file of 2 GiB or more;
// the build asks for the wide ones.
static_assert(sizeof(ino_t) == 8 && sizeof(off_t) == 8, "64-bit inode numbers and offsets");

namespace {

// Runs a call that returns -1 and sets errno on failure, again while it is
// interrupted.
template <typename Call>
auto retry(Call call) {
  auto result = call();
  while (result == -1 && errno == EINTR) result = call();
  return result;
}

HostFiles::EntryKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return HostFiles::EntryKind::kOrdinaryFile;
  if (S_ISDIR(mode)) return HostFiles::EntryKind::kDirectory;
  return HostFiles::EntryKind::kOther;
}

// The kind of an entry, following a symbolic link to what it names.
HostFiles::EntryKind entryKind(int dirFd, const dirent& entry) {
  if (entry.d_type == DT_REG) return HostFiles::EntryKind::kOrdinaryFile;
  if (entry.d_type == DT_DIR) return HostFiles::EntryKind::kDirectory;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return HostFiles::EntryKind::kOther;
  struct stat info;
  if (::fstatat(dirFd, entry.d_name, &info, 0) != 0) return HostFiles::EntryKind::kOther;
  return kindOf(info.st_mode);
}

// Special files whose reads and writes may wait for ever.
bool waitsForOthers(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 &&
         (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode));
}

// Reads the bytes a signal wrote to the wake-up pipe, which poll() found
// readable: one read, which does not wait.
void takeWakeUp(int fd) {
  char bytes[64];
  [[maybe_unused]] const ssize_t ignored = ::read(fd, bytes, sizeof bytes);
}

void clearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

// Without a folder to open (it was removed), relative paths go through the
// current directory, where they fail as the folder's own would.
PosixHostFiles::PosixHostFiles() : folderFd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  if (folderFd_ < 0) folderFd_ = AT_FDCWD;
}

PosixHostFiles::~PosixHostFiles() {
  if (folderFd_ >= 0) ::close(folderFd_);
}

void PosixHostFiles::adopt(Handle handle) { setMayBlock(handle, waitsForOthers(handle)); }

bool PosixHostFiles::mayBlock(Handle handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < mayBlock_.size() && mayBlock_[handle];
}

void PosixHostFiles::setMayBlock(Handle handle, bool value) {
  if (handle < 0) return;
  if (static_cast<std::size_t>(handle) >= mayBlock_.size()) {
    if (!value) return;
    mayBlock_.resize(static_cast<std::size_t>(handle) + 1, false);
  }
  mayBlock_[handle] = value;
}

int PosixHostFiles::waitReady(Handle handle, short events) {
  pollfd fds[3] = {{handle, events, 0}, {wakeFd_, POLLIN, 0}, {keyboardFd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 3, -1) < 0) return errno;  // EINTR: a signal came
    // Ready, hung up or in error: the call itself tells which.
    if (fds[0].revents != 0) return 0;
    if (fds[1].revents != 0 || fds[2].revents != 0) {
      if (fds[1].revents != 0) takeWakeUp(wakeFd_);
      return EINTR;
    }
  }
}

// Opened without waiting; a FIFO is then waited on, for a writer's bytes or
// its end, together with the watched descriptors, so that the open still
// waits for a writer but a request can end the wait.
int PosixHostFiles::openForReading(const std::string& path, Handle& handle) {
  const int fd =
      retry([&] { return ::openat(folderFd_, path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (fd < 0) return errno;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    if (const int error = waitReady(fd, POLLIN); error != 0) {
      ::close(fd);
      return error;
    }
  }
  clearNonBlocking(fd);
  setMayBlock(fd, waitsForOthers(fd));
  handle = fd;
  return 0;
}

int PosixHostFiles::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (mayBlock(handle)) {
    if (const int error = waitReady(handle, POLLIN); error != 0) return error;
  }
  ssize_t count = retry([&] { return ::read(handle, data, size); });
  if (count < 0) return errno;
  got = static_cast<std::size_t>(count);
  return 0;
}

// Every file written is an ordinary file the run created: what a write
// leaves is written again, until the host takes no more.
int PosixHostFiles::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  while (stored < size) {
    const ssize_t count = retry([&] { return ::write(handle, data + stored, size - stored); });
    if (count < 0) return errno;
    if (count == 0) return 0;
    stored += static_cast<std::size_t>(count);
  }
  return 0;
}

int PosixHostFiles::truncate(Handle handle, std::uint64_t length) {
  return retry([&] { return ::ftruncate(handle, static_cast<off_t>(length)); }) == 0 ? 0 : errno;
}

int PosixHostFiles::close(Handle handle) {
  setMayBlock(handle, false);
  // Not retried: the descriptor is released even when close is interrupted.
  if (::close(handle) == 0 || errno == EINTR) return 0;
  return errno;
}

int PosixHostFiles::isDirectory(Handle handle, bool& directory) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return errno;
  directory = S_ISDIR(info.st_mode);
  return 0;
}

int PosixHostFiles::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  entries.clear();
  const int fd =
      retry([&] { return ::openat(folderFd_, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, entryKind(::dirfd(dir), *entry)});
  }
  ::closedir(dir);
  return error;
}

int PosixHostFiles::unlink(const std::string& path) {
  return retry([&] { return ::unlinkat(folderFd_, path.c_str(), 0); }) == 0 ? 0 : errno;
}

// Relative paths are resolved in the run's folder: no absolute path is
// made, whatever the folder's name or its length.
int PosixHostFiles::currentDirectory(std::string& path) {
  path.clear();
  return 0;
}

int PosixHostFiles::createNew(const std::string& path, Handle& handle) {
  const int fd = retry([&] {
    return ::openat(folderFd_, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
  });
  if (fd < 0) return errno;
  handle = fd;
  return 0;
}

int PosixHostFiles::sync(Handle handle) {
  return retry([&] { return ::fsync(handle); }) == 0 ? 0 : errno;
}

int PosixHostFiles::replace(const std::string& oldPath, const std::string& newPath) {
  return retry([&] {
           return ::renameat(folderFd_, oldPath.c_str(), folderFd_, newPath.c_str());
         }) == 0
             ? 0
             : errno;
}

int PosixHostFiles::syncDirectory(const std::string& path) {
  const int fd =
      retry([&] { return ::openat(folderFd_, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return 0;  // a folder that cannot be read is synced no further
  int error = retry([&] { return ::fsync(fd); }) == 0 ? 0 : errno;
  // Some file systems cannot sync a directory; their entries are as durable
  // as they get.
  if (error == EINVAL || error == EROFS) error = 0;
  ::close(fd);
  return error;
}

// An open file description's lock: taken by no other descriptor of this
// process or of any other, and released with the last close of the handle.
int PosixHostFiles::lockFile(const std::string& path, Handle& handle) {
  const int fd = retry([&] {
    return ::openat(folderFd_, path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0660);
  });
  if (fd < 0) return errno;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return kNotAnOrdinaryFile;
  }
  handle = fd;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (retry([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); }) == 0) return 0;
  const int error = errno;
  if (error == EAGAIN || error == EACCES) {
    ::close(fd);
    return EWOULDBLOCK;
  }
  if (error == EINVAL || error == EOPNOTSUPP) return ENOLCK;
  return error;
}

int PosixHostFiles::mayWriteIn(const std::string& path) {
  return ::faccessat(folderFd_, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int PosixHostFiles::lookAt(const std::string& path, Look& look) {
  look = Look{};
  struct stat info;
  if (retry([&] { return ::fstatat(folderFd_, path.c_str(), &info, AT_SYMLINK_NOFOLLOW); }) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  look.exists = true;
  look.kind = kindOf(info.st_mode);
  look.link = S_ISLNK(info.st_mode);
  look.ours = info.st_uid == ::geteuid();
  look.size = static_cast<std::uint64_t>(info.st_size);
  look.mode = static_cast<unsigned>(info.st_mode & 07777);
  return 0;
}

int PosixHostFiles::exchange(const std::string& path, const std::string& otherPath) {
  return retry([&] {
           return ::renameat2(folderFd_, path.c_str(), folderFd_, otherPath.c_str(),
                              RENAME_EXCHANGE);
         }) == 0
             ? 0
             : errno;
}

int PosixHostFiles::linkTo(const std::string& oldPath, const std::string& newPath) {
  return retry([&] {
           return ::linkat(folderFd_, oldPath.c_str(), folderFd_, newPath.c_str(), 0);
         }) == 0
             ? 0
             : errno;
}

int PosixHostFiles::setMode(Handle handle, unsigned mode) {
  return retry([&] { return ::fchmod(handle, static_cast<mode_t>(mode)); }) == 0 ? 0 : errno;
}

int PosixHostFiles::modifiedAt(Handle handle, std::int64_t& nanoseconds) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return errno;
  nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return 0;
}

int PosixHostFiles::sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) {
  struct stat info;
  if (::fstat(handle, &info) != 0) return errno;
  ordinary = S_ISREG(info.st_mode);
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

}  // namespace t2a
