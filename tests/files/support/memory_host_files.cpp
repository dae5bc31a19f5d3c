/*
 * Imitates a small file system with two maps: one from full path to bytes, one from handle to path
 * and position. Handles reach the bytes through the path at each call, so two handles on one file
 * see the same contents but keep separate positions. The opening methods share the private open,
 * which checks the path and issues the handle. Methods return 0 or an errno value, as a real host
 * would.
 */
#include "files/support/memory_host_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace t2a::test {

namespace {

// These two folders exist without an entry in files_, so lookups there do not find them and
// callers test for them separately.
bool isFolder(const std::string& path) { return path == "/" || path == MemoryHostFiles::kFolder; }

}  // namespace

std::string MemoryHostFiles::get(const std::string& name, bool* exists) const {
  auto found = files_.find(at(name));
  if (exists != nullptr) *exists = found != files_.end();
  return found == files_.end() ? std::string() : found->second;
}

// A folder gets a handle as well, as POSIX allows for reading; read then answers EISDIR. Callers
// that must not open a folder check before they come here.
int MemoryHostFiles::open(const std::string& path, bool create, Handle& handle, bool& created) {
  created = false;
  if (isFolder(path)) {
    handle = next_++;
    open_[handle] = Open{path};
    return 0;
  }
  // Files live directly in the folder: "/work/A" is accepted, "/work/D/A" is refused for its slash
  // at index 7, and "/tmp/A" for its prefix.
  if (path.rfind(std::string(kFolder) + "/", 0) != 0 ||
      path.find('/', std::strlen(kFolder) + 1) != std::string::npos) {
    return ENOENT;
  }
  if (files_.count(path) == 0) {
    if (!create) return ENOENT;
    // Indexing inserts an empty file. One that already exists skips this branch and keeps its
    // bytes.
    files_[path];
    created = true;
  }
  // Numbers only count up, so a closed handle yields EBADF instead of reaching a file opened
  // later.
  handle = next_++;
  open_[handle] = Open{path};
  return 0;
}

int MemoryHostFiles::openForReading(const std::string& path, Handle& handle) {
  bool created = false;
  return open(path, false, handle, created);
}

int MemoryHostFiles::openForWriting(const std::string& path, Handle& handle, bool& created) {
  created = false;
  if (isFolder(path)) return EISDIR;
  return open(path, true, handle, created);
}

int MemoryHostFiles::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  if (isFolder(found->second.path)) return EISDIR;
  const std::string& bytes = files_[found->second.path];
  std::size_t& position = found->second.position;
  // A 1000-byte file read with a large buffer and a readChunk of 512 gives 512, 488, then 0 bytes.
  // A readChunk of 0 counts as 1, so it cannot pass for the end of the file, and the inner min
  // stops the subtraction from wrapping when truncate has left the position past the end.
  got = std::min(
      {size, std::max<std::size_t>(readChunk, 1), bytes.size() - std::min(position, bytes.size())});
  std::memcpy(data, bytes.data() + position, got);
  position += got;
  return 0;
}

int MemoryHostFiles::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  std::string& bytes = files_[found->second.path];
  std::size_t& position = found->second.position;
  // Grows the file first, so that the replace below swaps equal lengths. If "abcdef" is cut to 2
  // bytes with the position at 6, writing one byte makes it 7 long, with zero bytes at 2 to 5.
  if (bytes.size() < position + size) bytes.resize(position + size);
  bytes.replace(position, size, data, size);
  position += size;
  stored = size;
  return 0;
}

int MemoryHostFiles::truncate(Handle handle, std::uint64_t length) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  // The handle's position stays where it was; growing fills with zero bytes.
  files_[found->second.path].resize(static_cast<std::size_t>(length));
  return 0;
}

int MemoryHostFiles::close(Handle handle) { return open_.erase(handle) == 1 ? 0 : EBADF; }

int MemoryHostFiles::isDirectory(Handle handle, bool& directory) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  directory = isFolder(found->second.path);
  return 0;
}

int MemoryHostFiles::status(const std::string& path, EntryKind& kind, std::uint64_t& size) {
  if (isFolder(path)) {
    kind = EntryKind::kDirectory;
    size = 0;
    return 0;
  }
  auto found = files_.find(path);
  if (found == files_.end()) return ENOENT;
  kind = EntryKind::kOrdinaryFile;
  size = found->second.size();
  return 0;
}

int MemoryHostFiles::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  entries.clear();
  if (path == "/") {
    entries.push_back({std::string(kFolder).substr(1), EntryKind::kDirectory});
    return 0;
  }
  if (path != kFolder) return ENOENT;
  // Skips "/work/", 6 characters, so "/work/A.TXT" is listed as "A.TXT". The map's order makes the
  // names come sorted by byte.
  const std::size_t from = std::strlen(kFolder) + 1;
  for (const auto& [name, bytes] : files_)
    entries.push_back({name.substr(from), EntryKind::kOrdinaryFile});
  return 0;
}

int MemoryHostFiles::unlink(const std::string& path) {
  return files_.erase(path) == 1 ? 0 : ENOENT;
}

int MemoryHostFiles::renameNoReplace(const std::string& oldPath, const std::string& newPath) {
  auto found = files_.find(oldPath);
  if (found == files_.end()) return ENOENT;
  // All refusals come before the first change, so a failed rename leaves both names as they were.
  if (files_.count(newPath) != 0) return EEXIST;
  if (newPath.rfind(std::string(kFolder) + "/", 0) != 0) return ENOENT;
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[newPath] = std::move(bytes);
  // Open handles follow the file to its new name and keep their positions; with the old path they
  // would no longer reach its bytes.
  for (auto& [handle, open] : open_) {
    if (open.path == oldPath) open.path = newPath;
  }
  return 0;
}

int MemoryHostFiles::currentDirectory(std::string& path) {
  path = kFolder;
  return 0;
}

int MemoryHostFiles::createNew(const std::string& path, Handle& handle) {
  // Tested here because open accepts a file that already exists.
  if (isFolder(path) || files_.count(path) != 0) return EEXIST;
  bool created = false;
  return open(path, true, handle, created);
}

// There is nothing to flush, so only the handle is checked.
int MemoryHostFiles::sync(Handle handle) { return open_.count(handle) == 1 ? 0 : EBADF; }

int MemoryHostFiles::replace(const std::string& oldPath, const std::string& newPath) {
  if (files_.count(oldPath) == 0) return ENOENT;
  if (isFolder(newPath)) return EISDIR;
  // Clears the target, since renameNoReplace would answer EEXIST. The source was checked first, so
  // a missing one costs no target.
  files_.erase(newPath);
  return renameNoReplace(oldPath, newPath);
}

int MemoryHostFiles::syncDirectory(const std::string& path) { return isFolder(path) ? 0 : ENOENT; }

// Keeps no lock state, so repeated calls succeed.
int MemoryHostFiles::lockDirectory(const std::string& path) { return isFolder(path) ? 0 : ENOENT; }

int MemoryHostFiles::sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  ordinary = !isFolder(found->second.path);
  size = ordinary ? files_[found->second.path].size() : 0;
  return 0;
}

}  // namespace t2a::test
