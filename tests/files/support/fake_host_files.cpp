/*
 * Gives tests a host file layer whose failures, short reads and full disk can be arranged in
 * advance. A FakeHostFiles passes its calls on to one medium, either a folder held in memory or
 * the real POSIX layer, chosen by the constructor. On the way, most calls go through enter(),
 * which counts them and may answer with an injected error before the medium is reached. Several
 * also leave a line in a journal, so that a test can check their order. A separate temporary
 * directory class serves tests that need real files.
 */
#include "files/support/fake_host_files.h"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "files/posix_host_files.h"

namespace t2a::test {

FilesTempDir::FilesTempDir() {
  // mkdtemp needs the six trailing X characters and overwrites them in place, so pattern must be a
  // writable string and holds the real name only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "t2a-files-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

FilesTempDir::~FilesTempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing, which a
  // destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FilesTempDir::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that can't be opened reads as an empty string; exists() tells it from an empty file.
std::string FilesTempDir::readFile(const std::string& name) const {
  std::ifstream in(at(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FilesTempDir::exists(const std::string& name) const {
  return std::filesystem::exists(at(name));
}

void FilesTempDir::makeDirectory(const std::string& name) const {
  std::filesystem::create_directories(at(name));
}

// The files of one folder, kFolder, in memory.
class MemoryFolder : public HostFiles {
 public:
  static constexpr const char* kFolder = FakeHostFiles::kFolder;

  void put(const std::string& name, std::string bytes) {
    files_[FakeHostFiles::at(name)] = std::move(bytes);
  }
  // exists may be null; it tells a missing file from an empty one, as both return an empty string.
  std::string get(const std::string& name, bool* exists) const;

  int openForReading(const std::string& path, Handle& handle) override;
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override;
  int write(Handle handle, const char* data, std::size_t size, std::size_t& stored) override;
  int truncate(Handle handle, std::uint64_t length) override;
  int close(Handle handle) override;
  int isDirectory(Handle handle, bool& directory) override;
  int listDirectory(const std::string& path, std::vector<Entry>& entries) override;
  int unlink(const std::string& path) override;
  int currentDirectory(std::string& path) override {
    path = kFolder;
    return 0;
  }
  int createNew(const std::string& path, Handle& handle) override;
  int sync(Handle handle) override;
  int replace(const std::string& oldPath, const std::string& newPath) override;
  int syncDirectory(const std::string& path) override;
  int lockFile(const std::string& path, Handle& handle) override;
  int mayWriteIn(const std::string& path) override;
  int lookAt(const std::string& path, Look& look) override;
  int exchange(const std::string& path, const std::string& otherPath) override;
  // Refused whatever the paths are, so over this folder a caller meets a host that can't make
  // links.
  int linkTo(const std::string&, const std::string&) override { return ENOTSUP; }
  // Only the handle is checked. The mode is dropped, and lookAt() goes on reporting 0644 for
  // files.
  int setMode(Handle handle, unsigned) override { return open_.count(handle) == 1 ? 0 : EBADF; }
  int modifiedAt(Handle, std::int64_t&) override { return ENOSYS; }
  int sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) override;

 private:
  // A handle keeps a path, not the bytes: two handles on one file share its content through
  // files_, but each has its own position.
  struct Open {
    std::string path;
    std::size_t position = 0;
  };
  int open(const std::string& path, bool create, Handle& handle);

  // Keyed by the full path, kFolder included, so names given to put() and get() go through
  // FakeHostFiles::at() first.
  std::map<std::string, std::string> files_;
  std::map<Handle, Open> open_;
  // Only counts up, so the number of a closed handle isn't given out again and a late use of it
  // finds nothing in open_.
  Handle next_ = 3;
};

namespace {

// The two directories that exist here. The match is exact, so a trailing slash after the folder's
// name doesn't pass.
bool isFolder(const std::string& path) { return path == "/" || path == FakeHostFiles::kFolder; }

}  // namespace

std::string MemoryFolder::get(const std::string& name, bool* exists) const {
  auto found = files_.find(FakeHostFiles::at(name));
  if (exists != nullptr) *exists = found != files_.end();
  return found == files_.end() ? std::string() : found->second;
}

// Shared by openForReading(), createNew() and lockFile(). The create flag matters only for a
// missing file: an existing one is opened with its bytes kept, and a folder opens either way.
int MemoryFolder::open(const std::string& path, bool create, Handle& handle) {
  if (isFolder(path)) {
    handle = next_++;
    open_[handle] = Open{path};
    return 0;
  }
  // Only files directly in kFolder can be opened. The first test wants the folder and a slash as
  // prefix, the second looks for another slash after it: "a" under the folder passes, "a/b" gives
  // ENOENT.
  if (path.rfind(std::string(kFolder) + "/", 0) != 0 ||
      path.find('/', std::strlen(kFolder) + 1) != std::string::npos) {
    return ENOENT;
  }
  if (files_.count(path) == 0) {
    if (!create) return ENOENT;
    // The subscript alone inserts the path with empty content.
    files_[path];
  }
  handle = next_++;
  open_[handle] = Open{path};
  return 0;
}

int MemoryFolder::openForReading(const std::string& path, Handle& handle) {
  return open(path, false, handle);
}

int MemoryFolder::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  if (isFolder(found->second.path)) return EISDIR;
  const std::string& bytes = files_[found->second.path];
  std::size_t& position = found->second.position;
  // With 8 bytes, position 5 and size 10 this gives min(10, 8 - 5) = 3; at the end it gives 0,
  // which callers take as end of file. The inner min keeps the unsigned subtraction from wrapping
  // when truncate() has cut the file below the position.
  got = std::min(size, bytes.size() - std::min(position, bytes.size()));
  std::memcpy(data, bytes.data() + position, got);
  position += got;
  return 0;
}

int MemoryFolder::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  std::string& bytes = files_[found->second.path];
  std::size_t& position = found->second.position;
  // A position past the end leaves a gap of zero bytes: 3 bytes, position 5 and size 2 make the
  // file 7 long, with bytes 3 and 4 zero.
  if (bytes.size() < position + size) bytes.resize(position + size);
  bytes.replace(position, size, data, size);
  position += size;
  stored = size;
  return 0;
}

// Growing appends zero bytes. Positions of open handles stay where they were, even beyond the new
// end.
int MemoryFolder::truncate(Handle handle, std::uint64_t length) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  files_[found->second.path].resize(static_cast<std::size_t>(length));
  return 0;
}

int MemoryFolder::close(Handle handle) { return open_.erase(handle) == 1 ? 0 : EBADF; }

int MemoryFolder::isDirectory(Handle handle, bool& directory) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  directory = isFolder(found->second.path);
  return 0;
}

