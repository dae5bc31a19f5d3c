// Fakes of the two output interfaces the conversion writes through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "base/output.h"

namespace t2a::testing {

// The screen side: keeps every item as written, and "\n" for each line end.
class FakeConsole : public ConsoleOutput {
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

// A file channel: keeps the bytes, ends lines with CR LF. With failAtLine set
// to k, every operation raises `failCode` once k lines are complete, as a
// full disk would; the k lines before stay. With failOnItem set, writing that
// item raises `failCode` instead.
class FakeChannel : public OutputChannel {
 public:
  void write(std::string_view item) override;
  void writeBlanks(std::int16_t n) override;
  void endLine() override;

  int lines() const { return lines_; }

  std::string bytes;
  int failAtLine = -1;
  std::string failOnItem;
  ErrorCode failCode = errc::kDiskFull;

 private:
  void failIfFull() const;
  int lines_ = 0;
};

}  // namespace t2a::testing
