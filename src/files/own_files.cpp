#include "files/own_files.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "files/channels.h"
#include "files/host_errors.h"
#include "files/host_files.h"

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
std::string OwnFiles::exactPath(std::string_view name) {
  std::string directory = currentDirectory();
  if (directory.empty()) return std::string(name);
  if (directory != "/") directory += '/';
  return directory + std::string(name);
}

std::string OwnFiles::currentDirectory() {
  std::string directory;
  if (host_.currentDirectory(directory) != 0) raise(errc::kDeviceUnavailable);
  return directory;
}

std::string OwnFiles::folderPath() {
  std::string directory = currentDirectory();
  return directory.empty() ? "." : directory;
}

// Someone else's entry put there since the output was put in place (a
// link to a file this user may read, a FIFO) is not listed as the output.
void OwnFiles::openForReading(int channel, ExactName exact) {
  const std::string_view name = exact.name;
  channels_.requireFree(channel);
  const std::string path = exactPath(name);
  HostFiles::Look look;
  if (host_.lookAt(path, look) == 0) {
    if (const std::string foreign = foreignKind(look); !foreign.empty()) {
      raise(errc::kFileNotFound, "cannot open " + std::string(name), "someone else's: " + foreign);
    }
  }
  HostFiles::Handle handle;
  if (const int error = channels_.openAt(path, handle); error != 0) {
    raiseHostError(FileOperation::kOpenRead, error, "cannot open " + std::string(name));
  }
  channels_.occupy(channel, FileChannel::Mode::kReading, handle, path, std::string(name));
}

// A new file under the name with kPartSuffix after it, created by this
// call: what stands there is a leftover of a run that failed or was
// killed, removed unopened, unless it is another user's. A directory of the
// name itself is refused now, as the open of a file to write would be.
void OwnFiles::openForReplacing(int channel, ExactName exact) {
  const std::string_view name = exact.name;
  channels_.requireFree(channel);
  const std::string path = exactPath(name);
  if (channels_.isOpenPath(path)) raise(errc::kFileAlreadyOpen);
  const std::string shownPart = std::string(name) + std::string(kPartSuffix);
  HostFiles::Look look;
  if (host_.lookAt(path, look) == 0 && look.exists && !look.link &&
      look.kind == HostFiles::EntryKind::kDirectory) {
    raiseHostError(FileOperation::kOpenWrite, EISDIR, "cannot create " + std::string(name));
  }
  const std::string partPath = path + std::string(kPartSuffix);
  if (host_.lookAt(partPath, look) == 0 && look.exists) {
    if (!look.ours) {
      raise(errc::kFileAlreadyExists, "cannot remove " + shownPart, "another user's file");
    }
    if (const int error = host_.unlink(partPath); error != 0 && error != ENOENT) {
      raise(errc::kFileAlreadyExists, "cannot remove " + shownPart, std::strerror(error));
    }
  }
  HostFiles::Handle handle;
  int error;
  while ((error = host_.createNew(partPath, handle)) == EINTR) channels_.takeRequests();
  if (error != 0) raiseHostError(FileOperation::kOpenWrite, error, "cannot create " + shownPart);
  channels_.occupy(channel, FileChannel::Mode::kWriting, handle, path, shownPart);
  channels_.slots[channel]->partPath = partPath;
  channels_.keptBlocks.reset();
  channels_.blocksLeft.reset();
}

