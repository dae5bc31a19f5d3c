#include "files/text_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/short_copy.h"
#include "files/file_name.h"
#include "files/host_errors.h"
#include "files/host_files.h"
#include "files/name_resolution.h"
#include "base/steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace t2a {

namespace {

constexpr int kChannelCount = 255;
constexpr char kEndOfDataMark = '\x1A';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr int kEndOfData = -1;
constexpr size_t kBlock = TextFile::kBlockSize;
// A scan for stop bytes loads 16 bytes at a time, up to 15 past its end.
constexpr size_t kScanSlack = 15;

// The output replaced at its close is written under its name with this
// after it.
constexpr std::string_view kPartSuffix = ".part";

// ---------------------------------------------------------------------------
// Channels.

// The bytes that end a run of ordinary bytes within an item.
template <char... Stops>
struct StopBytes {};

struct FileChannel {
  enum class Mode { kReading, kWriting };

  Mode mode;
  // Empty once a host close failed at device level: the host has released
  // the handle, the channel stays open until the next close frees it.
  std::optional<HostFiles::Handle> handle;
  std::string path;
  std::string shown;  // the file as the messages name it
  // Set when the bytes go to a file of this path that the close renames to
  // `path` (TextFile::openForReplacing).
  std::string partPath;
  std::uint64_t bytesRead = 0;
  // The size of a file read when it was opened: a file shorter than what
  // was read from it at its end was cut. Files that tell no size (those of
  // /proc) are never taken for cut.
  std::uint64_t sizeAtOpen = 0;
  bool cutFailed = false;  // a replacing file that could not be cut stays aside
  // One block, and room after it for the last 16-byte load of a scan.
  std::array<char, kBlock + kScanSlack> buffer{};
  size_t fill = 0;
  size_t position = 0;
  bool dataMayRemain = true;
  bool emptyFirst = true;
  bool created = false;        // the open for writing made the file
  std::uint64_t accepted = 0;  // bytes the host took from the block writes
  // Bytes a look-ahead read from the host beyond the buffer; blocks are
  // taken from here first.
  std::string ahead;
  size_t aheadTaken = 0;
};

// The file kept to whole blocks (TextFile::keepWholeBlocks).
struct WholeBlocks {
  bool active = false;
  int channel = 0;  // while the channel is open; 0 once a failing write freed it
  // After a failing write freed the channel: its descriptor, kept for the
  // cut, and what the host had accepted.
  std::optional<HostFiles::Handle> freedHandle;
  std::uint64_t freedAccepted = 0;
  // The ends of marked blocks in increasing order: all but the last few
  // are held by the host in full, the last ones may still wait in the
  // buffer. Those before the last one held go once there are kMarksKept.
  static constexpr size_t kMarksKept = 32;
  std::vector<std::uint64_t> marks;

  // Adds the mark `end` when the host holds `accepted` bytes.
  void mark(std::uint64_t accepted, std::uint64_t end) {
    if (marks.size() >= kMarksKept || marks.size() == marks.capacity()) {
      markForgettingHeld(accepted, end);
      return;
    }
    marks.push_back(end);
  }

  // Only the last block the host holds in full and those still waiting
  // count; the others go now and then, not at every block.
  [[gnu::noinline]] void markForgettingHeld(std::uint64_t accepted, std::uint64_t end) {
    size_t last = 0;
    while (last + 1 < marks.size() && marks[last + 1] <= accepted) ++last;
    marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(last));
    marks.push_back(end);
  }

  // The end of the last marked block within the first `length` bytes.
  std::uint64_t lastEndWithin(std::uint64_t length) const {
    std::uint64_t end = 0;
    for (std::uint64_t mark : marks) {
      if (mark <= length) end = mark;
    }
    return end;
  }
};

// A file written for replacing whose channel a failing write freed: it is
// put in place by the next close of all channels, after the cut.
struct PendingReplace {
  std::optional<HostFiles::Handle> handle;
  std::string partPath;
  std::string path;
  std::string shown;
};