int MemoryFolder::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  entries.clear();
  if (path == "/") {
    entries.push_back({std::string(kFolder).substr(1), EntryKind::kDirectory});
    return 0;
  }
  if (path != kFolder) return ENOENT;
  // The keys are full paths; cutting the folder and its slash leaves the bare name. The map's
  // order makes the listing sorted.
  const std::size_t from = std::strlen(kFolder) + 1;
  for (const auto& [name, bytes] : files_)
    entries.push_back({name.substr(from), EntryKind::kOrdinaryFile});
  return 0;
}

int MemoryFolder::unlink(const std::string& path) { return files_.erase(path) == 1 ? 0 : ENOENT; }

int MemoryFolder::createNew(const std::string& path, Handle& handle) {
  // An existing name is refused, and the folders are tested apart because open() would accept
  // them.
  if (isFolder(path) || files_.count(path) != 0) return EEXIST;
  return open(path, true, handle);
}

int MemoryFolder::sync(Handle handle) { return open_.count(handle) == 1 ? 0 : EBADF; }

int MemoryFolder::replace(const std::string& oldPath, const std::string& newPath) {
  if (files_.count(oldPath) == 0) return ENOENT;
  if (isFolder(newPath)) return EISDIR;
  if (newPath.rfind(std::string(kFolder) + "/", 0) != 0) return ENOENT;
  files_.erase(newPath);
  auto found = files_.find(oldPath);
  if (found == files_.end()) return ENOENT;
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[newPath] = std::move(bytes);
  // Handles find their file by path, so those open on the old name must follow it to the new one,
  // or their next use would look under a key that is gone.
  for (auto& [handle, open] : open_) {
    if (open.path == oldPath) open.path = newPath;
  }
  return 0;
}

