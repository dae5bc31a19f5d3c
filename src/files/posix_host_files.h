// HostFiles on the POSIX system calls: the one place in the file layer that
// talks to the operating system.
#pragma once

#include "files/host_files.h"

namespace t2a {

class PosixHostFiles : public HostFiles {
 public:
  // Opens the current directory, the run's folder, which every relative
  // path is resolved in from then on.
  PosixHostFiles();
  ~PosixHostFiles() override;
  PosixHostFiles(const PosixHostFiles&) = delete;
  PosixHostFiles& operator=(const PosixHostFiles&) = delete;

  // The descriptors whose readability interrupts a wait (-1: none): the pipe
  // the signal handlers write to, and the keyboard when it is a terminal.
  void watch(int wakeFd, int keyboardFd) {
    wakeFd_ = wakeFd;
    keyboardFd_ = keyboardFd;
  }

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
  int lockFile(const std::string& path, Handle& handle) override;
  int mayWriteIn(const std::string& path) override;
  int lookAt(const std::string& path, Look& look) override;
  int exchange(const std::string& path, const std::string& otherPath) override;
  int linkTo(const std::string& oldPath, const std::string& newPath) override;
  int setMode(Handle handle, unsigned mode) override;
  int modifiedAt(Handle handle, std::int64_t& nanoseconds) override;
  int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) override;

 protected:
  // A descriptor of the process read as a file of this host: the waits of
  // a pipe, a terminal or a socket apply to it.
  void adopt(Handle handle);
  // The run's folder, for the *at calls.
  int folder() const { return folderFd_; }

 private:
  // Waits until `handle` is ready for `events`: 0, or EINTR when a watched
  // descriptor became readable first.
  int waitReady(Handle handle, short events);
  bool mayBlock(Handle handle) const;
  void setMayBlock(Handle handle, bool value);

  int folderFd_;
  int wakeFd_ = -1;
  int keyboardFd_ = -1;
  std::vector<bool> mayBlock_;  // by descriptor: reads may wait for ever
};

}  // namespace t2a