// The bytes a look-ahead for the end of the source passes over: blanks,
// tabs, line ends and the zero bytes that item reading drops.
bool isBlankByte(char byte) {
  return byte == ' ' || byte == '\t' || byte == kCarriageReturn || byte == kLineFeed ||
         byte == '\0';
}

// A run of blank bytes at the start of a record, as the item reader takes
// it. When anything else follows, the reader's record is one whose first
// item is empty (an incompatible record) once the run holds a line end, so
// nothing after the run's third line end is ever read; the blanks that
// begin an item are skipped; and a line longer than the longest text fails
// at its first byte too many. A look-ahead keeps only what the reader can
// see, so a long run costs no memory.
class BlankRun {
 public:
  // True when `byte` (a blank byte) must be kept for the reader.
  bool keep(char byte) {
    if (lineEnds_ >= 3) return false;
    if (byte == '\0') {
      // Dropped by the reader, but it still parts a CR from the LF after it
      // and ends the blanks an item skips: the first one that does either is
      // kept, the rest change nothing.
      const bool matters = afterCarriageReturn_ || itemStart_;
      afterCarriageReturn_ = false;
      itemStart_ = false;
      return matters;
    }
    const bool afterCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = byte == kCarriageReturn;
    if (byte == kCarriageReturn || (byte == kLineFeed && !afterCarriageReturn)) {
      ++lineEnds_;
      itemStart_ = true;
      lineBytes_ = 0;
      return true;
    }
    if (byte == kLineFeed) return true;
    if (byte == ' ' && itemStart_) return false;
    itemStart_ = false;
    return ++lineBytes_ <= static_cast<size_t>(kMaxTextLength) + 1;
  }

 private:
  int lineEnds_ = 0;
  bool afterCarriageReturn_ = false;
  bool itemStart_ = true;
  size_t lineBytes_ = 0;
};

// What a look-ahead found in a piece of the data.
enum class Ahead { kOnlyBlanks, kMore, kEnd };

// Looks at bytes that stay as they are, counting the blanks into `run`.
Ahead scanKept(BlankRun& run, const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == kEndOfDataMark) return Ahead::kEnd;
    if (!isBlankByte(data[i])) return Ahead::kMore;
    run.keep(data[i]);
  }
  return Ahead::kOnlyBlanks;
}

}  // namespace

struct TextFile::Channels {
  explicit Channels(HostFiles& hostFiles) : host(hostFiles) {}

  HostFiles& host;
  std::array<std::unique_ptr<FileChannel>, kChannelCount + 1> slots;
  std::function<void()> requestCheck;
  std::uint64_t bytesSinceCheck = 0;
  WholeBlocks wholeBlocks;
  std::optional<PendingReplace> pendingReplace;

  void takeRequests() {
    if (requestCheck) requestCheck();
  }

  static bool inRange(int channel) { return channel >= 1 && channel <= kChannelCount; }

  // An open channel; 52 for a number out of range or a free channel.
  FileChannel& open(int channel) {
    if (!inRange(channel) || !slots[channel]) raise(errc::kBadFileNameOrNumber);
    return *slots[channel];
  }

  void requireFree(int channel) const {
    if (!inRange(channel)) raise(errc::kBadFileNameOrNumber);
    if (slots[channel]) raise(errc::kFileAlreadyOpen);
  }

  bool isOpenPath(const std::string& path) const {
    return std::any_of(slots.begin(), slots.end(), [&](const std::unique_ptr<FileChannel>& slot) {
      return slot && slot->path == path;
    });
  }

  // Closes the host file, if any, without looking at the result, and frees
  // the channel. The file kept to whole blocks keeps its descriptor for the
  // cut.
  void abandon(int channel) {
    FileChannel& c = *slots[channel];
    const bool kept = wholeBlocks.active && wholeBlocks.channel == channel;
    if (kept) {
      wholeBlocks.channel = 0;
      wholeBlocks.freedHandle = c.handle;
      wholeBlocks.freedAccepted = c.accepted;
    }
    if (!c.partPath.empty()) {
      pendingReplace = PendingReplace{c.handle, c.partPath, c.path, c.shown};
    } else if (!kept && c.handle) {
      host.close(*c.handle);
    }
    slots[channel].reset();
  }