int MemoryFolder::syncDirectory(const std::string& path) { return isFolder(path) ? 0 : ENOENT; }

int MemoryFolder::mayWriteIn(const std::string& path) { return isFolder(path) ? 0 : ENOENT; }

int MemoryFolder::lockFile(const std::string& path, Handle& handle) {
  return open(path, true, handle);
}

// A missing path is a success with exists false, not ENOENT. The reset keeps values of an earlier
// look from staying behind.
int MemoryFolder::lookAt(const std::string& path, Look& look) {
  look = Look{};
  if (isFolder(path)) {
    look.exists = true;
    look.kind = EntryKind::kDirectory;
    return 0;
  }
  auto found = files_.find(path);
  if (found == files_.end()) return 0;
  look.exists = true;
  look.kind = EntryKind::kOrdinaryFile;
  look.size = found->second.size();
  look.mode = 0644;
  return 0;
}

// Both files must exist, or nothing changes. The contents are swapped while the keys stay in
// place.
int MemoryFolder::exchange(const std::string& path, const std::string& otherPath) {
  auto one = files_.find(path);
  auto other = files_.find(otherPath);
  if (one == files_.end() || other == files_.end()) return ENOENT;
  std::swap(one->second, other->second);
  return 0;
}

int MemoryFolder::sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) {
  auto found = open_.find(handle);
  if (found == open_.end()) return EBADF;
  ordinary = !isFolder(found->second.path);
  size = ordinary ? files_[found->second.path].size() : 0;
  return 0;
}

FakeHostFiles::FakeHostFiles() : readChunk(512), currentDir_(kFolder) {
  auto memory = std::make_unique<MemoryFolder>();
  // Kept because put() and get() aren't reached through medium_. The pointer only borrows: medium_
  // owns the folder.
  memory_ = memory.get();
  medium_ = std::move(memory);
}

// Works on real files, with reads not cut short. currentDir is only what currentDirectory()
// answers; the process's own directory isn't changed.
FakeHostFiles::FakeHostFiles(std::string currentDir)
    : readChunk(std::numeric_limits<std::size_t>::max()),
      medium_(std::make_unique<PosixHostFiles>()),
      currentDir_(std::move(currentDir)) {}

FakeHostFiles::~FakeHostFiles() = default;

void FakeHostFiles::put(const std::string& name, std::string bytes) {
  memory_->put(name, std::move(bytes));
}

std::string FakeHostFiles::get(const std::string& name, bool* exists) const {
  return memory_->get(name, exists);
}

// Replaces an earlier fault for the same call. With skip 2 and always false, two calls pass, the
// third fails and the fourth passes again; with always true, the third and all later ones fail.
void FakeHostFiles::inject(HostCall call, int error, int skip, bool always) {
  faults_[call] = Fault{error, skip, always};
}

int FakeHostFiles::calls(HostCall call) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

// Returns 0 when the call may go on to the medium. The count is raised first, so calls() includes
// those that were made to fail.
int FakeHostFiles::enter(HostCall call) {
  ++calls_[call];
  auto found = faults_.find(call);
  if (found == faults_.end()) return 0;
  Fault& fault = found->second;
  if (fault.skip > 0) {
    --fault.skip;
    return 0;
  }
  // Copied before the erase, which destroys the entry that fault refers to.
  int error = fault.error;
  if (!fault.always) faults_.erase(found);
  return error;
}

int FakeHostFiles::openForReading(const std::string& path, Handle& handle) {
  if (int error = enter(HostCall::kOpenRead)) return error;
  return medium_->openForReading(path, handle);
}

int FakeHostFiles::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (int error = enter(HostCall::kRead)) return error;
  // At most readChunk bytes are asked for, so a caller wanting 2000 with a chunk of 512 must loop.
  // The floor of 1 keeps a chunk of 0 from looking like end of file.
  return medium_->read(handle, data, std::min(size, std::max<std::size_t>(readChunk, 1)), got);
}

int FakeHostFiles::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  lastWriteSize_ = size;
  if (int error = enter(HostCall::kWrite)) return error;
  // A full disk shows as a short write, not an error: with capacity 10, a write of 8 fits and
  // leaves 2, the next write of 8 passes on 2, and later ones pass on 0. An injected error returns
  // earlier and uses up no capacity.
  std::size_t fits = capacity_ ? std::min(size, *capacity_) : size;
  if (capacity_) *capacity_ -= fits;
  return medium_->write(handle, data, fits, stored);
}

