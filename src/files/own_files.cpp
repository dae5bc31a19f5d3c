// The program's own files: names matched byte for byte in the run's folder,
// what stands at them, the output written under a part name and put in
// place only after a good run, and the folder's lock.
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

// The output is written under its name with this after it.
constexpr std::string_view kPartSuffix = ".part";
// The file whose write lock is the folder's: never removed, so that every
// run locks the same file.
constexpr std::string_view kLockName = ".AMSAT.KEP.lock";

bool unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP ||
         error == EPERM;
}

// What makes an entry someone else's; empty for a directory, a file of this
// user or nothing.
std::string foreignKind(const HostFiles::Look& look) {
  if (!look.exists) return {};
  if (look.link) return "a symbolic link";
  if (look.kind == HostFiles::EntryKind::kDirectory) return {};
  if (look.kind == HostFiles::EntryKind::kOther) return "a FIFO, a device or a socket";
  if (!look.ours) return "another user's file";
  return {};
}

}  // namespace

// The host path of one of the program's own names: in the run's folder,
// byte for byte.
std::string TextFile::Channels::exactPath(std::string_view name) {
  std::string directory = currentDirectory();
  if (directory.empty()) return std::string(name);
  if (directory != "/") directory += '/';
  return directory + std::string(name);
}

std::string TextFile::Channels::currentDirectory() {
  std::string directory;
  if (host.currentDirectory(directory) != 0) raise(errc::kDeviceUnavailable);
  return directory;
}

std::string TextFile::Channels::folderPath() {
  std::string directory = currentDirectory();
  return directory.empty() ? "." : directory;
}

// Someone else's entry put there since the output was put in place (a
// link to a file this user may read, a FIFO) is not listed as the output.
void TextFile::Channels::openExactForReading(int channel, std::string_view name) {
  requireFree(channel);
  const std::string path = exactPath(name);
  HostFiles::Look look;
  if (host.lookAt(path, look) == 0) {
    if (const std::string foreign = foreignKind(look); !foreign.empty()) {
      raise(errc::kFileNotFound, "cannot open " + std::string(name), "someone else's: " + foreign);
    }
  }
  HostFiles::Handle handle;
  bool created = false;
  if (const int error = openAt(path, false, handle, created); error != 0) {
    raiseHostError(FileOperation::kOpenRead, error, "cannot open " + std::string(name));
  }
  occupy(channel, FileChannel::Mode::kReading, handle, path, std::string(name));
}

// A new file under the name with kPartSuffix after it, created by this
// call: what stands there is a leftover of a run that failed or was
// killed, removed unopened, unless it is another user's. A directory of the
// name itself is refused now, as the open of a file to write would be.
void TextFile::Channels::openForReplacing(int channel, std::string_view name) {
  requireFree(channel);
  const std::string path = exactPath(name);
  if (isOpenPath(path)) raise(errc::kFileAlreadyOpen);
  const std::string shownPart = std::string(name) + std::string(kPartSuffix);
  HostFiles::Look look;
  if (host.lookAt(path, look) == 0 && look.exists && !look.link &&
      look.kind == HostFiles::EntryKind::kDirectory) {
    raiseHostError(FileOperation::kOpenWrite, EISDIR, "cannot create " + std::string(name));
  }
  const std::string partPath = path + std::string(kPartSuffix);
  if (host.lookAt(partPath, look) == 0 && look.exists) {
    if (!look.ours) {
      raise(errc::kFileAlreadyExists, "cannot remove " + shownPart, "another user's file");
    }
    if (const int error = host.unlink(partPath); error != 0 && error != ENOENT) {
      raise(errc::kFileAlreadyExists, "cannot remove " + shownPart, std::strerror(error));
    }
  }
  HostFiles::Handle handle;
  int error;
  while ((error = host.createNew(partPath, handle)) == EINTR) takeRequests();
  if (error != 0) raiseHostError(FileOperation::kOpenWrite, error, "cannot create " + shownPart);
  occupy(channel, FileChannel::Mode::kWriting, handle, path, shownPart, true);
  slots[channel]->partPath = partPath;
  keptBlocks.reset();
  blocksLeft.reset();
}