  // --- reading bytes ---

  // The next byte, or kEndOfData. The end-of-data mark stays in place.
  int takeByte(FileChannel& c) {
    if (!c.dataMayRemain) return kEndOfData;
    if (c.position == c.fill && !readBlock(c)) return kEndOfData;
    char byte = c.buffer[c.position];
    if (byte == kEndOfDataMark) {
      c.dataMayRemain = false;
      return kEndOfData;
    }
    ++c.position;
    return static_cast<unsigned char>(byte);
  }

  // Gives back the byte just taken.
  static void giveBack(FileChannel& c) { --c.position; }

  // Reads from the host. A wait for the bytes that a signal or a key
  // interrupted takes the requests and reads again; the bytes are counted
  // for takeRequestsWhenDue.
  size_t readHost(FileChannel& c, char* data, size_t size) {
    size_t got = 0;
    int error;
    for (;;) {
      error = c.handle ? host.read(*c.handle, data, size, got) : EIO;
      if (error != EINTR) break;
      takeRequests();
    }
    if (error != 0) raiseHostError(FileOperation::kRead, error, "cannot read " + c.shown);
    if (got == 0 && size > 0) requireWhole(c);
    c.bytesRead += got;
    bytesSinceCheck += got;
    return got;
  }

  // At the end of the data: a file now shorter than what was read from it
  // was cut while it was read, and its end is no end of the source.
  void requireWhole(const FileChannel& c) {
    bool ordinary = false;
    std::uint64_t size = 0;
    if (!c.handle || host.sizeOf(*c.handle, ordinary, size) != 0) return;
    if (ordinary && c.sizeAtOpen > 0 && size < c.bytesRead) {
      raise(errc::kInputPastEndOfFile, "cannot read " + c.shown,
            "the file became shorter while it was read");
    }
  }

  // After every kRequestCheckBytes bytes read the requests are taken, so
  // that a source that never ends an item (zero bytes are dropped) or a run
  // of blanks that never ends still answers them.
  void takeRequestsWhenDue() {
    if (bytesSinceCheck < TextFile::kRequestCheckBytes) return;
    bytesSinceCheck = 0;
    takeRequests();
  }

  bool readBlock(FileChannel& c) {
    if (c.aheadTaken < c.ahead.size()) {
      const size_t n = std::min(kBlock, c.ahead.size() - c.aheadTaken);
      std::memcpy(c.buffer.data(), c.ahead.data() + c.aheadTaken, n);
      c.aheadTaken += n;
      if (c.aheadTaken == c.ahead.size()) {
        c.ahead.clear();
        c.aheadTaken = 0;
      }
      c.fill = n;
      c.position = 0;
      return true;
    }
    const size_t got = readHost(c, c.buffer.data(), kBlock);
    c.fill = got;
    c.position = 0;
    if (got == 0) c.dataMayRemain = false;
    takeRequestsWhenDue();
    return got > 0;
  }

  // True when only blank bytes are left before the end of the data. The
  // buffer and what an earlier look-ahead kept are looked at in place;
  // blocks read from the host go to the look-ahead's store, as much of
  // them as the reader can see.
  bool onlyBlanksLeft(FileChannel& c) {
    if (!c.dataMayRemain) return true;
    BlankRun run;
    for (Ahead found :
         {scanKept(run, c.buffer.data() + c.position, c.fill - c.position),
          scanKept(run, c.ahead.data() + c.aheadTaken, c.ahead.size() - c.aheadTaken)}) {
      if (found != Ahead::kOnlyBlanks) return found == Ahead::kEnd;
    }
    std::string kept;
    std::array<char, TextFile::kBlockSize> block;
    for (;;) {
      const size_t got = readHost(c, block.data(), block.size());
      if (got == 0) break;
      for (size_t i = 0; i < got; ++i) {
        if (block[i] == kEndOfDataMark) {
          c.ahead += kept;
          c.ahead.push_back(kEndOfDataMark);
          return true;
        }
        if (!isBlankByte(block[i])) {
          c.ahead += kept;
          c.ahead.append(block.data() + i, got - i);
          return false;
        }
        if (run.keep(block[i])) kept.push_back(block[i]);
      }
      takeRequestsWhenDue();
    }
    c.ahead += kept;
    return true;
  }

