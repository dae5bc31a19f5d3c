#include "files/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/byte_lanes.h"
#include "base/failure.h"
#include "base/steps.h"
#include "files/channels.h"
#include "files/file_name.h"
#include "files/host_errors.h"
#include "files/host_files.h"
#include "files/name_resolution.h"

namespace t2a {

bool TextFile::Channels::isOpenPath(const std::string& path) const {
  return std::any_of(slots.begin(), slots.end(), [&](const std::unique_ptr<FileChannel>& slot) {
    return slot && slot->path == path;
  });
}

// Closes the host file, if any, without looking at the result, and frees
// the channel. The file kept to whole blocks keeps its descriptor for the
// cut.
void TextFile::Channels::abandon(int channel) {
  FileChannel& c = *slots[channel];
  const bool kept = wholeBlocks.active && wholeBlocks.channel == channel;
  if (kept) {
    wholeBlocks.channel = 0;
    wholeBlocks.freedHandle = c.handle;
    wholeBlocks.freedAccepted = c.accepted;
  }
  if (!c.partPath.empty()) {
    pendingReplace = PendingReplace{c.handle, c.partPath};
  } else if (!kept && c.handle) {
    host.close(*c.handle);
  }
  slots[channel].reset();
}

// The checks in their order (52, 64 and 68 from the name rules, 52 and 55
// for the channel, 68 for a device, 55 for a file already open when
// writing), then the host open. A directory is refused at the open.
void TextFile::Channels::openFile(int channel, std::string_view name, FileChannel::Mode mode) {
  if (name.empty()) raise(errc::kBadFileNameOrNumber);
  bool device = isDeviceName(name);
  FullPath fullPath;
  if (!device) {
    fullPath = fullPathOf(host, name);
    if (fullPath.isPattern()) raise(errc::kBadFileName);
  }
  requireFree(channel);
  if (device) raise(errc::kDeviceUnavailable);
  bool writing = mode == FileChannel::Mode::kWriting;
  if (!writing && openAsTyped(channel, name)) return;
  ResolvedPath resolved = resolvePath(host, fullPath);
  if (writing && isOpenPath(resolved.path)) raise(errc::kFileAlreadyOpen);
  const FileOperation operation = writing ? FileOperation::kOpenWrite : FileOperation::kOpenRead;
  HostFiles::Handle handle;
  bool created = false;
  if (const int error = openAt(resolved.path, writing, handle, created); error != 0) {
    const std::string what = (writing ? "cannot open for writing " : "cannot open ") + quoted(name);
    raiseHostError(operation, error, what, resolved.directoryMissing);
  }
  occupy(channel, mode, handle, resolved.path, quoted(name), created);
}

int TextFile::Channels::openAt(const std::string& path, bool writing, HostFiles::Handle& handle,
                               bool& created) {
  int error;
  for (;;) {
    error =
        writing ? host.openForWriting(path, handle, created) : host.openForReading(path, handle);
    if (error != EINTR) break;
    takeRequests();
  }
  if (error != 0) return error;
  bool directory = false;
  error = host.isDirectory(handle, directory);
  if (error != 0 || directory) {
    host.close(handle);
    return directory ? EISDIR : error;
  }
  return 0;
}

// A name to read is opened with the case it was typed in first, so that
// of two names that differ in case only the one typed is read, a file in
// a folder that may be searched but not listed is found, and no folder is
// listed when the name is there. False when the host finds no such name
// (or the name is a directory): it is then matched without regard to
// case.
bool TextFile::Channels::openAsTyped(int channel, std::string_view name) {
  const std::string path = fullPathOf(host, name, true).hostPath();
  HostFiles::Handle handle;
  bool created = false;
  const int error = openAt(path, false, handle, created);
  if (error == ENOENT || error == ENOTDIR || error == EISDIR) return false;
  if (error != 0) raiseHostError(FileOperation::kOpenRead, error, "cannot open " + quoted(name));
  occupy(channel, FileChannel::Mode::kReading, handle, path, quoted(name));
  return true;
}

void TextFile::Channels::occupy(int channel, FileChannel::Mode mode, HostFiles::Handle handle,
                                const std::string& path, std::string shown, bool created) {
  auto opened = std::make_unique<FileChannel>();
  opened->mode = mode;
  opened->handle = handle;
  opened->path = path;
  opened->shown = std::move(shown);
  opened->created = created;
  if (mode == FileChannel::Mode::kReading) {
    bool ordinary = false;
    if (host.sizeOf(handle, ordinary, opened->sizeAtOpen) != 0 || !ordinary) opened->sizeAtOpen = 0;
    if (opened->sizeAtOpen == 0 || host.modifiedAt(handle, opened->modifiedAtOpen) != 0) {
      opened->modifiedAtOpen = 0;
    }
  }
  slots[channel] = std::move(opened);
}

// Bytes go into the block buffer; a full buffer is written as a block only
// when the next byte needs its room, at the step of `starts` that wrote
// that byte (at the running step when `starts` is empty).
void TextFile::Channels::putBytes(int channel, std::string_view bytes,
                                  std::span<const StepStart> starts) {
  const StepNumber caller = Steps::current();
  for (size_t at = 0; at < bytes.size();) {
    FileChannel& c = *slots[channel];
    if (c.fill == kBlock) {
      while (starts.size() > 1 && starts[1].offset <= at) starts = starts.subspan(1);
      if (!starts.empty()) Steps::resume(starts.front().step);
      writeBlock(channel, false);
    }
    const size_t n = std::min(bytes.size() - at, kBlock - c.fill);
    std::memcpy(c.buffer.data() + c.fill, bytes.data() + at, n);
    c.fill += n;
    at += n;
  }
  Steps::resume(caller);
}

void TextFile::Channels::putBlanks(int channel, int n) {
  while (n > 0) {
    FileChannel& c = *slots[channel];
    if (c.fill == kBlock) writeBlock(channel, false);
    const size_t run = std::min(static_cast<size_t>(n), kBlock - c.fill);
    std::memset(c.buffer.data() + c.fill, ' ', run);
    c.fill += run;
    n -= static_cast<int>(run);
  }
}

// Writes the waiting bytes as one block, cutting the file to length 0
// first when no block was written yet. The buffer counts as empty as soon
// as the block write begins.
void TextFile::Channels::writeBlock(int channel, bool closing) {
  FileChannel& c = *slots[channel];
  size_t size = c.fill;
  c.fill = 0;
  if (!c.handle) raise(errc::kDeviceIoError);
  if (c.emptyFirst) {
    if (int error = host.truncate(*c.handle, 0); error != 0) failBlock(channel, error, closing);
    c.emptyFirst = false;
  }
  const char* data = c.buffer.data();
  size_t left = size;
  int error = 0;
  while (left > 0) {
    size_t stored = 0;
    error = host.write(*c.handle, data, left, stored);
    c.accepted += stored;
    data += stored;
    left -= stored;
    if (error != EINTR) break;
    // A request ends the run here; the bytes not yet written are lost, as
    // on any failure.
    takeRequests();
  }
  if (error == 0 && left > 0) error = ENOSPC;
  if (error != 0) {
    if (wholeBlocks.channel == channel) wholeBlocks.forgetLost(c.accepted);
    failBlock(channel, error, closing);
  }
}

// A full medium closes the file and frees the channel; so does a refusal
// during a close. Any other failure leaves the channel open.
void TextFile::Channels::failBlock(int channel, int error, bool closing,
                                   std::string_view operation) {
  const HostCondition condition = conditionOf(error);
  std::string what = std::string(operation) + slots[channel]->shown;
  if (condition == HostCondition::kFull || (closing && isRefusal(condition))) abandon(channel);
  raiseHostError(FileOperation::kBlockWrite, error, std::move(what));
}

void TextFile::Channels::close(int channel) {
  FileChannel& c = *slots[channel];
  if (c.mode == FileChannel::Mode::kWriting && c.handle && (c.fill > 0 || c.emptyFirst)) {
    writeBlock(channel, true);
  }
  if (!c.partPath.empty()) {
    closeReplacing(channel);
    return;
  }
  if (c.handle) {
    int error = host.close(*c.handle);
    c.handle.reset();
    if (error != 0) failBlock(channel, error, true, "cannot close ");
  }
  slots[channel].reset();
  if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
}

TextFile::TextFile(HostFiles& host) : host_(host), channels_(std::make_unique<Channels>(host)) {}

TextFile::~TextFile() = default;

void TextFile::setRequestCheck(std::function<void()> check) {
  channels_->requestCheck = std::move(check);
}

bool TextFile::isOpen(int channel) const {
  return Channels::inRange(channel) && channels_->slots[channel] != nullptr;
}

void TextFile::openForReading(int channel, std::string_view name) {
  channels_->openFile(channel, name, FileChannel::Mode::kReading);
}

void TextFile::openForWriting(int channel, std::string_view name) {
  channels_->openFile(channel, name, FileChannel::Mode::kWriting);
}

void TextFile::write(int channel, std::string_view text) { write(channel, text, {}); }

void TextFile::write(int channel, std::string_view text, std::span<const StepStart> starts) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kWriting) raise(errc::kBadFileMode);
  if (text.size() <= kBlock - c.fill) {  // no block write is due: the caller's step stays
    copyShort(c.buffer.data() + c.fill, text.data(), text.size());
    c.fill += text.size();
    return;
  }
  channels_->putBytes(channel, text, starts);
}

