// The generated source of the whole-run benchmarks: plausible records whose
// fields all vary, with correct two-line checksums.
#pragma once

#include <cstdio>
#include <string>

namespace t2a::bench {

inline std::string withChecksum(std::string line) {
  int sum = 0;
  for (char c : line) {
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return line + static_cast<char>('0' + sum % 10);
}

// One plausible record; `i` varies every field.
inline std::string makeRecord(long i) {
  char line1[80];
  char line2[80];
  unsigned v = static_cast<unsigned>(i) * 2654435761u;
  std::snprintf(line1, sizeof line1,
                "1 %05ldU 98067A   %02u%03u.%08u  .%08u  00000-0  %05u-4 0  %3u", i % 100000,
                v % 30, 1 + v % 365, v % 100000000, v % 1000000, v % 100000, v % 1000);
  std::snprintf(line2, sizeof line2, "2 %05ld %8.4f %8.4f %07u %8.4f %8.4f %11.8f%5u", i % 100000,
                (v % 1800000) / 10000.0, (v % 3600000) / 10000.0, v % 10000000,
                (v % 3599999) / 10000.0, (v % 3599998) / 10000.0, 1 + (v % 1500000000) / 1e8,
                v % 100000);
  return "SAT " + std::to_string(i) + "\r\n" + withChecksum(line1) + "\r\n" + withChecksum(line2) +
         "\r\n";
}

}  // namespace t2a::bench