int FakeHostFiles::truncate(Handle handle, std::uint64_t length) {
  if (int error = enter(HostCall::kTruncate)) return error;
  return medium_->truncate(handle, length);
}

int FakeHostFiles::close(Handle handle) {
  journal_.push_back("close");
  int error = enter(HostCall::kClose);
  int real = medium_->close(handle);  // the handle is released either way
  // The injected error wins over the medium's own result.
  return error != 0 ? error : real;
}

// Passed straight on, with no count and no fault, as are mayWriteIn(), setMode() and modifiedAt().
int FakeHostFiles::isDirectory(Handle handle, bool& directory) {
  return medium_->isDirectory(handle, directory);
}

int FakeHostFiles::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  if (int error = enter(HostCall::kList)) return error;
  return medium_->listDirectory(path, entries);
}

int FakeHostFiles::unlink(const std::string& path) {
  if (int error = enter(HostCall::kUnlink)) return error;
  return medium_->unlink(path);
}

int FakeHostFiles::currentDirectory(std::string& path) {
  if (int error = enter(HostCall::kCwd)) return error;
  path = currentDir_;
  return 0;
}

int FakeHostFiles::createNew(const std::string& path, Handle& handle) {
  // Noted before the fault is looked up, here and in the other journaled calls, so the journal
  // lists attempts, including those that fail.
  journal_.push_back("create " + path);
  if (int error = enter(HostCall::kCreate)) return error;
  return medium_->createNew(path, handle);
}

int FakeHostFiles::sync(Handle handle) {
  journal_.push_back("sync");
  if (int error = enter(HostCall::kSync)) return error;
  return medium_->sync(handle);
}

int FakeHostFiles::replace(const std::string& oldPath, const std::string& newPath) {
  journal_.push_back("replace " + oldPath + " " + newPath);
  if (int error = enter(HostCall::kReplace)) return error;
  return medium_->replace(oldPath, newPath);
}

int FakeHostFiles::syncDirectory(const std::string& path) {
  journal_.push_back("sync directory " + path);
  if (int error = enter(HostCall::kSyncDirectory)) return error;
  return medium_->syncDirectory(path);
}

int FakeHostFiles::lockFile(const std::string& path, Handle& handle) {
  journal_.push_back("lock " + path);
  if (int error = enter(HostCall::kLock)) return error;
  if (memory_ != nullptr) return memory_->lockFile(path, handle);
  // Over real files the file is opened here, not through medium_, and no lock is taken on it.
  // O_NOFOLLOW makes a symbolic link at the path an error.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (fd < 0) return errno;
  handle = fd;
  return 0;
}

int FakeHostFiles::mayWriteIn(const std::string& path) { return medium_->mayWriteIn(path); }

int FakeHostFiles::lookAt(const std::string& path, Look& look) {
  if (int error = enter(HostCall::kLook)) return error;
  return medium_->lookAt(path, look);
}

int FakeHostFiles::exchange(const std::string& path, const std::string& otherPath) {
  journal_.push_back("exchange " + path + " " + otherPath);
  if (int error = enter(HostCall::kExchange)) return error;
  return medium_->exchange(path, otherPath);
}

// Over the memory folder this ends in ENOTSUP even with no fault injected; the attempt is still
// journaled and counted.
int FakeHostFiles::linkTo(const std::string& oldPath, const std::string& newPath) {
  journal_.push_back("link " + oldPath + " " + newPath);
  if (int error = enter(HostCall::kLink)) return error;
  return medium_->linkTo(oldPath, newPath);
}

int FakeHostFiles::setMode(Handle handle, unsigned mode) { return medium_->setMode(handle, mode); }

int FakeHostFiles::modifiedAt(Handle handle, std::int64_t& nanoseconds) {
  return medium_->modifiedAt(handle, nanoseconds);
}

int FakeHostFiles::sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) {
  if (int error = enter(HostCall::kSize)) return error;
  return medium_->sizeOf(handle, ordinary, size);
}

}  // namespace t2a::test
