// Test doubles for the file layer: a temporary directory per test, and one
// HostFiles for every test, with its files on disk or in memory, that counts
// the calls, keeps a journal of them, and injects what the machine cannot
// make on demand: a full disk, an I/O error, a refusal when the tests run as
// root, short reads.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/failure_code.h"
#include "files/host_files.h"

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
  kRead,
  kWrite,
  kTruncate,
  kClose,
  kList,
  kUnlink,
  kCwd,
  kCreate,
  kSync,
  kReplace,
  kSyncDirectory,
  kLock,
  kSize,
  kLook,
  kExchange,
  kLink
};

class MemoryFolder;

class FakeHostFiles : public HostFiles {
 public:
  // The one folder of the files in memory, where every relative name
  // resolves.
  static constexpr const char* kFolder = "/work";

  // Files in memory, in kFolder: no disk and no leftovers, for the fuzz
  // targets; reads give at most 512 bytes.
  FakeHostFiles();
  // Files on disk, every call passed to the real host; currentDir is what
  // currentDirectory reports.
  explicit FakeHostFiles(std::string currentDir);
  ~FakeHostFiles() override;

  // In memory: puts a file into the folder; the file's bytes, and whether
  // it is there.
  void put(const std::string& name, std::string bytes);
  std::string get(const std::string& name, bool* exists = nullptr) const;
  static std::string at(const std::string& name) { return std::string(kFolder) + "/" + name; }

  // The call fails with `error`, after `skip` more calls of its kind have
  // gone through; every call from then on when `always`, else only once.
  void inject(HostCall call, int error, int skip = 0, bool always = false);
  // The medium takes this many more bytes in all; a write beyond them
  // stores what still fits and then reports no error (a short write).
  void setCapacity(std::size_t bytes) { capacity_ = bytes; }
  // A read gives at most this many bytes (at least one), as a pipe may.
  std::size_t readChunk;

  int calls(HostCall call) const;
  std::size_t lastWriteSize() const { return lastWriteSize_; }
  // The calls in the order made, with their first path where they have one
  // ("sync", "replace /d/A.part /d/A"), for the order of a file's replacement.
  const std::vector<std::string>& journal() const { return journal_; }

  int openForReading(const std::string& path, Handle& handle) override;
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override;
  int write(Handle handle, const char* data, std::size_t size, std::size_t& stored) override;
  int truncate(Handle handle, std::uint64_t length) override;
  int close(Handle handle) override;
  int isDirectory(Handle handle, bool& directory) override;
  int listDirectory(const std::string& path, std::vector<Entry>& entries) override;
  int unlink(const std::string& path) override;
  int currentDirectory(std::string& path) override;
  int createNew(const std::string& path, Handle& handle) override;
  int sync(Handle handle) override;
  int replace(const std::string& oldPath, const std::string& newPath) override;
  int syncDirectory(const std::string& path) override;
  // On disk it takes no real lock (tests in one process would hold each
  // other's), but opens the lock file, made when missing, never through a
  // link.
  int lockFile(const std::string& path, Handle& handle) override;
  int mayWriteIn(const std::string& path) override;
  int lookAt(const std::string& path, Look& look) override;
  int exchange(const std::string& path, const std::string& otherPath) override;
  int linkTo(const std::string& oldPath, const std::string& newPath) override;
  int setMode(Handle handle, unsigned mode) override;
  int modifiedAt(Handle handle, std::int64_t& nanoseconds) override;
  int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) override;

 private:
  struct Fault {
    int error;
    int skip;
    bool always;
  };
  // Counts the call; the injected error, or 0.
  int enter(HostCall call);

  std::unique_ptr<HostFiles> medium_;
  MemoryFolder* memory_ = nullptr;  // the medium, when in memory
  std::string currentDir_;
  std::map<HostCall, int> calls_;
  std::map<HostCall, Fault> faults_;
  std::optional<std::size_t> capacity_;
  std::size_t lastWriteSize_ = 0;
  std::vector<std::string> journal_;
};

}  // namespace t2a::test
