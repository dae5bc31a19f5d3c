// The few host file operations TextFile needs, behind one interface so that
// tests can count block writes and inject a full disk, an I/O error or a
// refusal. Every operation returns 0 on success or the host's errno value on
// failure. A path is absolute, or relative to the run's folder: the one the
// host stood in when it was made, held open, so that a folder renamed during
// a run keeps its files and its path may be of any length. A call interrupted by a signal is
// retried by the implementation, except where it waits on something that may
// never come (a FIFO without a writer, a terminal, a socket): there
// a signal or a key on the watched keyboard makes it give up with EINTR, so
// that the caller can take the control requests and call again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace t2a {

class HostFiles {
 public:
  using Handle = int;

  enum class EntryKind { kOrdinaryFile, kDirectory, kOther };
  struct Entry {
    std::string name;
    EntryKind kind;
  };

  virtual ~HostFiles() = default;

  // Opens an existing file for reading.
  virtual int openForReading(const std::string& path, Handle& handle) = 0;
  // Reads up to size bytes; got = 0 at the end of the file.
  virtual int read(Handle handle, char* data, std::size_t size, std::size_t& got) = 0;
  // Writes size bytes. stored tells how many reached the file, also on
  // failure; stored < size with a result of 0 means the medium took no more.
  virtual int write(Handle handle, const char* data, std::size_t size, std::size_t& stored) = 0;
  // Cuts the file to `length` bytes.
  virtual int truncate(Handle handle, std::uint64_t length) = 0;
  // Closes the handle. The handle is released even when this fails.
  virtual int close(Handle handle) = 0;
  virtual int isDirectory(Handle handle, bool& directory) = 0;
  // The entries of a directory, "." and ".." left out, in no set order.
  virtual int listDirectory(const std::string& path, std::vector<Entry>& entries) = 0;
  virtual int unlink(const std::string& path) = 0;
  // The current directory as an absolute path, or empty when relative
  // paths are given to the host as they are (the run's folder).
  virtual int currentDirectory(std::string& path) = 0;

  // Creates a new ordinary file for writing: fails with EEXIST when the
  // name is taken, by anything, a symbolic link included.
  virtual int createNew(const std::string& path, Handle& handle) = 0;
  // Makes what was written to the file durable.
  virtual int sync(Handle handle) = 0;
  // Renames a file over whatever entry stands at newPath, which is replaced,
  // not followed.
  virtual int replace(const std::string& oldPath, const std::string& newPath) = 0;
  // Makes the entries of a directory durable; a directory that cannot be
  // opened or a file system that cannot sync one is no failure.
  virtual int syncDirectory(const std::string& path) = 0;
  // Opens the lock file of a folder, creating it (mode 0660 less the umask)
  // and never through a link, and takes its write lock without waiting:
  // EWOULDBLOCK when another process holds it, kNotAnOrdinaryFile when the
  // name stands for anything but a file, ENOLCK when the file system has no
  // locks (the handle is then open all the same). The lock is held until
  // the handle is closed; it is not inherited by the programs the run
  // starts.
  static constexpr int kNotAnOrdinaryFile = -2;
  virtual int lockFile(const std::string& path, Handle& handle) = 0;
  // 0 when this process may create and remove entries in the directory.
  virtual int mayWriteIn(const std::string& path) = 0;
  // What stands at a path itself, a symbolic link not followed.
  struct Look {
    bool exists = false;
    EntryKind kind = EntryKind::kOther;  // a link, a FIFO, a device or a socket are kOther
    bool link = false;
    bool ours = true;  // owned by the user the process runs as
    std::uint64_t size = 0;
    unsigned mode = 0;  // the permission bits
  };
  // 0 with `look.exists` false when nothing stands there.
  virtual int lookAt(const std::string& path, Look& look) = 0;
  // Swaps two entries at once: EINVAL, ENOSYS or ENOTSUP where the file
  // system cannot.
  virtual int exchange(const std::string& path, const std::string& otherPath) = 0;
  // A second name for a file (never for what a link names): EEXIST when
  // the new name is taken.
  virtual int linkTo(const std::string& oldPath, const std::string& newPath) = 0;
  // Sets the permission bits of an open file.
  virtual int setMode(Handle handle, unsigned mode) = 0;
  // The modification time of an open file, in nanoseconds.
  virtual int modifiedAt(Handle handle, std::int64_t& nanoseconds) = 0;
  // The size of an open file, and whether it is an ordinary file.
  virtual int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) = 0;
};

}  // namespace t2a
