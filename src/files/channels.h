// The channel table of TextFile and OwnFiles: the state of each open file,
// and the operations the public ones share. Private to src/files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/output.h"
#include "files/host_files.h"
#include "files/item_reader.h"
#include "files/text_file.h"
#include "files/whole_blocks.h"

namespace t2a {

// The program opens its source and its output.
inline constexpr int kChannelCount = 2;
inline constexpr char kEndOfDataMark = '\x1A';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
inline constexpr std::size_t kBlock = TextFile::kBlockSize;
// A scan for stop bytes loads 16 bytes at a time, up to 15 past its end.
inline constexpr std::size_t kScanSlack = 15;

struct FileChannel {
  enum class Mode { kReading, kWriting };

  Mode mode;
  // Empty once a host close failed at device level: the host has released
  // the handle, the channel stays open until the next close frees it.
  std::optional<HostFiles::Handle> handle;
  std::string path;
  std::string shown;  // the file as the messages name it
  // Set when the bytes go to a file of this path that is put in place at
  // `path` only after a good run (OwnFiles::openForReplacing).
  std::string partPath;
  std::uint64_t bytesRead = 0;
  // The size of a file read when it was opened: a file shorter than what
  // was read from it at its end was cut. Files that tell no size (those of
  // /proc) are never taken for cut.
  std::uint64_t sizeAtOpen = 0;
  bool cutFailed = false;  // a part file that could not be cut stays aside
  // The modification time of a file read when it was opened (0: unknown).
  std::int64_t modifiedAtOpen = 0;
  // One block, and room after it for the last 16-byte load of a scan.
  std::array<char, kBlock + kScanSlack> buffer{};
  size_t fill = 0;
  size_t position = 0;
  bool dataMayRemain = true;
  bool emptyFirst = true;
  std::uint64_t accepted = 0;  // bytes the host took from the block writes
  // Bytes a look-ahead read from the host beyond the buffer; blocks are
  // taken from here first.
  std::string ahead;
  size_t aheadTaken = 0;
};

// A part file whose channel a failing write freed: the next close of all
// channels, after the cut, closes it and keeps or removes it.
struct PendingReplace {
  std::optional<HostFiles::Handle> handle;
  std::string partPath;
  bool cutFailed = false;
};

struct ChannelTable {
  explicit ChannelTable(HostFiles& hostFiles) : host(hostFiles), reader(hostFiles, requestCheck) {}

  HostFiles& host;
  std::array<std::unique_ptr<FileChannel>, kChannelCount + 1> slots;
  std::function<void()> requestCheck;
  ItemReader reader;
  WholeBlocks wholeBlocks;
  std::optional<PendingReplace> pendingReplace;
  // The whole blocks the last cut kept (none: no cut was made).
  std::optional<std::uint64_t> keptBlocks;
  // The whole blocks of this run left in a part file at its close.
  std::optional<std::uint64_t> blocksLeft;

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

  bool isOpenPath(const std::string& path) const;
  void abandon(int channel);

  // Opening for reading.
  void openFile(int channel, std::string_view name);
  bool openAsTyped(int channel, std::string_view name);
  // The host open of `path` for reading, again while a signal interrupts
  // it; a directory is closed again and refused with EISDIR. 0 or the
  // host's error.
  int openAt(const std::string& path, HostFiles::Handle& handle);
  void occupy(int channel, FileChannel::Mode mode, HostFiles::Handle handle,
              const std::string& path, std::string shown);

  // Writing and closing.
  void putBytes(int channel, std::string_view bytes, std::span<const StepStart> starts = {});
  void writeBlock(int channel, bool closing);
  [[noreturn]] void failBlock(int channel, int error, bool closing,
                              std::string_view operation = "cannot write ");
  void close(int channel);
  // Closes every channel; a part file's channel freed by a failing write
  // is settled last.
  void closeAll();

  // A part file (OwnFiles::openForReplacing) that is not put in place: its
  // run failed, was stopped or made nothing. Kept when a cut left whole
  // blocks in it (or could not be made), else removed.
  void closeReplacing(int channel);
  void settlePart(const std::string& partPath, bool cutFailed);
  void finishPendingReplace();

  // Whole blocks.
  bool cutToWholeBlocks();
};

}  // namespace t2a