// The finished output becomes the name, the previous one (when it held
// data) the backup, so that at every instant the name holds a complete
// output. Each failure names the file it left and where.
void OwnFiles::putInPlace(int channel, ExactName backupExact) {
  const std::string_view backupName = backupExact.name;
  FileChannel& c = channels_.open(channel);
  if (c.partPath.empty()) raise(errc::kBadFileMode);
  if (c.mode == FileChannel::Mode::kWriting && c.handle && (c.fill > 0 || c.emptyFirst)) {
    channels_.writeBlock(channel, true);
  }
  if (!c.handle) raise(errc::kDeviceIoError);
  if (const int error = host_.sync(*c.handle); error != 0) {
    channels_.failBlock(channel, error, false, "cannot sync ");
  }
  const std::string path = c.path;
  const std::string part = c.partPath;
  const std::string shown = c.shown.substr(0, c.shown.size() - kPartSuffix.size());
  HostFiles::Look old;
  if (const int error = host_.lookAt(path, old); error != 0) {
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
  if (previousFile && old.size > 0 && host_.lookAt(backup, before) == 0) {
    if (const std::string foreign = foreignKind(before); !foreign.empty()) {
      raise(errc::kFileAlreadyExists, shownBackup + " is someone else's", foreign);
    }
  }
  if (previousFile) host_.setMode(*c.handle, old.mode);
  WholeBlocks& kept = channels_.wholeBlocks;
  const std::uint64_t blocks =
      kept.active && kept.channel == channel ? kept.blocksWithin(c.accepted) : 0;
  std::unique_ptr<FileChannel> closing = std::move(channels_.slots[channel]);
  if (kept.channel == channel) kept = WholeBlocks{};
  const auto leftInPart = [&](FileOperation operation, int error, std::string what) {
    channels_.blocksLeft = blocks;
    raiseHostError(operation, error, std::move(what));
  };
  if (const int error = host_.close(*closing->handle); error != 0) {
    leftInPart(FileOperation::kBlockWrite, error, "cannot close " + closing->shown);
  }
  const std::string shownPart = closing->shown;
  if (previousFile && old.size > 0) {
    int error = host_.exchange(part, path);
    if (error == 0) {
      // The previous output now stands at the part name.
      if (const int moved = host_.replace(part, backup); moved != 0) {
        raise(hostErrorCode(FileOperation::kPutInPlace, moved),
              "cannot rename " + shownPart + " to " + shownBackup,
              std::string(std::strerror(moved)) + "; the previous output is left in " + shownPart);
      }
    } else if (unsupported(error)) {
      // A second name for the previous output, then the new one over it; or,
      // without links, the previous one moved first.
      if (const int gone = host_.unlink(backup); gone != 0 && gone != ENOENT) {
        leftInPart(FileOperation::kPutInPlace, gone, "cannot replace " + shownBackup);
      }
      error = host_.linkTo(path, backup);
      if (error != 0 && unsupported(error)) error = host_.replace(path, backup);
      if (error != 0) {
        leftInPart(FileOperation::kPutInPlace, error,
                   "cannot keep " + shown + " as " + shownBackup);
      }
      if (const int moved = host_.replace(part, path); moved != 0) {
        leftInPart(FileOperation::kPutInPlace, moved,
                   "cannot rename " + shownPart + " to " + shown);
      }
    } else {
      leftInPart(FileOperation::kPutInPlace, error, "cannot rename " + shownPart + " to " + shown);
    }
  } else if (const int error = host_.replace(part, path); error != 0) {
    leftInPart(FileOperation::kPutInPlace, error, "cannot rename " + shownPart + " to " + shown);
  }
  if (const int error = host_.syncDirectory(folderPath()); error != 0) {
    raiseHostError(FileOperation::kBlockWrite, error, "cannot sync the folder of " + shown);
  }
}

void OwnFiles::releaseFolder() {
  if (!folderLock_) return;
  host_.close(*folderLock_);
  folderLock_.reset();
}

std::optional<std::uint64_t> OwnFiles::blocksLeftInPart() const { return channels_.blocksLeft; }

// A folder that cannot be written is refused first, as the first change in
// it would be; then the lock file is opened (made when missing) and its
// write lock taken.
void OwnFiles::lockFolder() {
  const std::string folder = folderPath();
  if (const int error = host_.mayWriteIn(folder); error != 0) {
    raiseHostError(FileOperation::kDelete, error, "cannot write in this folder");
  }
  const std::string path = exactPath(kLockName);
  HostFiles::Handle handle = -1;
  const int error = host_.lockFile(path, handle);
  if (error == 0) {
    folderLock_ = handle;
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

OwnFiles::OwnEntry OwnFiles::entryAt(ExactName name) {
  HostFiles::Look look;
  if (const int error = host_.lookAt(exactPath(name.name), look); error != 0) {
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

}  // namespace t2a
