// Sequential text files on numbered channels 1 to 255: open, item reading,
// end test, writing, close all, delete and rename. Every host operation goes
// through a HostFiles, so tests can inject a full disk, an I/O error or a
// refusal.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/output.h"
#include "base/text.h"

namespace t2a {

class HostFiles;

class TextFile {
 public:
  static constexpr int kBlockSize = 512;

  explicit TextFile(HostFiles& host);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void openForReading(int channel, std::string_view name);
  void openForWriting(int channel, std::string_view name);
  Text readItem(int channel);
  // The same, into `item`, whose storage is reused (the record loop reads
  // three items per record).
  void readItem(int channel, Text& item);
  bool atEnd(int channel);
  // The end test at the start of a record: true also when nothing but
  // blanks, tabs, carriage returns and line feeds is left before the end of
  // the data. Consumes nothing the item reader would see when anything else
  // follows.
  bool atEndPastBlanks(int channel);
  void write(int channel, std::string_view text);
  void writeBlanks(int channel, std::int16_t n);
  void endLine(int channel);
  void closeAll();
  void deleteFiles(std::string_view name);
  // What a name stands for on the disk, for keeping a backup: no file (the
  // name is not there, or names a directory, a device, a FIFO or a link to
  // nothing), an empty file, or a file that holds data, which is also the
  // answer when its size cannot be found out. Raises only what the name
  // rules raise.
  enum class Content { kNoFile, kEmptyFile, kData };
  Content contentOf(std::string_view name);
  void rename(std::string_view oldName, std::string_view newName);

  bool isOpen(int channel) const;

 private:
  struct Channels;
  HostFiles& host_;
  std::unique_ptr<Channels> channels_;
};

// A channel open for writing, as the conversion sees it.
class ChannelOutput : public OutputChannel {
 public:
  ChannelOutput(TextFile& files, int channel) : files_(files), channel_(channel) {}
  void write(std::string_view item) override { files_.write(channel_, item); }
  void writeBlanks(std::int16_t n) override { files_.writeBlanks(channel_, n); }
  void endLine() override { files_.endLine(channel_); }

 private:
  TextFile& files_;
  int channel_;
};

}  // namespace t2a
