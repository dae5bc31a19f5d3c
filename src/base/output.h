// The two output interfaces the conversion writes through, so that it holds
// no operating-system code and tests and fuzzers can pass fakes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/steps.h"

namespace t2a {

// The screen side: one item at a time, then a line end or not. The Screen
// implements it.
class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  // Writes one item; an empty item writes nothing.
  virtual void write(std::string_view item) = 0;
  virtual void endLine() = 0;
};

// Where the bytes that one step wrote begin, within bytes written at once.
struct StepStart {
  std::size_t offset;
  StepNumber step;
};

// A file channel open for writing. Nothing is ever inserted between items.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  // Appends `bytes`, which the steps of `starts` wrote in turn (offsets
  // ascending, the first 0). A failure that a byte meets, a block write that
  // needs its room, is reported at the step that wrote that byte. The running
  // step is the caller's again when the write returns.
  virtual void write(std::string_view bytes, std::span<const StepStart> starts) = 0;
};

}  // namespace t2a