void ChannelOutput::write(std::string_view bytes, std::span<const StepStart> starts) {
  files_.write(channel_, bytes, starts);
}

void TextFile::writeBlanks(int channel, std::int16_t n) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kWriting) raise(errc::kBadFileMode);
  if (n <= 0) return;
  const int count = n % 255;
  if (static_cast<size_t>(count) <= kBlock - c.fill) {  // no block write is due
    std::memset(c.buffer.data() + c.fill, ' ', static_cast<size_t>(count));
    c.fill += static_cast<size_t>(count);
    return;
  }
  channels_->putBlanks(channel, count);
}

void TextFile::endLine(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kWriting) raise(errc::kBadFileMode);
  if (kBlock - c.fill >= 2) {  // no block write is due
    c.buffer[c.fill] = kCarriageReturn;
    c.buffer[c.fill + 1] = kLineFeed;
    c.fill += 2;
    return;
  }
  channels_->putBytes(channel, "\r\n");
}

void TextFile::closeAll() {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    if (channels_->slots[channel]) channels_->close(channel);
  }
  channels_->finishPendingReplace();
  channels_->releaseFolder();
}

void TextFile::deleteFiles(std::string_view name) {
  FullPath fullPath = fullPathOf(host_, name);
  if (fullPath.components.empty()) raise(errc::kFileNotFound);
  ResolvedPath directory = resolvePath(host_, fullPath, fullPath.components.size() - 1);
  std::vector<HostFiles::Entry> entries;
  if (int error = host_.listDirectory(directory.path, entries); error != 0) {
    // Without a descriptor left the folder cannot be looked at: that is no
    // proof that nothing matches.
    if (conditionOf(error) == HostCondition::kTooManyOpen) raise(errc::kTooManyFiles);
    raise(errc::kFileNotFound);
  }
  std::vector<std::string> names =
      matchingFiles(entries, fullPath.components.back(), fullPath.isPattern());
  if (names.empty()) raise(errc::kFileNotFound);
  const std::string prefix = directory.path == "/"   ? "/"
                             : directory.path == "." ? ""
                                                     : directory.path + "/";
  for (const std::string& file : names) {
    std::string path = prefix + file;
    if (channels_->isOpenPath(path)) raise(errc::kFileAlreadyOpen);
    if (int error = host_.unlink(path); error != 0) {
      raiseHostError(FileOperation::kDelete, error, "cannot delete " + quoted(file));
    }
  }
}

