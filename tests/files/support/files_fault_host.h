// Test doubles for the file layer: a temporary directory per test, and a
// HostFiles that passes every call to the real host while it counts them and
// injects the failures the machine cannot make on demand (a full disk, an
// I/O error, a refusal when the tests run as root).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/failure_code.h"
#include "files/posix_host_files.h"

namespace t2a::test {

// A fresh directory made with mkdtemp, removed with its contents at the end.
class FilesTempDir {
 public:
  FilesTempDir();
  ~FilesTempDir();
  FilesTempDir(const FilesTempDir&) = delete;
  FilesTempDir& operator=(const FilesTempDir&) = delete;

  const std::string& path() const { return path_; }
  // The host path of a name inside the directory.
  std::string at(const std::string& name) const { return path_ + "/" + name; }

  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;
  void makeDirectory(const std::string& name) const;

 private:
  std::string path_;
};

enum class HostCall {
  kOpenRead,
  kOpenWrite,
  kRead,
  kWrite,
  kTruncate,
  kClose,
  kList,
  kStatus,
  kUnlink,
  kRename,
  kCwd,
  kCreate,
  kSync,
  kReplace,
  kSyncDirectory,
  kLock,
  kSize
};

class FilesFaultHost : public HostFiles {
 public:
  // currentDir is what currentDirectory reports.
  explicit FilesFaultHost(std::string currentDir) : currentDir_(std::move(currentDir)) {}

  // The call fails with `error`, after `skip` more calls of its kind have
  // gone through; every call from then on when `always`, else only once.
  void inject(HostCall call, int error, int skip = 0, bool always = false);
  // The medium takes this many more bytes in all; a write beyond them
  // stores what still fits and then reports no error (a short write).
  void setCapacity(std::size_t bytes) { capacity_ = bytes; }

  int calls(HostCall call) const;
  std::size_t lastWriteSize() const { return lastWriteSize_; }

  int openForReading(const std::string& path, Handle& handle) override;
  int openForWriting(const std::string& path, Handle& handle, bool& created) override;
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override;
  int write(Handle handle, const char* data, std::size_t size, std::size_t& stored) override;
  int truncate(Handle handle, std::uint64_t length) override;
  int close(Handle handle) override;
  int isDirectory(Handle handle, bool& directory) override;
  int status(const std::string& path, EntryKind& kind, std::uint64_t& size) override;
  int listDirectory(const std::string& path, std::vector<Entry>& entries) override;
  int unlink(const std::string& path) override;
  int renameNoReplace(const std::string& oldPath, const std::string& newPath) override;
  int currentDirectory(std::string& path) override;
  int createNew(const std::string& path, Handle& handle) override;
  int sync(Handle handle) override;
  int replace(const std::string& oldPath, const std::string& newPath) override;
  int syncDirectory(const std::string& path) override;
  // Takes no real lock: tests in one process would hold each other's.
  int lockDirectory(const std::string& path) override;
  int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) override;
  // The calls in the order made, with their first path where they have one
  // ("sync", "replace /d/A.part /d/A"), for the order of a file's replacement.
  const std::vector<std::string>& journal() const { return journal_; }

 private:
  struct Fault {
    int error;
    int skip;
    bool always;
  };
  // Counts the call; the injected error, or 0.
  int enter(HostCall call);

  PosixHostFiles real_;
  std::string currentDir_;
  std::map<HostCall, int> calls_;
  std::map<HostCall, Fault> faults_;
  std::optional<std::size_t> capacity_;
  std::size_t lastWriteSize_ = 0;
  std::vector<std::string> journal_;
};

// While one lives, every allocation through operator new throws
// std::bad_alloc.
class FilesAllocationFailure {
 public:
  FilesAllocationFailure();
  ~FilesAllocationFailure();
};

}  // namespace t2a::test
