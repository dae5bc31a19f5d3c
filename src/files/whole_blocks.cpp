#include "files/whole_blocks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "files/channels.h"
#include "files/text_file.h"

namespace t2a {

void WholeBlocks::markForgettingHeld(std::uint64_t accepted, std::uint64_t end) {
  size_t last = 0;
  while (last + 1 < marks.size() && marks[last + 1] <= accepted) ++last;
  marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(last));
  dropped += last;
  marks.push_back(end);
}

std::uint64_t WholeBlocks::blocksWithin(std::uint64_t length) const {
  std::uint64_t blocks = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] <= length) blocks = dropped + i;
  }
  return blocks;
}

std::uint64_t WholeBlocks::lastEndWithin(std::uint64_t length) const {
  std::uint64_t end = 0;
  for (std::uint64_t mark : marks) {
    if (mark <= length) end = mark;
  }
  return end;
}

void WholeBlocks::forgetLost(std::uint64_t accepted) {
  while (marks.size() > 1 && marks.back() > accepted) marks.pop_back();
}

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

}  // namespace t2a
