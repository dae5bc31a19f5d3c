// Fakes of the two output interfaces the conversion writes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/output.h"

namespace t2a::testing {

// The screen side: keeps every item as written, and "\n" for each line end.
class FakeScreenOutput : public ScreenOutput {
 public:
  void write(std::string_view item) override;
  void endLine() override;

  std::vector<std::string> items;  // one entry per call, "\n" for endLine
  std::string text() const;        // all items joined
  // The endLine calls (an item may itself be a line feed).
  int lineEnds() const { return lineEnds_; }

 private:
  int lineEnds_ = 0;
};

// A file channel: keeps the bytes (lines end with CR LF). With failAtLine set
// to k, writing any byte once k lines are complete raises `failCode`, as a
// full disk would; the k lines before stay. With failOnItem set, writing
// those bytes raises `failCode` instead, the bytes before them staying. A
// failure is raised at the step that wrote the byte it falls on.
class FakeChannel : public OutputChannel {
 public:
  void write(std::string_view bytes, std::span<const StepStart> starts) override;

  int lines() const { return lines_; }

  std::string bytes;
  int failAtLine = -1;
  std::string failOnItem;
  ErrorCode failCode = errc::kDiskFull;

 private:
  // Where in `written` a failure falls, or its size when none does.
  std::size_t failureIn(std::string_view written) const;
  void append(std::string_view written);
  int lines_ = 0;
};

}  // namespace t2a::testing
