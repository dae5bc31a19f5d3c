// Whole blocks: the ends of the marked blocks of the output kept to whole
// blocks (TextFile::keepWholeBlocks), which a cut after a failure goes back
// to. The cut and the public operations are in whole_blocks.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "files/host_files.h"

namespace t2a {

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
  // The marks dropped from the front: marks[i] is the end of block
  // dropped + i (marks[0] was 0 blocks at first).
  std::uint64_t dropped = 0;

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
  void markForgettingHeld(std::uint64_t accepted, std::uint64_t end);
  // The end of the last marked block within the first `length` bytes.
  std::uint64_t lastEndWithin(std::uint64_t length) const;
  // How many marked blocks lie within the first `length` bytes.
  std::uint64_t blocksWithin(std::uint64_t length) const;
  // After a failing write: the blocks whose bytes were lost are whole no
  // more.
  void forgetLost(std::uint64_t accepted);
};

}  // namespace t2a