  // --- opening ---

  // The checks in their order (52, 64 and 68 from the name rules, 52 and 55
  // for the channel, 68 for a device, 55 for a file already open when
  // writing), then the host open. A directory is refused at the open.
  void openFile(int channel, std::string_view name, FileChannel::Mode mode) {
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
    int error;
    for (;;) {
      error = writing ? host.openForWriting(resolved.path, handle, created)
                      : host.openForReading(resolved.path, handle);
      if (error != EINTR) break;
      takeRequests();
    }
    const std::string what = (writing ? "cannot open for writing " : "cannot open ") + quoted(name);
    if (error != 0) raiseHostError(operation, error, what, resolved.directoryMissing);
    bool directory = false;
    error = host.isDirectory(handle, directory);
    if (error != 0 || directory) {
      host.close(handle);
      raiseHostError(operation, directory ? EISDIR : error, what);
    }
    occupy(channel, mode, handle, resolved.path, quoted(name), created);
  }

  // The host path of one of the program's own names: in the current
  // directory, byte for byte.
  std::string exactPath(std::string_view name) {
    std::string directory = currentDirectory();
    if (directory != "/") directory += '/';
    return directory + std::string(name);
  }

  std::string currentDirectory() {
    std::string directory;
    if (host.currentDirectory(directory) != 0) raise(errc::kDeviceUnavailable);
    return directory;
  }

  void openExactForReading(int channel, std::string_view name) {
    requireFree(channel);
    const std::string path = exactPath(name);
    const std::string what = "cannot open " + std::string(name);
    HostFiles::Handle handle;
    int error;
    while ((error = host.openForReading(path, handle)) == EINTR) takeRequests();
    if (error != 0) raiseHostError(FileOperation::kOpenRead, error, what);
    bool directory = false;
    error = host.isDirectory(handle, directory);
    if (error != 0 || directory) {
      host.close(handle);
      raiseHostError(FileOperation::kOpenRead, directory ? EISDIR : error, what);
    }
    occupy(channel, FileChannel::Mode::kReading, handle, path, std::string(name));
  }

