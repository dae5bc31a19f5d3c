// What AMSAT.KEP may hold after a run that ended early: the AMSAT blocks of
// a faultless run (each ending in an empty line) that lie within a length.
#pragma once

#include <cstddef>
#include <string>

namespace t2a::test {

inline std::string wholeBlocksWithin(const std::string& output, std::size_t length) {
  std::size_t end = 0;
  for (std::size_t at = output.find("\r\n\r\n"); at != std::string::npos && at + 4 <= length;
       at = output.find("\r\n\r\n", at + 4)) {
    end = at + 4;
  }
  return output.substr(0, end);
}

}  // namespace t2a::test
