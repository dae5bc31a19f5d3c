#include "files/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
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

int openWith(const std::string& path, int flags, HostFiles::Handle& handle) {
  int fd = retry([&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
  if (fd < 0) return errno;
  handle = fd;
  return 0;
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

bool noReplaceUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// For file systems without an atomic rename that refuses to replace: a new
// link fails when the name exists, then the old name goes.
int linkThenUnlink(const std::string& oldPath, const std::string& newPath) {
  if (retry([&] { return ::link(oldPath.c_str(), newPath.c_str()); }) != 0) return errno;
  if (retry([&] { return ::unlink(oldPath.c_str()); }) != 0) {
    int error = errno;
    ::unlink(newPath.c_str());
    return error;
  }
  return 0;
}

}  // namespace

int PosixHostFiles::openForReading(const std::string& path, Handle& handle) {
  return openWith(path, O_RDONLY, handle);
}

int PosixHostFiles::openForWriting(const std::string& path, Handle& handle) {
  return openWith(path, O_WRONLY | O_CREAT, handle);
}

int PosixHostFiles::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  ssize_t count = retry([&] { return ::read(handle, data, size); });
  if (count < 0) return errno;
  got = static_cast<std::size_t>(count);
  return 0;
}

int PosixHostFiles::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  while (stored < size) {
    ssize_t count = retry([&] { return ::write(handle, data + stored, size - stored); });
    if (count < 0) return errno;
    if (count == 0) return 0;
    stored += static_cast<std::size_t>(count);
  }
  return 0;
}

int PosixHostFiles::truncate(Handle handle) {
  return retry([&] { return ::ftruncate(handle, 0); }) == 0 ? 0 : errno;
}

int PosixHostFiles::close(Handle handle) {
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

int PosixHostFiles::status(const std::string& path, EntryKind& kind, std::uint64_t& size) {
  struct stat info;
  if (retry([&] { return ::stat(path.c_str(), &info); }) != 0) return errno;
  kind = kindOf(info.st_mode);
  size = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int PosixHostFiles::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno;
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
  return retry([&] { return ::unlink(path.c_str()); }) == 0 ? 0 : errno;
}

int PosixHostFiles::renameNoReplace(const std::string& oldPath, const std::string& newPath) {
  if (retry([&] {
        return ::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE);
      }) == 0) {
    return 0;
  }
  int error = errno;
  return noReplaceUnsupported(error) ? linkThenUnlink(oldPath, newPath) : error;
}

int PosixHostFiles::currentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return errno;
  path = buffer;
  return 0;
}

}  // namespace t2a