  // A new file under the name with kPartSuffix after it, created by this
  // call: what stands there is a leftover of a run that was killed, and is
  // removed unopened. A directory of the name itself is refused now, as the
  // open of a file to write would be.
  void openForReplacing(int channel, std::string_view name) {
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
  void putInPlace(HostFiles::Handle handle, const std::string& partPath, const std::string& path,
                  const std::string& shown) {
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
  void finishPendingReplace() {
    if (!pendingReplace) return;
    PendingReplace pending = std::move(*pendingReplace);
    pendingReplace.reset();
    if (!pending.handle) return;
    putInPlace(*pending.handle, pending.partPath, pending.path, pending.shown);
  }

  // A name to read is opened with the case it was typed in first, so that
  // of two names that differ in case only the one typed is read, a file in
  // a folder that may be searched but not listed is found, and no folder is
  // listed when the name is there. False when the host finds no such name
  // (or the name is a directory): it is then matched without regard to
  // case.
  bool openAsTyped(int channel, std::string_view name) {
    const std::string path = fullPathOf(host, name, true).hostPath();
    HostFiles::Handle handle;
    int error;
    while ((error = host.openForReading(path, handle)) == EINTR) takeRequests();
    if (error == ENOENT || error == ENOTDIR) return false;
    if (error != 0) raiseHostError(FileOperation::kOpenRead, error, "cannot open " + quoted(name));
    bool directory = false;
    if (host.isDirectory(handle, directory) != 0 || directory) {
      host.close(handle);
      return false;
    }
    occupy(channel, FileChannel::Mode::kReading, handle, path, quoted(name));
    return true;
  }

  void occupy(int channel, FileChannel::Mode mode, HostFiles::Handle handle,
              const std::string& path, std::string shown, bool created = false) {
    auto opened = std::make_unique<FileChannel>();
    opened->mode = mode;
    opened->handle = handle;
    opened->path = path;
    opened->shown = std::move(shown);
    opened->created = created;
    if (mode == FileChannel::Mode::kReading) {
      bool ordinary = false;
      if (host.sizeOf(handle, ordinary, opened->sizeAtOpen) != 0 || !ordinary) opened->sizeAtOpen = 0;
    }
    slots[channel] = std::move(opened);
  }

  // --- reading items ---

  // Appends the bytes from the current position up to the first stop byte
  // in the block, or up to the block's end, and leaves the position there.
  template <char... Stops>
  static void appendRun(FileChannel& c, Text& raw, StopBytes<Stops...> stops);

  void collectQuoted(FileChannel& c, Text& raw);
  void collectUnquoted(FileChannel& c, Text& raw);
  bool readLineItem(FileChannel& c, Text& item);
  // Out of line: the common item takes readLineItem.
  [[gnu::noinline]] void readItemByteWise(FileChannel& c, Text& item);

  // --- writing bytes ---

  // Bytes go into the block buffer; a full buffer is written as a block only
  // when the next byte needs its room, at the step of `starts` that wrote
  // that byte (at the running step when `starts` is empty). Out of line: the
  // callers copy what fits themselves.
  [[gnu::noinline]] void putBytes(int channel, std::string_view bytes,
                                  std::span<const StepStart> starts = {}) {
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

  [[gnu::noinline]] void putBlanks(int channel, int n) {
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
  void writeBlock(int channel, bool closing) {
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
      // The blocks whose bytes were lost are whole no more.
      if (wholeBlocks.channel == channel) {
        while (wholeBlocks.marks.size() > 1 && wholeBlocks.marks.back() > c.accepted) {
          wholeBlocks.marks.pop_back();
        }
      }
      failBlock(channel, error, closing);
    }
  }

  // A full medium closes the file and frees the channel; so does a refusal
  // during a close. Any other failure leaves the channel open.
  [[noreturn]] void failBlock(int channel, int error, bool closing,
                              std::string_view operation = "cannot write ") {
    const HostCondition condition = conditionOf(error);
    std::string what = std::string(operation) + slots[channel]->shown;
    if (condition == HostCondition::kFull || (closing && isRefusal(condition))) abandon(channel);
    raiseHostError(FileOperation::kBlockWrite, error, std::move(what));
  }

  void close(int channel) {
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

  // The channel is free before the file is put in place: a failure there is
  // not tried again, and leaves the file under its part name.
  void closeReplacing(int channel) {
    std::unique_ptr<FileChannel> c = std::move(slots[channel]);
    if (wholeBlocks.channel == channel) wholeBlocks = WholeBlocks{};
    if (!c->handle) return;
    if (c->cutFailed) {
      host.close(*c->handle);
      return;
    }
    putInPlace(*c->handle, c->partPath, c->path, c->shown);
  }

  bool cutToWholeBlocks();
};

// The waiting bytes of marked blocks are written first (a failure there
// only moves the end back), then the file is cut to the end of the last
// marked block that the host accepted. An open channel stays open with
// nothing waiting, for the close; a descriptor kept after a failing write
// freed the channel is closed here, as that write would have closed it.
bool TextFile::Channels::cutToWholeBlocks() {
  if (!wholeBlocks.active) return true;
  WholeBlocks kept = std::move(wholeBlocks);
  wholeBlocks = WholeBlocks{};
  if (kept.channel == 0 || !slots[kept.channel]) {
    const std::uint64_t end = kept.lastEndWithin(kept.freedAccepted);
    if (!kept.freedHandle) return end == kept.freedAccepted;
    const bool cut = host.truncate(*kept.freedHandle, end) == 0;
    // A file to be put in place keeps its descriptor for that; it is put in
    // place only when cut.
    if (pendingReplace && pendingReplace->handle == kept.freedHandle) {
      if (!cut) {
        host.close(*kept.freedHandle);
        pendingReplace.reset();
      }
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
  if (!c.handle) return end == c.accepted;
  const bool cut = host.truncate(*c.handle, end) == 0;
  if (!cut) c.cutFailed = true;
  return cut;
}

// ---------------------------------------------------------------------------
// Reading items.

namespace {

// Stage 1 appends through this: a raw text never grows beyond the longest
// text.
void appendRaw(Text& raw, int byte) {
  if (raw.size() >= static_cast<size_t>(kMaxTextLength)) raise(errc::kIllegalFunctionCall);
  raw.push_back(static_cast<char>(byte));
}

// Stage 2: the item from its raw text, in place.
void trimRaw(Text& raw) {
  size_t start = 0;
  while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t' || raw[start] == '\n')) ++start;
  if (start == raw.size()) {
    raw.clear();
    return;
  }
  size_t end;
  if (raw[start] == '"') {
    ++start;
    end = std::min(raw.find('"', start), raw.size());
  } else {
    end = raw.size();  // an unquoted raw text ends before its comma
    while (end > start && raw[end - 1] == ' ') --end;
  }
  raw.resize(end);
  if (start > 0) raw.erase(0, start);
}

#if defined(__SSE2__)
// The stop bytes among 16 bytes, one bit each. The stops are bytes up to the
// end-of-data mark and one printable byte (a comma or a quote): the 16 bytes
// are looked at stop by stop only when they hold such a byte, which most
// pieces of a line do not.
template <char... Stops>
unsigned stopMask(StopBytes<Stops...>, __m128i bytes) {
  const __m128i lowest = _mm_set1_epi8(kEndOfDataMark);
  __m128i maybe = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lowest), bytes);
  auto orHigh = [&](char stop) {
    if (static_cast<unsigned char>(stop) > static_cast<unsigned char>(kEndOfDataMark)) {
      maybe = _mm_or_si128(maybe, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stop)));
    }
  };
  (orHigh(Stops), ...);
  if (_mm_movemask_epi8(maybe) == 0) return 0;
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The number of bytes from `data` before the first of the stop bytes, or
// `size` when none of them comes. The kScanSlack bytes after the `size`
// bytes must be readable; a stop among them counts as none. Inline: the scan
// is most of the reading of an item.
template <char... Stops>
[[gnu::always_inline]] inline size_t runLength([[maybe_unused]] StopBytes<Stops...> stops,
                                               const char* data, size_t size) {
#if defined(__SSE2__)
  for (size_t i = 0; i < size; i += 16) {
    const unsigned mask =
        stopMask(stops, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)));
    if (mask != 0) return std::min(size, i + static_cast<size_t>(std::countr_zero(mask)));
  }
  return size;
#else
  size_t i = 0;
  while (i < size && ((data[i] != Stops) && ...)) ++i;
  return i;
#endif
}

// Unquoted items end at a comma, an LF or a CR; quoted ones at the closing
// quote. Zero bytes are dropped from both, and the end-of-data mark ends the
// data.
constexpr StopBytes<',', kLineFeed, kCarriageReturn, '\0', kEndOfDataMark> kUnquotedStops;
constexpr StopBytes<'"', '\0', kEndOfDataMark> kQuotedStops;

// Out of line: a text seldom grows beyond the item read into it before.
[[gnu::noinline]] void growItem(Text& item, size_t size) { item.resize(size); }

// `item` becomes the `size` bytes at `data`: 16 bytes are moved at a time,
// the last move ending with the last byte. Inline, as the scan.
[[gnu::always_inline]] inline void setItem(Text& item, const char* data, size_t size) {
  if (size > item.size()) {
    growItem(item, size);
  } else {
    item.resize(size);
  }
  char* to = item.data();
  if (size < 16) {
    copyUpTo32(to, data, size);
    return;
  }
  for (size_t i = 0; i + 16 < size; i += 16) std::memcpy(to + i, data + i, 16);
  std::memcpy(to + size - 16, data + size - 16, 16);
}

}  // namespace

template <char... Stops>
void TextFile::Channels::appendRun(FileChannel& c, Text& raw, StopBytes<Stops...> stops) {
  const char* begin = c.buffer.data() + c.position;
  const size_t run = runLength(stops, begin, c.fill - c.position);
  const size_t room = static_cast<size_t>(kMaxTextLength) - raw.size();
  if (run > room) {
    // As if the byte after the room were taken and refused.
    raw.append(begin, room);
    c.position += room + 1;
    raise(errc::kIllegalFunctionCall);
  }
  raw.append(begin, run);
  c.position += run;
}

namespace {

// Where an item read in place ends, after a run of `run` ordinary bytes from
// `begin`, of which `left` are in the buffer: the bytes the item uses with
// its end (a comma, an LF, or a CR with the LF right after it, if any), or 0
// when that end is not in the buffer or the run ends at a zero byte or the
// end-of-data mark.
size_t inPlaceEnd(const char* begin, size_t run, size_t left) {
  if (run == left) return 0;
  const size_t used = run + 1;
  if (begin[run] == kCarriageReturn) {
    if (used == left) return 0;
    return begin[used] == kLineFeed ? used + 1 : used;
  }
  return begin[run] == kLineFeed || begin[run] == ',' ? used : 0;
}

}  // namespace

// The common item, taken from the buffer in place: one that begins at the
// position with a byte other than a blank, a tab or a quote, and ends at a
// comma, an LF, or a CR whose next byte is in the buffer too, with no zero
// byte or end-of-data mark before that end. The item is what
// collectUnquoted and trimRaw give. False, with nothing consumed, for every
// other item: readItemByteWise takes it.
bool TextFile::Channels::readLineItem(FileChannel& c, Text& item) {
  // The bytes of a block never meet the room limit.
  static_assert(kBlock <= kMaxTextLength);
  if (!c.dataMayRemain) return false;
  const char* begin = c.buffer.data() + c.position;
  const size_t left = c.fill - c.position;
  if (left == 0 || begin[0] == ' ' || begin[0] == '\t' || begin[0] == '"') return false;
  const size_t run = runLength(kUnquotedStops, begin, left);
  const size_t used = inPlaceEnd(begin, run, left);
  if (used == 0) return false;
  size_t end = run;
  while (end > 0 && begin[end - 1] == ' ') --end;
  setItem(item, begin, end);
  c.position += used;
  return true;
}

// Any item: the blanks before it skipped, then its raw text collected and
// trimmed.
void TextFile::Channels::readItemByteWise(FileChannel& c, Text& item) {
  int byte;
  do {
    byte = takeByte(c);
    if (byte == kEndOfData) raise(errc::kInputPastEndOfFile);
  } while (byte == ' ');
  Text& raw = item;
  raw.clear();
  if (byte == '"') {
    raw.push_back('"');
    collectQuoted(c, raw);
  } else {
    giveBack(c);
    collectUnquoted(c, raw);
  }
  trimRaw(raw);
}

// Collects the raw text of one quoted item; `raw` holds the opening quote.
// After the closing quote and its blanks, a comma, a CR with one LF right
// after it, or one LF alone ends the item; any other byte is given back.
void TextFile::Channels::collectQuoted(FileChannel& c, Text& raw) {
  int byte;
  for (;;) {
    if (!c.dataMayRemain || (c.position == c.fill && !readBlock(c))) return;
    appendRun(c, raw, kQuotedStops);
    if (c.position == c.fill) continue;
    byte = takeByte(c);
    if (byte == kEndOfData) return;
    if (byte == 0) continue;
    appendRaw(raw, byte);
    break;
  }
  do {
    byte = takeByte(c);
  } while (byte == ' ');
  if (byte == kEndOfData || byte == ',' || byte == kLineFeed) return;
  if (byte == kCarriageReturn) {
    byte = takeByte(c);
    if (byte != kEndOfData && byte != kLineFeed) giveBack(c);
    return;
  }
  giveBack(c);
}

// Collects the raw text of one unquoted item. A comma or an LF ends the item
// and is consumed alone; a CR ends it and takes one LF right after it along.
// Zero bytes are dropped.
void TextFile::Channels::collectUnquoted(FileChannel& c, Text& raw) {
  for (;;) {
    if (!c.dataMayRemain || (c.position == c.fill && !readBlock(c))) return;
    appendRun(c, raw, kUnquotedStops);
    if (c.position == c.fill) continue;
    int byte = takeByte(c);
    if (byte == kEndOfData) return;
    if (byte == 0) continue;
    if (byte == kCarriageReturn) {
      byte = takeByte(c);
      if (byte != kEndOfData && byte != kLineFeed) giveBack(c);
    }
    return;
  }
}

TextFile::TextFile(HostFiles& host) : host_(host), channels_(std::make_unique<Channels>(host)) {}

TextFile::~TextFile() = default;

void TextFile::setRequestCheck(std::function<void()> check) {
  channels_->requestCheck = std::move(check);
}

void TextFile::keepWholeBlocks(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kWriting || !c.created) return;
  WholeBlocks& kept = channels_->wholeBlocks;
  kept = WholeBlocks{};
  kept.active = true;
  kept.channel = channel;
  kept.marks.reserve(WholeBlocks::kMarksKept);
  kept.marks.push_back(c.accepted + c.fill);
}

