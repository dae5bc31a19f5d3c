// The program's own files: names matched byte for byte in the current
// directory, the output written under a part name and put in place at its
// close, and the folder's lock.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "files/channels.h"
#include "files/host_errors.h"
#include "files/host_files.h"
#include "files/text_file.h"

namespace t2a {

namespace {

// The output replaced at its close is written under its name with this
// after it.
constexpr std::string_view kPartSuffix = ".part";

}  // namespace

// The host path of one of the program's own names: in the current
// directory, byte for byte.
std::string TextFile::Channels::exactPath(std::string_view name) {
  std::string directory = currentDirectory();
  if (directory != "/") directory += '/';
  return directory + std::string(name);
}

std::string TextFile::Channels::currentDirectory() {
  std::string directory;
  if (host.currentDirectory(directory) != 0) raise(errc::kDeviceUnavailable);
  return directory;
}

void TextFile::Channels::openExactForReading(int channel, std::string_view name) {
  requireFree(channel);
  const std::string path = exactPath(name);
  HostFiles::Handle handle;
  bool created = false;
  if (const int error = openAt(path, false, handle, created); error != 0) {
    raiseHostError(FileOperation::kOpenRead, error, "cannot open " + std::string(name));
  }
  occupy(channel, FileChannel::Mode::kReading, handle, path, std::string(name));
}

// A new file under the name with kPartSuffix after it, created by this
// call: what stands there is a leftover of a run that was killed, and is
// removed unopened. A directory of the name itself is refused now, as the
// open of a file to write would be.
void TextFile::Channels::openForReplacing(int channel, std::string_view name) {
  requireFree(channel);
  const std::string path = exactPath(name);
  if (isOpenPath(path)) raise(errc::kFileAlreadyOpen);
  HostFiles::EntryKind kind = HostFiles::EntryKind::kOther;
  std::uint64_t size = 0;
  if (host.status(path, kind, size) == 0 && kind == HostFiles::EntryKind::kDirectory) {
    raiseHostError(FileOperation::kOpenWrite, EISDIR, "cannot create " + std::string(name));
  }
  const std::string partPath = path + std::string(kPartSuffix);
  host.unlink(partPath);
  HostFiles::Handle handle;
  int error;
  while ((error = host.createNew(partPath, handle)) == EINTR) takeRequests();
  if (error != 0) {
    raiseHostError(FileOperation::kOpenWrite, error,
                   "cannot create " + std::string(name) + std::string(kPartSuffix));
  }
  occupy(channel, FileChannel::Mode::kWriting, handle, path, std::string(name), true);
  slots[channel]->partPath = partPath;
}

// Puts a replacing file in place: synced, renamed over its name, and the
// directory synced. The handle is released whatever happens; on a failure
// the file stays under its part name, which the failure names.
void TextFile::Channels::putInPlace(HostFiles::Handle handle, const std::string& partPath,
                                    const std::string& path, const std::string& shown) {
  const std::string part = shown + std::string(kPartSuffix);
  const auto leftAside = [&](int error, std::string what) {
    raise(hostErrorCode(FileOperation::kBlockWrite, error), std::move(what),
          std::string(std::strerror(error)) + "; the output is left in " + part);
  };
  if (const int error = host.sync(handle); error != 0) {
    host.close(handle);
    leftAside(error, "cannot sync " + part);
  }
  if (const int error = host.close(handle); error != 0) leftAside(error, "cannot close " + part);
  if (const int error = host.replace(partPath, path); error != 0) {
    leftAside(error, "cannot rename " + part + " to " + shown);
  }
  const std::string directory = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
  if (const int error = host.syncDirectory(directory); error != 0) {
    raiseHostError(FileOperation::kBlockWrite, error, "cannot sync the folder of " + shown);
  }
}

// A replacing file whose channel a failing write freed.
void TextFile::Channels::finishPendingReplace() {
  if (!pendingReplace) return;
  PendingReplace pending = std::move(*pendingReplace);
  pendingReplace.reset();
  if (!pending.handle) return;
  putInPlace(*pending.handle, pending.partPath, pending.path, pending.shown);
}

// The channel is free before the file is put in place: a failure there is
// not tried again, and leaves the file under its part name.
void TextFile::Channels::closeReplacing(int channel) {
  std::unique_ptr<FileChannel> c = std::move(slots[channel]);
  if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
  if (!c->handle) return;
  if (c->cutFailed) {
    host.close(*c->handle);
    return;
  }
  putInPlace(*c->handle, c->partPath, c->path, c->shown);
}

void TextFile::openForReading(int channel, ExactName name) {
  channels_->openExactForReading(channel, name.name);
}

void TextFile::openForReplacing(int channel, ExactName name) {
  channels_->openForReplacing(channel, name.name);
}

void TextFile::lockFolder() {
  const int error = host_.lockDirectory(channels_->currentDirectory());
  if (error == EWOULDBLOCK || error == EAGAIN) {
    raise(errc::kFileAlreadyOpen, "another run is converting in this folder", "");
  }
  // A file system without locks is used without one.
  if (conditionOf(error) == HostCondition::kTooManyOpen) {
    raiseHostError(FileOperation::kOpenWrite, error, "cannot lock the folder");
  }
}

void TextFile::deleteFile(ExactName name) {
  const std::string path = channels_->exactPath(name.name);
  HostFiles::EntryKind kind = HostFiles::EntryKind::kOther;
  std::uint64_t size = 0;
  // Only a file (or a link to one) is deleted; anything else is no such file.
  if (host_.status(path, kind, size) != 0 || kind != HostFiles::EntryKind::kOrdinaryFile) {
    raise(errc::kFileNotFound);
  }
  if (channels_->isOpenPath(path)) raise(errc::kFileAlreadyOpen);
  if (int error = host_.unlink(path); error != 0) {
    raiseHostError(FileOperation::kDelete, error, "cannot delete " + std::string(name.name));
  }
}

TextFile::Content TextFile::contentOf(ExactName name) {
  return contentAt(channels_->exactPath(name.name));
}

void TextFile::rename(ExactName oldName, ExactName newName) {
  const std::string newPath = channels_->exactPath(newName.name);
  const std::string oldPath = channels_->exactPath(oldName.name);
  if (channels_->isOpenPath(newPath) || channels_->isOpenPath(oldPath)) {
    raise(errc::kFileAlreadyOpen);
  }
  HostFiles::EntryKind kind = HostFiles::EntryKind::kOther;
  std::uint64_t size = 0;
  // Only files are renamed: a directory of the old name is no such file.
  if (host_.status(oldPath, kind, size) == 0 && kind == HostFiles::EntryKind::kDirectory) {
    raise(errc::kFileNotFound);
  }
  if (int error = host_.renameNoReplace(oldPath, newPath); error != 0) {
    raiseHostError(
        FileOperation::kRename, error,
        "cannot rename " + std::string(oldName.name) + " to " + std::string(newName.name));
  }
}

}  // namespace t2a