void TextFile::Channels::settlePart(const std::string& partPath, bool cutFailed) {
  if (cutFailed || (keptBlocks && *keptBlocks > 0)) {
    if (!cutFailed) blocksLeft = keptBlocks;
    return;
  }
  host.unlink(partPath);
}

// A part file whose channel a failing write freed.
void TextFile::Channels::finishPendingReplace() {
  if (!pendingReplace) return;
  PendingReplace pending = std::move(*pendingReplace);
  pendingReplace.reset();
  if (pending.handle) host.close(*pending.handle);
  settlePart(pending.partPath, pending.cutFailed);
}

// The close of an output that is not put in place: the run failed, was
// stopped or made nothing.
void TextFile::Channels::closeReplacing(int channel) {
  std::unique_ptr<FileChannel> c = std::move(slots[channel]);
  if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
  if (c->handle) host.close(*c->handle);
  settlePart(c->partPath, c->cutFailed);
}

// The finished output becomes the name, the previous one (when it held
// data) the backup, so that at every instant the name holds a complete
// output. Each failure names the file it left and where.
void TextFile::Channels::putInPlace(int channel, std::string_view backupName) {
  FileChannel& c = open(channel);
  if (c.partPath.empty()) raise(errc::kBadFileMode);
  if (c.mode == FileChannel::Mode::kWriting && c.handle && (c.fill > 0 || c.emptyFirst)) {
    writeBlock(channel, true);
  }
  if (!c.handle) raise(errc::kDeviceIoError);
  if (const int error = host.sync(*c.handle); error != 0) {
    failBlock(channel, error, false, "cannot sync ");
  }
  const std::string path = c.path;
  const std::string part = c.partPath;
  const std::string shown = c.shown.substr(0, c.shown.size() - kPartSuffix.size());
  HostFiles::Look old;
  if (const int error = host.lookAt(path, old); error != 0) {
    raiseHostError(FileOperation::kPutInPlace, error, "cannot look at " + shown);
  }
  if (const std::string foreign = foreignKind(old); !foreign.empty()) {
    raise(errc::kFileAlreadyExists, shown + " is someone else's", foreign);
  }
  const bool previousFile = old.exists && old.kind == HostFiles::EntryKind::kOrdinaryFile;
  // The backup is replaced only by a previous output with data; what
  // stands there then is looked at again, as the look at the start may be
  // old.
  const std::string backup = exactPath(backupName);
  const std::string shownBackup(backupName);
  HostFiles::Look before;
  if (previousFile && old.size > 0 && host.lookAt(backup, before) == 0) {
    if (const std::string foreign = foreignKind(before); !foreign.empty()) {
      raise(errc::kFileAlreadyExists, shownBackup + " is someone else's", foreign);
    }
  }
  if (previousFile) host.setMode(*c.handle, old.mode);
  const std::uint64_t blocks = wholeBlocks.active && wholeBlocks.channel == channel
                                   ? wholeBlocks.blocksWithin(c.accepted)
                                   : 0;
  std::unique_ptr<FileChannel> closing = std::move(slots[channel]);
  if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
  const auto leftInPart = [&](FileOperation operation, int error, std::string what) {
    blocksLeft = blocks;
    raiseHostError(operation, error, std::move(what));
  };
  if (const int error = host.close(*closing->handle); error != 0) {
    leftInPart(FileOperation::kBlockWrite, error, "cannot close " + closing->shown);
  }
  const std::string shownPart = closing->shown;
  if (previousFile && old.size > 0) {
    int error = host.exchange(part, path);
    if (error == 0) {
      // The previous output now stands at the part name.
      if (const int moved = host.replace(part, backup); moved != 0) {
        raise(hostErrorCode(FileOperation::kPutInPlace, moved),
              "cannot rename " + shownPart + " to " + shownBackup,
              std::string(std::strerror(moved)) + "; the previous output is left in " + shownPart);
      }
    } else if (unsupported(error)) {
      // A second name for the previous output, then the new one over it; or,
      // without links, the previous one moved first.
      if (const int gone = host.unlink(backup); gone != 0 && gone != ENOENT) {
        leftInPart(FileOperation::kPutInPlace, gone, "cannot replace " + shownBackup);
      }
      error = host.linkTo(path, backup);
      if (error != 0 && unsupported(error)) error = host.replace(path, backup);
      if (error != 0) {
        leftInPart(FileOperation::kPutInPlace, error,
                   "cannot keep " + shown + " as " + shownBackup);
      }
      if (const int moved = host.replace(part, path); moved != 0) {
        leftInPart(FileOperation::kPutInPlace, moved,
                   "cannot rename " + shownPart + " to " + shown);
      }
    } else {
      leftInPart(FileOperation::kPutInPlace, error, "cannot rename " + shownPart + " to " + shown);
    }
  } else if (const int error = host.replace(part, path); error != 0) {
    leftInPart(FileOperation::kPutInPlace, error, "cannot rename " + shownPart + " to " + shown);
  }
  if (const int error = host.syncDirectory(folderPath()); error != 0) {
    raiseHostError(FileOperation::kBlockWrite, error, "cannot sync the folder of " + shown);
  }
}

