/*
 * Keeps a sliding list of increasing end offsets: held ones leave at the front, lost ones at the
 * back, and `dropped` keeps block counts right.
 */
#include "files/whole_blocks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "files/channels.h"
#include "files/text_file.h"

namespace t2a {

void WholeBlocks::markForgettingHeld(std::uint64_t accepted, std::uint64_t end) {
  // With marks 0, 100, 200, 300 and 250 accepted, `last` stops at 2, leaving 200 and 300.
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

// The front mark stays even when beyond `accepted`.
void WholeBlocks::forgetLost(std::uint64_t accepted) {
  while (marks.size() > 1 && marks.back() > accepted) marks.pop_back();
}

}  // namespace t2a