void TextFile::markWholeBlock(int channel) {
  WholeBlocks& kept = channels_->wholeBlocks;
  if (!kept.active || kept.channel != channel) return;
  const FileChannel& c = *channels_->slots[channel];
  kept.mark(c.accepted, c.accepted + c.fill);
}

bool TextFile::cutToWholeBlocks() { return channels_->cutToWholeBlocks(); }

bool TextFile::isOpen(int channel) const {
  return Channels::inRange(channel) && channels_->slots[channel] != nullptr;
}

void TextFile::openForReading(int channel, std::string_view name) {
  channels_->openFile(channel, name, FileChannel::Mode::kReading);
}

void TextFile::openForWriting(int channel, std::string_view name) {
  channels_->openFile(channel, name, FileChannel::Mode::kWriting);
}

Text TextFile::readItem(int channel) {
  Text item;
  readItem(channel, item);
  return item;
}

void TextFile::readItem(int channel, Text& item) {
  Text* const items[] = {&item};
  readItems(channel, items);
}

// Reading frees no channel, so the channel is looked up once.
void TextFile::readItems(int channel, std::span<Text* const> items) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kInputPastEndOfFile);
  try {
    for (Text* item : items) {
      if (!channels_->readLineItem(c, *item)) channels_->readItemByteWise(c, *item);
    }
  } catch (const std::bad_alloc&) {
    raise(errc::kOutOfStringSpace);
  }
}

