// A source of any number of valid records ("SAT 0", "SAT 1", ...), the same
// elements each time, with CR LF line ends, for the tests of whole runs.
#pragma once

#include <string>

namespace t2a::test {

// An element line of 68 characters completed with its two-line checksum.
inline std::string withTwoLineChecksum(const std::string& first68) {
  int sum = 0;
  for (char c : first68) sum += (c >= '0' && c <= '9') ? c - '0' : (c == '-' ? 1 : 0);
  return first68 + static_cast<char>('0' + sum % 10);
}

inline std::string sampleRecords(int count) {
  const std::string line1 =
      withTwoLineChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99");
  const std::string line2 =
      withTwoLineChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353");
  std::string source;
  for (int i = 0; i < count; ++i) {
    source += "SAT " + std::to_string(i) + "\r\n" + line1 + "\r\n" + line2 + "\r\n";
  }
  return source;
}

}  // namespace t2a::test
