// A HostFiles that keeps its files in memory, in one folder, for the fuzz
// targets: no disk, no leftovers, and reads of at most `readChunk` bytes so
// that short reads are exercised.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "files/host_files.h"

namespace t2a::test {

class MemoryHostFiles : public HostFiles {
 public:
  // The folder every relative name resolves in.
  static constexpr const char* kFolder = "/work";

  // Puts a file into the folder.
  void put(const std::string& name, std::string bytes) { files_[at(name)] = std::move(bytes); }
  // The file's bytes; `exists` tells whether it is there.
  std::string get(const std::string& name, bool* exists = nullptr) const;
  static std::string at(const std::string& name) { return std::string(kFolder) + "/" + name; }

  std::size_t readChunk = 512;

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
  int lockDirectory(const std::string& path) override;
  int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) override;

 private:
  struct Open {
    std::string path;
    std::size_t position = 0;
  };
  int open(const std::string& path, bool create, Handle& handle, bool& created);

  std::map<std::string, std::string> files_;
  std::map<Handle, Open> open_;
  Handle next_ = 3;
};

}  // namespace t2a::test