bool TextFile::atEndPastBlanks(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kBadFileMode);
  // A record normally starts with a byte that is neither blank nor the mark.
  if (c.dataMayRemain && c.position < c.fill) {
    const char next = c.buffer[c.position];
    if (!isBlankByte(next) && next != kEndOfDataMark) return false;
  }
  return channels_->onlyBlanksLeft(c);
}

bool TextFile::atEnd(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kReading) raise(errc::kBadFileMode);
  if (channels_->takeByte(c) == kEndOfData) return true;
  Channels::giveBack(c);
  return false;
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

void TextFile::openForReading(int channel, ExactName name) {
  channels_->openExactForReading(channel, name.name);
}

void TextFile::openForReplacing(int channel, ExactName name) {
  channels_->openForReplacing(channel, name.name);
}

void TextFile::closeAll() {
  for (int channel = 1; channel <= kChannelCount; ++channel) {
    if (channels_->slots[channel]) channels_->close(channel);
  }
  channels_->finishPendingReplace();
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
    raiseHostError(FileOperation::kRename, error,
                   "cannot rename " + std::string(oldName.name) + " to " + std::string(newName.name));
  }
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
  std::string prefix = directory.path == "/" ? "" : directory.path;
  for (const std::string& file : names) {
    std::string path = prefix + "/" + file;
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
