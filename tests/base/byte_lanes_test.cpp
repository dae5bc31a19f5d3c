// Bytes sixteen at a time: each operation of the lanes and each function
// written over them gives the same on random bytes in its portable form as
// in the form the build uses (the vector one where SSE2 is), and agrees
// with a byte-by-byte oracle. The short moves move exactly their bytes, and
// the look for control bytes eight at a time agrees with its portable form.
#include "base/byte_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace t2a {
namespace {

// The target after a copy of `n` bytes from `offset` of a patterned source
// into a target of guards, next to what it must be.
template <typename Copy>
void expectExactCopies(Copy copy, std::size_t longest) {
  std::array<char, 160> source;
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 53);
  for (std::size_t n = 0; n <= longest; ++n) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      std::string target(longest + 24, '.');
      copy(target.data() + offset, source.data() + offset, n);
      std::string expected(longest + 24, '.');
      expected.replace(offset, n, source.data() + offset, n);
      ASSERT_EQ(target, expected) << "n " << n << ", offset " << offset;
    }
  }
}

TEST(ShortCopy, CopiesExactlyTheBytesOfEveryLength) {
  expectExactCopies(copyUpTo32, 32);
  expectExactCopies(copyShort, 130);
}

// The look for control bytes, eight at a time, against the byte-by-byte
// one: every length up to 40 with one byte at or near CR at every place
// among bytes above it, and random texts of the bytes either side of CR.
TEST(ControlByteLook, AgreesWithTheByteByByteLook) {
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::string plain(n, '\x0E');
    EXPECT_TRUE(allAboveCarriageReturn(plain)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      for (const char low : {'\r', '\n', '\t', '\0', '\x0E', '\x80', '\xFF', 'A'}) {
        std::string text = plain;
        text[at] = low;
        ASSERT_EQ(allAboveCarriageReturn(text), portable::allAboveCarriageReturn(text))
            << "n " << n << ", at " << at << ", byte " << int{low};
      }
    }
  }
  std::mt19937 random(13);
  static constexpr char kBytes[] = "\r\x0E\x0C\n\t\x8D\x8E\xFF A";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 40, ' ');
    for (char& byte : text) byte = random() % 8 == 0 ? kBytes[random() % 10] : 'x';
    ASSERT_EQ(allAboveCarriageReturn(text), portable::allAboveCarriageReturn(text)) << text;
  }
}

// Random 16-byte pieces, drawn mostly from the bytes the operations tell
// apart, so that every class and stop comes up often.
class RandomPieces {
 public:
  std::array<char, 16> next() {
    static constexpr char kTelling[] = "0123456789 .+-%,\"\r\n\x1A\x00\x7F\x80\xFF\x19\x1B/:";
    std::array<char, 16> piece;
    for (char& byte : piece) {
      byte = random_() % 4 == 0 ? static_cast<char>(random_())
                                : kTelling[random_() % (sizeof kTelling - 1)];
    }
    return piece;
  }

 private:
  std::mt19937 random_{20261231};
};

std::array<std::uint8_t, 16> bytesOf(portable::Lanes l) { return l.b; }
#if defined(__SSE2__)
std::array<std::uint8_t, 16> bytesOf(detail::Lanes l) {
  std::array<std::uint8_t, 16> b;
  std::memcpy(b.data(), &l, 16);
  return b;
}
#endif

constexpr int kPieces = 20000;

TEST(ByteLanes, EachOperationGivesWhatItsPortableFormGives) {
  RandomPieces pieces;
  for (int i = 0; i < kPieces; ++i) {
    const auto a = pieces.next();
    const auto b = pieces.next();
    const Lanes x = Lanes::load(a.data());
    const Lanes y = Lanes::load(b.data());
    const portable::Lanes px = portable::Lanes::load(a.data());
    const portable::Lanes py = portable::Lanes::load(b.data());
    ASSERT_EQ(bytesOf(equal(x, y)), bytesOf(portable::equal(px, py)));
    ASSERT_EQ(bytesOf(atMost(x, y)), bytesOf(portable::atMost(px, py)));
    ASSERT_EQ(bytesOf(bitAnd(x, y)), bytesOf(portable::bitAnd(px, py)));
    ASSERT_EQ(bytesOf(bitOr(x, y)), bytesOf(portable::bitOr(px, py)));
    ASSERT_EQ(bytesOf(add(x, y)), bytesOf(portable::add(px, py)));
    ASSERT_EQ(bytesOf(subtract(x, y)), bytesOf(portable::subtract(px, py)));
    ASSERT_EQ(bytesOf(Lanes::splat(a[0])), bytesOf(portable::Lanes::splat(a[0])));
    ASSERT_EQ(mask(x), portable::mask(px));
    ASSERT_EQ(sum(x), portable::sum(px));
  }
}

TEST(ByteLanes, DigitWeightsAreThoseOfEachByte) {
  RandomPieces pieces;
  for (int i = 0; i < kPieces; ++i) {
    const auto piece = pieces.next();
    const char plus = static_cast<char>(i % 3);
    const auto weights = bytesOf(digitWeights(Lanes::load(piece.data()), Lanes::splat(plus)));
    ASSERT_EQ(weights, bytesOf(digitWeights(portable::Lanes::load(piece.data()),
                                            portable::Lanes::splat(plus))));
    ASSERT_EQ(bytesOf(digitLanes(Lanes::load(piece.data()))),
              bytesOf(digitLanes(portable::Lanes::load(piece.data()))));
    for (std::size_t lane = 0; lane < 16; ++lane) {
      const char c = piece[lane];
      const int expected = c >= '0' && c <= '9' ? c - '0' : c == '-' ? 1 : c == '+' ? plus : 0;
      ASSERT_EQ(weights[lane], expected) << "byte " << static_cast<int>(c);
    }
  }
}

TEST(ByteLanes, StopMaskMarksEveryStopAndNothingElse) {
  constexpr StopBytes<',', '\n', '\r', '\0', '\x1A'> kStops;
  RandomPieces pieces;
  for (int i = 0; i < kPieces; ++i) {
    const auto piece = pieces.next();
    unsigned expected = 0;
    for (std::size_t lane = 0; lane < 16; ++lane) {
      const char c = piece[lane];
      if (c == ',' || c == '\n' || c == '\r' || c == '\0' || c == '\x1A') expected |= 1u << lane;
    }
    ASSERT_EQ(stopMask(kStops, piece.data()), expected);
    ASSERT_EQ(stopMask<portable::Lanes>(kStops, piece.data()), expected);
  }
}

TEST(ByteLanes, ClassesAreThoseOfEachByte) {
  RandomPieces pieces;
  for (int i = 0; i < kPieces; ++i) {
    const auto piece = pieces.next();
    ByteClasses expected;
    for (std::size_t lane = 0; lane < 16; ++lane) {
      const char c = piece[lane];
      const unsigned bit = 1u << lane;
      if (c >= '0' && c <= '9') expected.digits |= bit;
      if (c == '0') expected.zeros |= bit;
      if (c == ' ') expected.blanks |= bit;
      if (c == '.') expected.points |= bit;
      if (c == '+' || c == '-') expected.signs |= bit;
    }
    for (const ByteClasses got :
         {classifyBytes(piece.data()), classifyBytes<portable::Lanes>(piece.data())}) {
      ASSERT_EQ(got.digits, expected.digits);
      ASSERT_EQ(got.zeros, expected.zeros);
      ASSERT_EQ(got.blanks, expected.blanks);
      ASSERT_EQ(got.points, expected.points);
      ASSERT_EQ(got.signs, expected.signs);
    }
  }
}

}  // namespace
}  // namespace t2a
