// HostFiles on the POSIX system calls: the one place in the file layer that
// talks to the operating system.
#pragma once

#include "files/host_files.h"

namespace t2a {

class PosixHostFiles : public HostFiles {
 public:
  int openForReading(const std::string& path, Handle& handle) override;
  int openForWriting(const std::string& path, Handle& handle) override;
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override;
  int write(Handle handle, const char* data, std::size_t size, std::size_t& stored) override;
  int truncate(Handle handle) override;
  int close(Handle handle) override;
  int isDirectory(Handle handle, bool& directory) override;
  int status(const std::string& path, EntryKind& kind, std::uint64_t& size) override;
  int listDirectory(const std::string& path, std::vector<Entry>& entries) override;
  int unlink(const std::string& path) override;
  int renameNoReplace(const std::string& oldPath, const std::string& newPath) override;
  int currentDirectory(std::string& path) override;
};

}  // namespace t2a