void TextFile::Channels::releaseFolder() {
  if (!folderLock) return;
  host.close(*folderLock);
  folderLock.reset();
}

void TextFile::openForReading(int channel, ExactName name) {
  channels_->openExactForReading(channel, name.name);
}

void TextFile::openForReplacing(int channel, ExactName name) {
  channels_->openForReplacing(channel, name.name);
}

void TextFile::putInPlace(int channel, ExactName backup) {
  channels_->putInPlace(channel, backup.name);
}

std::optional<std::uint64_t> TextFile::blocksLeftInPart() const { return channels_->blocksLeft; }

// A folder that cannot be written is refused first, as the first change in
// it would be; then the lock file is opened (made when missing) and its
// write lock taken.
void TextFile::lockFolder() {
  const std::string folder = channels_->folderPath();
  if (const int error = host_.mayWriteIn(folder); error != 0) {
    raiseHostError(FileOperation::kDelete, error, "cannot write in this folder");
  }
  const std::string path = channels_->exactPath(kLockName);
  HostFiles::Handle handle = -1;
  const int error = host_.lockFile(path, handle);
  if (error == 0) {
    channels_->folderLock = handle;
    return;
  }
  if (error == EWOULDBLOCK || error == EAGAIN) {
    raise(errc::kFileAlreadyOpen, "another run is converting in this folder", "");
  }
  // A file system without locks is used without one.
  if (error == ENOLCK || error == EOPNOTSUPP) {
    host_.close(handle);
    return;
  }
  const std::string shown(kLockName);
  if (error == HostFiles::kNotAnOrdinaryFile) {
    raise(errc::kFileAlreadyOpen, "cannot lock the folder", shown + " is not an ordinary file");
  }
  if (conditionOf(error) == HostCondition::kTooManyOpen) {
    raiseHostError(FileOperation::kOpenWrite, error, "cannot lock the folder");
  }
  HostFiles::Look look;
  if (host_.lookAt(path, look) == 0 && look.exists) {
    raise(errc::kFileAlreadyOpen, "cannot open " + shown, std::strerror(error));
  }
  raiseHostError(FileOperation::kDelete, error, "cannot create " + shown);
}

TextFile::OwnEntry TextFile::entryAt(ExactName name) {
  HostFiles::Look look;
  if (const int error = host_.lookAt(channels_->exactPath(name.name), look); error != 0) {
    raiseHostError(FileOperation::kOpenRead, error, "cannot look at " + std::string(name.name));
  }
  OwnEntry entry;
  entry.foreign = foreignKind(look);
  if (!look.exists) {
    entry.standing = OwnEntry::kNothing;
  } else if (!entry.foreign.empty()) {
    entry.standing = OwnEntry::kSomeoneElses;
  } else if (look.kind == HostFiles::EntryKind::kDirectory) {
    entry.standing = OwnEntry::kDirectory;
  } else {
    entry.standing = look.size == 0 ? OwnEntry::kEmptyFile : OwnEntry::kData;
  }
  return entry;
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
