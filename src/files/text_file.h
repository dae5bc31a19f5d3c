// Sequential text files on numbered channels 1 and 2: open, item reading,
// end test, writing, close all. The program's own files are OwnFiles's, on
// the same channels. Every host operation goes through a HostFiles, so
// tests can inject a full disk, an I/O error or a refusal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/output.h"
#include "base/text.h"

namespace t2a {

class HostFiles;
class OwnFiles;
struct ChannelTable;

class TextFile {
 public:
  static constexpr int kBlockSize = 512;

  explicit TextFile(HostFiles& host);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void openForReading(int channel, std::string_view name);
  // The program's own files, opened on these channels.
  OwnFiles& own() { return *own_; }
  Text readItem(int channel);
  // The same, into `item`, whose storage is reused.
  void readItem(int channel, Text& item);
  // Into each of `items` in turn, as readItem one by one.
  void readItems(int channel, std::span<Text* const> items);
  // The same, but only the first item when it has `stopLength` characters,
  // so that the caller can look at it before reading on; returns the number
  // of items read. A record's first item as long as an element line may be
  // its line 1.
  std::size_t readItems(int channel, std::span<Text* const> items, std::size_t stopLength);
  bool atEnd(int channel);
  // The end test at the start of a record: true also when nothing but
  // blanks, tabs, carriage returns and line feeds is left before the end of
  // the data. Consumes nothing the item reader would see when anything else
  // follows.
  bool atEndPastBlanks(int channel);
  // The first line that holds anything but blanks, tabs, carriage returns
  // and line feeds: at most `most` bytes of it from its first such byte,
  // without its line end; empty when none begins within the first 64 KiB
  // or before the end of the data. Consumes nothing: a source from a FIFO
  // or the standard input is peeked at as a file is.
  Text firstLine(int channel, std::size_t most);
  // Up to `size` of the bytes left, as they are (the end-of-data mark ends
  // them); 0 at the end of the data. For the formats read by their own
  // parsers.
  std::size_t readBytes(int channel, char* data, std::size_t size);
  // A block is written when a byte needs its room, at the step of `starts`
  // that wrote that byte (OutputChannel::write), or at the running step
  // when `starts` is empty.
  void write(int channel, std::string_view text, std::span<const StepStart> starts = {});
  // Closes every channel, and releases the folder's lock.
  void closeAll();

  bool isOpen(int channel) const;

  // Runs while item reading and the end test pass bytes (at least once every
  // kRequestCheckBytes) and whenever a host call that waits was interrupted
  // by a signal or a key: it takes the stop and terminate requests, which
  // end the run by throwing. None (the default): the call is just made again.
  static constexpr std::uint64_t kRequestCheckBytes = 64 * 1024;
  void setRequestCheck(std::function<void()> check);

  // Whole blocks: from now on the file open for writing on `channel` (a
  // part file this run created, OwnFiles::openForReplacing) is kept to
  // whole blocks. markWholeBlock says that everything written to the channel
  // so far ends a block. After a failure or a request that ends the run,
  // cutToWholeBlocks writes the waiting bytes that belong to marked blocks
  // and cuts the file back to the end of the last marked block the host
  // accepted (0 bytes when none), through the descriptor it was written
  // with, also when a failing write has freed the channel. The channel, if
  // still open, stays open with nothing waiting, for closeAll. False when
  // the cut failed; true when it was done or nothing was kept. A close
  // without failure ends the keeping.
  void keepWholeBlocks(int channel);
  void markWholeBlock(int channel);
  bool cutToWholeBlocks();

 private:
  std::unique_ptr<ChannelTable> channels_;
  std::unique_ptr<OwnFiles> own_;
};

// A channel open for writing, as the conversion sees it.
class ChannelOutput : public OutputChannel {
 public:
  ChannelOutput(TextFile& files, int channel) : files_(files), channel_(channel) {}
  void write(std::string_view bytes, std::span<const StepStart> starts) override;

 private:
  TextFile& files_;
  int channel_;
};

}  // namespace t2a
