// A source's runs taken by memchr or sixteen bytes at a time give what
// taking them byte by byte gives, wherever the blocks break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/omm_formats.h"
#include "files/support/piece_source.h"

namespace t2a::omm {
namespace {

// Each run and the stop after it, until the end or a refusal ("5").
template <typename Take>
std::vector<std::string> runs(const std::string& bytes, std::size_t piece, Take take) {
  test::PieceSource source(bytes, piece);
  Bytes taken(source);
  std::vector<std::string> found;
  for (;;) {
    std::string run;
    int stop = 0;
    try {
      stop = take(taken, run);
    } catch (const Failure&) {
      found.push_back("5");
      return found;
    }
    found.push_back(run + "|" + std::to_string(stop));
    if (stop < 0) return found;
  }
}

TEST(BytesAppendLine, TakesWhatAppendUntilTakes) {
  std::mt19937 random(20260920);
  static constexpr char kBytes[] = "ab =\r\n\n\r";
  for (int i = 0; i < 2000; ++i) {
    std::string bytes;
    const std::size_t size = random() % 12000;
    for (std::size_t k = 0; k < size; ++k) {
      // Long runs without a line end now and then.
      bytes += random() % 64 == 0 ? std::string(random() % 5000, 'x')
                                  : std::string(1, kBytes[random() % (sizeof kBytes - 1)]);
    }
    const std::size_t piece = 1 + random() % 5000;
    const std::size_t most = 1 + random() % 6000;
    const auto plain = runs(bytes, piece, [&](Bytes& b, std::string& out) {
      return b.appendUntil(out, most, [](char c) { return c == '\n' || c == '\r'; });
    });
    const auto fast =
        runs(bytes, piece, [&](Bytes& b, std::string& out) { return b.appendLine(out, most); });
    ASSERT_EQ(fast, plain) << "case " << i;
  }
}

TEST(BytesAppendUntilAny, TakesWhatAppendUntilTakes) {
  std::mt19937 random(20260921);
  static constexpr char kBytes[] = "ab1.,\"\r\n";
  for (int i = 0; i < 2000; ++i) {
    std::string bytes;
    const std::size_t size = random() % 12000;
    for (std::size_t k = 0; k < size; ++k) {
      bytes += random() % 64 == 0 ? std::string(random() % 100, 'x')
                                  : std::string(1, kBytes[random() % (sizeof kBytes - 1)]);
    }
    const std::size_t piece = 1 + random() % 5000;
    const std::size_t most = 1 + random() % 200;
    const auto plain = runs(bytes, piece, [&](Bytes& b, std::string& out) {
      return b.appendUntil(out, most, [](char c) { return c == ',' || c == '\r' || c == '\n'; });
    });
    const auto fast = runs(bytes, piece, [&](Bytes& b, std::string& out) {
      return b.appendUntilAny(StopBytes<',', '\r', '\n'>{}, out, most);
    });
    ASSERT_EQ(fast, plain) << "case " << i;
  }
}

}  // namespace
}  // namespace t2a::omm
