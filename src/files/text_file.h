// Sequential text files on numbered channels 1 to 255: open, item reading,
// end test, writing, close all, delete and rename. Every host operation goes
// through a HostFiles, so tests can inject a full disk, an I/O error or a
// refusal.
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

// A name of the program's own files (AMSAT.KEP), in the current directory:
// matched byte for byte, never without regard to case, never as a pattern.
// A name that differs from it in case only is someone else's file.
struct ExactName {
  std::string_view name;
};

class TextFile {
 public:
  static constexpr int kBlockSize = 512;

  explicit TextFile(HostFiles& host);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void openForReading(int channel, std::string_view name);
  void openForReading(int channel, ExactName name);
  void openForWriting(int channel, std::string_view name);
  // Opens for writing a file this call creates under the name followed by
  // ".part" (removing, never opening, a leftover of this user there; 58 for
  // another user's). A directory of the name is refused here. Only
  // putInPlace makes it the name; any close before keeps it when a cut to
  // whole blocks left at least one block in it (blocksLeftInPart), and
  // removes it otherwise.
  void openForReplacing(int channel, ExactName name);
  // Writes what waits, syncs and closes the file opened for replacing, and
  // puts it in place: a previous file of the name that holds data becomes
  // `backup` (by an exchange of the two names, else a second name, else a
  // rename), and the new file takes the permission bits of the one it
  // replaces; then the folder is synced. A failure names the file left and
  // where it was left.
  void putInPlace(int channel, ExactName backup);
  // The whole blocks of this run left in the part file, when it stayed.
  std::optional<std::uint64_t> blocksLeftInPart() const;
  // What stands at one of the program's own names, itself: a link, a FIFO,
  // a device, a socket or another user's file is someone else's (`foreign`
  // says which).
  struct OwnEntry {
    enum Standing { kNothing, kEmptyFile, kData, kDirectory, kSomeoneElses };
    Standing standing = kNothing;
    std::string foreign;
  };
  OwnEntry entryAt(ExactName name);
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
  void write(int channel, std::string_view text);
  // The same for bytes that several steps wrote (OutputChannel::write).
  void write(int channel, std::string_view text, std::span<const StepStart> starts);
  void writeBlanks(int channel, std::int16_t n);
  void endLine(int channel);
  // Closes every channel, and releases the folder's lock.
  void closeAll();
  void deleteFiles(std::string_view name);
  // Deletes the file of the name; 53 when there is no file (or link to one)
  // of it.
  void deleteFile(ExactName name);
  // What a name stands for on the disk, for keeping a backup: no file (the
  // name is not there, or names a directory, a device, a FIFO or a link to
  // nothing), an empty file, or a file that holds data, which is also the
  // answer when its size cannot be found out. Raises only what the name
  // rules raise.
  enum class Content { kNoFile, kEmptyFile, kData };
  Content contentOf(std::string_view name);
  Content contentOf(ExactName name);
  void rename(std::string_view oldName, std::string_view newName);
  void rename(ExactName oldName, ExactName newName);
  // Takes the write lock of the folder's lock file ".AMSAT.KEP.lock" for
  // this run, released by the next closeAll: 55 when another run holds it
  // or the file cannot be opened (or is no ordinary file), the delete's
  // codes for a folder that cannot be written. A file system without locks
  // goes without.
  void lockFolder();

  bool isOpen(int channel) const;

  // Runs while item reading and the end test pass bytes (at least once every
  // kRequestCheckBytes) and whenever a host call that waits was interrupted
  // by a signal or a key: it takes the stop and terminate requests, which
  // end the run by throwing. None (the default): the call is just made again.
  static constexpr std::uint64_t kRequestCheckBytes = 64 * 1024;
  void setRequestCheck(std::function<void()> check);

  // Whole blocks: from now on the file open for writing on `channel` is
  // kept to whole blocks, when this run created it (an existing file is
  // never cut). markWholeBlock says that everything written to the channel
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
  Content contentAt(const std::string& path);

  struct Channels;
  HostFiles& host_;
  std::unique_ptr<Channels> channels_;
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
