/*
 * Gives tests scratch directories on disk, a host that wraps the real one, and a switch that makes
 * allocation fail. A wrapped call usually passes through enter first, which counts it and may hand
 * back an errno value armed by inject; the real host acts only when enter returns 0, with close as
 * the exception. Results are 0 for success or an error number. The operator new and delete at the
 * end replace the global ones for the whole program and obey one shared flag.
 */
#include "files/support/files_fault_host.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

namespace t2a::test {

FilesTempDir::FilesTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "t2a-files-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and path_ can be
  // taken only after it has succeeded.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

FilesTempDir::~FilesTempDir() {
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FilesTempDir::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string FilesTempDir::readFile(const std::string& name) const {
  std::ifstream in(at(name), std::ios::binary);
  // A file that cannot be opened also reads as an empty string; exists() tells the two apart.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FilesTempDir::exists(const std::string& name) const {
  return std::filesystem::exists(at(name));
}

void FilesTempDir::makeDirectory(const std::string& name) const {
  // Creates missing parents too, and a directory that is already there is no error.
  std::filesystem::create_directories(at(name));
}

void FilesFaultHost::inject(HostCall call, int error, int skip, bool always) {
  // There is one fault per kind of call: a second injection replaces the first, with whatever
  // skips it had left.
  faults_[call] = Fault{error, skip, always};
}

int FilesFaultHost::calls(HostCall call) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

// The count rises even for a call that then fails. With inject(kWrite, EIO, 2), writes one and two
// pass, the third returns EIO and the fourth passes again; with `always`, the third and all later
// ones fail.
int FilesFaultHost::enter(HostCall call) {
  ++calls_[call];
  auto found = faults_.find(call);
  if (found == faults_.end()) return 0;
  Fault& fault = found->second;
  if (fault.skip > 0) {
    --fault.skip;
    return 0;
  }
  // Copied out first, because `fault` refers into the map entry that the erase destroys.
  int error = fault.error;
  if (!fault.always) faults_.erase(found);
  return error;
}

int FilesFaultHost::openForReading(const std::string& path, Handle& handle) {
  if (int error = enter(HostCall::kOpenRead)) return error;
  return real_.openForReading(path, handle);
}

int FilesFaultHost::openForWriting(const std::string& path, Handle& handle, bool& created) {
  // Cleared before the fault check, so an injected failure still leaves the output defined.
  created = false;
  if (int error = enter(HostCall::kOpenWrite)) return error;
  return real_.openForWriting(path, handle, created);
}

int FilesFaultHost::read(Handle handle, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (int error = enter(HostCall::kRead)) return error;
  return real_.read(handle, data, size, got);
}

int FilesFaultHost::write(Handle handle, const char* data, std::size_t size, std::size_t& stored) {
  stored = 0;
  // Records the size asked for, not the size stored, and does so for failing writes too.
  lastWriteSize_ = size;
  if (int error = enter(HostCall::kWrite)) return error;
  // With a capacity of 600, a first write of 512 bytes fits whole and leaves 88; a second one
  // passes only 88 to the real host, and the caller learns of the shortfall from `stored`.
  std::size_t fits = capacity_ ? std::min(size, *capacity_) : size;
  if (capacity_) *capacity_ -= fits;
  return real_.write(handle, data, fits, stored);
}

int FilesFaultHost::truncate(Handle handle, std::uint64_t length) {
  if (int error = enter(HostCall::kTruncate)) return error;
  return real_.truncate(handle, length);
}

int FilesFaultHost::close(Handle handle) {
  // The journal entry comes before the fault check, so attempts that fail are listed as well.
  journal_.push_back("close");
  int error = enter(HostCall::kClose);
  int real = real_.close(handle);  // the handle is released either way
  return error != 0 ? error : real;
}

int FilesFaultHost::isDirectory(Handle handle, bool& directory) {
  // Has no HostCall of its own, so it is neither counted nor open to injection.
  return real_.isDirectory(handle, directory);
}

int FilesFaultHost::status(const std::string& path, EntryKind& kind, std::uint64_t& size) {
  if (int error = enter(HostCall::kStatus)) return error;
  return real_.status(path, kind, size);
}

int FilesFaultHost::listDirectory(const std::string& path, std::vector<Entry>& entries) {
  if (int error = enter(HostCall::kList)) return error;
  return real_.listDirectory(path, entries);
}

int FilesFaultHost::unlink(const std::string& path) {
  if (int error = enter(HostCall::kUnlink)) return error;
  return real_.unlink(path);
}

int FilesFaultHost::renameNoReplace(const std::string& oldPath, const std::string& newPath) {
  if (int error = enter(HostCall::kRename)) return error;
  return real_.renameNoReplace(oldPath, newPath);
}

int FilesFaultHost::currentDirectory(std::string& path) {
  if (int error = enter(HostCall::kCwd)) return error;
  // The real host is not asked, so relative names can resolve in a test's directory without
  // changing the working directory of the process.
  path = currentDir_;
  return 0;
}

int FilesFaultHost::createNew(const std::string& path, Handle& handle) {
  journal_.push_back("create " + path);
  if (int error = enter(HostCall::kCreate)) return error;
  return real_.createNew(path, handle);
}

int FilesFaultHost::sync(Handle handle) {
  journal_.push_back("sync");
  if (int error = enter(HostCall::kSync)) return error;
  return real_.sync(handle);
}

int FilesFaultHost::replace(const std::string& oldPath, const std::string& newPath) {
  journal_.push_back("replace " + oldPath + " " + newPath);
  if (int error = enter(HostCall::kReplace)) return error;
  return real_.replace(oldPath, newPath);
}

int FilesFaultHost::syncDirectory(const std::string& path) {
  journal_.push_back("sync directory " + path);
  if (int error = enter(HostCall::kSyncDirectory)) return error;
  return real_.syncDirectory(path);
}

int FilesFaultHost::lockDirectory(const std::string& path) {
  journal_.push_back("lock " + path);
  return enter(HostCall::kLock);
}

int FilesFaultHost::sizeOf(Handle handle, bool& ordinary, std::uint64_t& size) {
  if (int error = enter(HostCall::kSize)) return error;
  return real_.sizeOf(handle, ordinary, size);
}

namespace {
// A flag, not a counter: the first guard destroyed ends the failures, even if another still lives.
bool failAllocations = false;
}  // namespace

FilesAllocationFailure::FilesAllocationFailure() { failAllocations = true; }
FilesAllocationFailure::~FilesAllocationFailure() { failAllocations = false; }

}  // namespace t2a::test

// Every allocation of the test program passes here; it fails only while a
// FilesAllocationFailure lives.
void* operator new(std::size_t size) {
  if (t2a::test::failAllocations) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted memory here, while operator new
  // must give a non-null pointer even for size zero.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// GCC, seeing the library's own operator new inlined under the sanitizers,
// takes these frees for mismatched ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Must stay paired with the malloc above. Neither form looks at the flag, so memory can be
// released while allocations fail.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
