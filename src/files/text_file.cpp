/*
 * Passes work on numbered channels to one ChannelTable, which OwnFiles shares for the program's
 * own files. Written bytes wait in a channel's buffer until a later byte needs the room.
 * Whole-block keeping must be started by keepWholeBlocks before markWholeBlock records block ends,
 * which a later cut falls back to.
 */
#include "files/text_file.h"

#include <functional>
#include <memory>
#include <string>

#include "base/byte_lanes.h"
#include "base/failure.h"
#include "files/channels.h"
#include "files/own_files.h"

namespace t2a {

// OwnFiles keeps a reference to the table, so channels_ must stay declared before own_: it is
// built first and destroyed last.
TextFile::TextFile(HostFiles& host)
    : channels_(std::make_unique<ChannelTable>(host)),
      own_(std::make_unique<OwnFiles>(host, *channels_)) {}

TextFile::~TextFile() = default;

void TextFile::setRequestCheck(std::function<void()> check) {
  channels_->requestCheck = std::move(check);
}

bool TextFile::isOpen(int channel) const {
  return ChannelTable::inRange(channel) && channels_->slots[channel] != nullptr;
}

void TextFile::openForReading(int channel, std::string_view name) {
  channels_->openFile(channel, name);
}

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

void TextFile::closeAll() {
  channels_->closeAll();
  // The lock goes last, so that no other run takes the folder while a channel is still being
  // closed.
  own_->releaseFolder();
}

void TextFile::keepWholeBlocks(int channel) {
  FileChannel& c = channels_->open(channel);
  if (c.mode != FileChannel::Mode::kWriting) return;
  WholeBlocks& kept = channels_->wholeBlocks;
  kept = WholeBlocks{};
  kept.active = true;
  kept.channel = channel;
  kept.marks.reserve(WholeBlocks::kMarksKept);
  // Bytes written before the keeping began, accepted or still waiting, count as whole.
  kept.marks.push_back(c.accepted + c.fill);
}

void TextFile::markWholeBlock(int channel) {
  WholeBlocks& kept = channels_->wholeBlocks;
  if (!kept.active || kept.channel != channel) return;
  const FileChannel& c = *channels_->slots[channel];
  // With 1024 bytes accepted and 100 waiting, the block ends at 1124.
  kept.mark(c.accepted, c.accepted + c.fill);
}

bool TextFile::cutToWholeBlocks() { return channels_->cutToWholeBlocks(); }

}  // namespace t2a
