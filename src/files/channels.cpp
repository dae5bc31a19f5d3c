#include "files/channels.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/failure.h"
#include "base/steps.h"
#include "files/file_name.h"
#include "files/host_errors.h"
#include "files/host_files.h"
#include "files/name_resolution.h"

namespace t2a {

bool ChannelTable::isOpenPath(const std::string& path) const {
  return std::any_of(slots.begin(), slots.end(), [&](const std::unique_ptr<FileChannel>& slot) {
    return slot && slot->path == path;
  });
}

// Closes the host file, if any, without looking at the result, and frees
// the channel. The file kept to whole blocks keeps its descriptor for the
// cut.
void ChannelTable::abandon(int channel) {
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
// for the channel, 68 for a device), then the host open. A directory is
// refused at the open.
void ChannelTable::openFile(int channel, std::string_view name) {
  if (name.empty()) raise(errc::kBadFileNameOrNumber);
  bool device = isDeviceName(name);
  FullPath fullPath;
  if (!device) {
    fullPath = fullPathOf(host, name);
    if (fullPath.isPattern()) raise(errc::kBadFileName);
  }
  requireFree(channel);
  if (device) raise(errc::kDeviceUnavailable);
  if (openAsTyped(channel, name)) return;
  ResolvedPath resolved = resolvePath(host, fullPath);
  HostFiles::Handle handle;
  if (const int error = openAt(resolved.path, handle); error != 0) {
    raiseHostError(FileOperation::kOpenRead, error, "cannot open " + quoted(name),
                   resolved.directoryMissing);
  }
  occupy(channel, FileChannel::Mode::kReading, handle, resolved.path, quoted(name));
}

int ChannelTable::openAt(const std::string& path, HostFiles::Handle& handle) {
  int error;
  while ((error = host.openForReading(path, handle)) == EINTR) takeRequests();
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
bool ChannelTable::openAsTyped(int channel, std::string_view name) {
  const std::string path = fullPathOf(host, name, true).hostPath();
  HostFiles::Handle handle;
  const int error = openAt(path, handle);
  if (error == ENOENT || error == ENOTDIR || error == EISDIR) return false;
  if (error != 0) raiseHostError(FileOperation::kOpenRead, error, "cannot open " + quoted(name));
  occupy(channel, FileChannel::Mode::kReading, handle, path, quoted(name));
  return true;
}

void ChannelTable::occupy(int channel, FileChannel::Mode mode, HostFiles::Handle handle,
                          const std::string& path, std::string shown) {
  auto opened = std::make_unique<FileChannel>();
  opened->mode = mode;
  opened->handle = handle;
  opened->path = path;
  opened->shown = std::move(shown);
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
void ChannelTable::putBytes(int channel, std::string_view bytes,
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

// Writes the waiting bytes as one block, cutting the file to length 0
// first when no block was written yet. The buffer counts as empty as soon
// as the block write begins.
void ChannelTable::writeBlock(int channel, bool closing) {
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
void ChannelTable::failBlock(int channel, int error, bool closing, std::string_view operation) {
  const HostCondition condition = conditionOf(error);
  std::string what = std::string(operation) + slots[channel]->shown;
  if (condition == HostCondition::kFull || (closing && isRefusal(condition))) abandon(channel);
  raiseHostError(FileOperation::kBlockWrite, error, std::move(what));
}

void ChannelTable::close(int channel) {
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

void ChannelTable::closeAll() {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    if (slots[channel]) close(channel);
  }
  finishPendingReplace();
}

void ChannelTable::settlePart(const std::string& partPath, bool cutFailed) {
  if (cutFailed || (keptBlocks && *keptBlocks > 0)) {
    if (!cutFailed) blocksLeft = keptBlocks;
    return;
  }
  host.unlink(partPath);
}

// A part file whose channel a failing write freed.
void ChannelTable::finishPendingReplace() {
  if (!pendingReplace) return;
  PendingReplace pending = std::move(*pendingReplace);
  pendingReplace.reset();
  if (pending.handle) host.close(*pending.handle);
  settlePart(pending.partPath, pending.cutFailed);
}

// The close of an output that is not put in place: the run failed, was
// stopped or made nothing.
void ChannelTable::closeReplacing(int channel) {
  std::unique_ptr<FileChannel> c = std::move(slots[channel]);
  if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
  if (c->handle) host.close(*c->handle);
  settlePart(c->partPath, c->cutFailed);
}

// The waiting bytes of marked blocks are written first (a failure there
// only moves the end back), then the file is cut to the end of the last
// marked block that the host accepted. An open channel stays open with
// nothing waiting, for the close; a descriptor kept after a failing write
// freed the channel is closed here, as that write would have closed it.
bool ChannelTable::cutToWholeBlocks() {
  if (!wholeBlocks.active) return true;
  WholeBlocks kept = std::move(wholeBlocks);
  wholeBlocks = WholeBlocks{};
  if (kept.channel == 0 || !slots[kept.channel]) {
    const std::uint64_t end = kept.lastEndWithin(kept.freedAccepted);
    keptBlocks = kept.blocksWithin(end);
    if (!kept.freedHandle) return end == kept.freedAccepted;
    const bool cut = host.truncate(*kept.freedHandle, end) == 0;
    // A part file keeps its descriptor for the next close of all channels,
    // which keeps or removes it.
    if (pendingReplace && pendingReplace->handle == kept.freedHandle) {
      if (!cut) pendingReplace->cutFailed = true;
      return cut;
    }
    host.close(*kept.freedHandle);
    return cut;
  }
  FileChannel& c = *slots[kept.channel];
  const std::uint64_t wanted = kept.marks.back();
  if (c.handle && wanted > c.accepted) {
    const size_t waiting = std::min(static_cast<size_t>(wanted - c.accepted), c.fill);
    size_t stored = 0;
    host.write(*c.handle, c.buffer.data(), waiting, stored);
    c.accepted += stored;
  }
  c.fill = 0;
  c.emptyFirst = false;
  const std::uint64_t end = kept.lastEndWithin(c.accepted);
  keptBlocks = kept.blocksWithin(end);
  if (!c.handle) return end == c.accepted;
  const bool cut = host.truncate(*c.handle, end) == 0;
  if (!cut) c.cutFailed = true;
  return cut;
}

}  // namespace t2a