TextFile::Content TextFile::contentOf(std::string_view name) {
  return contentAt(resolvePath(host_, fullPathOf(host_, name)).path);
}

TextFile::Content TextFile::contentAt(const std::string& path) {
  HostFiles::EntryKind kind = HostFiles::EntryKind::kOther;
  std::uint64_t size = 0;
  if (int error = host_.status(path, kind, size); error != 0) {
    return error == ENOENT || error == ENOTDIR ? Content::kNoFile : Content::kData;
  }
  if (kind != HostFiles::EntryKind::kOrdinaryFile) return Content::kNoFile;
  return size == 0 ? Content::kEmptyFile : Content::kData;
}

void TextFile::rename(std::string_view oldName, std::string_view newName) {
  auto checked = [&](std::string_view name) {
    FullPath fullPath = fullPathOf(host_, name);
    if (fullPath.isPattern()) raise(errc::kBadFileName);
    ResolvedPath resolved = resolvePath(host_, fullPath);
    if (channels_->isOpenPath(resolved.path)) raise(errc::kFileAlreadyOpen);
    return resolved;
  };
  ResolvedPath newPath = checked(newName);
  ResolvedPath oldPath = checked(oldName);
  // Only files are renamed: a directory of the old name is no such file.
  if (oldPath.namesDirectory) raise(errc::kFileNotFound);
  if (int error = host_.renameNoReplace(oldPath.path, newPath.path); error != 0) {
    raiseHostError(FileOperation::kRename, error,
                   "cannot rename " + quoted(oldName) + " to " + quoted(newName),
                   oldPath.directoryMissing || newPath.directoryMissing);
  }
}

}  // namespace t2a
