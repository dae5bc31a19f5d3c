// The two output interfaces the conversion writes through, so that it holds
// no operating-system code and tests and fuzzers can pass fakes.
#pragma once

#include <cstdint>
#include <string_view>

namespace t2a {

// The screen side: one item at a time, then a line end or not. The Console
// implements it.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // Writes one item; an empty item writes nothing.
  virtual void write(std::string_view item) = 0;
  virtual void endLine() = 0;
};

// A file channel open for writing. Nothing is ever inserted between items.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  virtual void write(std::string_view item) = 0;
  // Appends (n modulo 255) blanks when n is above 0, nothing otherwise.
  virtual void writeBlanks(std::int16_t n) = 0;
  // Appends a carriage return and a line feed.
  virtual void endLine() = 0;
};

}  // namespace t2a
