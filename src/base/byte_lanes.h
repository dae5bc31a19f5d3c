// Bytes sixteen or eight at a time, and short moves of bytes: the byte
// classes of a number's text, the stop-byte scan of item reading, the digit
// weights of the checksums, the stream output's look for control bytes, and
// the pieces of lines and items moved into buffers.
//
// Everything is written once over `Lanes`, sixteen lanes of one byte each.
// Where SSE2 is, `Lanes` is detail::Lanes and each operation one or two
// vector instructions; elsewhere it is portable::Lanes, plain loops over the
// sixteen bytes. The portable forms are always compiled, and the tests
// compare the two on random bytes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace t2a {

namespace portable {

struct Lanes {
  std::array<std::uint8_t, 16> b;

  // The sixteen bytes at `p`; sixteen times `c`.
  static Lanes load(const char* p) {
    Lanes l;
    std::memcpy(l.b.data(), p, 16);
    return l;
  }
  static Lanes splat(char c) {
    Lanes l;
    l.b.fill(static_cast<std::uint8_t>(c));
    return l;
  }
};
template <typename Op>
inline Lanes each(Lanes a, Lanes b, Op op) {
  for (std::size_t i = 0; i < 16; ++i) a.b[i] = static_cast<std::uint8_t>(op(a.b[i], b.b[i]));
  return a;
}
// All ones where the lanes are equal, else zero.
inline Lanes equal(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x == y ? 0xFF : 0; });
}
// All ones where a's byte is at most b's, unsigned.
inline Lanes atMost(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x <= y ? 0xFF : 0; });
}
inline Lanes bitAnd(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x & y; });
}
inline Lanes bitOr(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x | y; });
}
// Lane by lane, modulo 256.
inline Lanes add(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x + y; });
}
inline Lanes subtract(Lanes a, Lanes b) {
  return each(a, b, [](unsigned x, unsigned y) { return x - y; });
}
// Bit i is the top bit of lane i.
inline unsigned mask(Lanes a) {
  unsigned m = 0;
  for (std::size_t i = 0; i < 16; ++i) m |= static_cast<unsigned>(a.b[i] >> 7) << i;
  return m;
}
// The sum of the sixteen bytes.
inline int sum(Lanes a) {
  int s = 0;
  for (std::uint8_t x : a.b) s += x;
  return s;
}

// True when every byte of `bytes` lies above CR.
inline bool allAboveCarriageReturn(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) > '\r'; });
}

}  // namespace portable

#if defined(__SSE2__)
namespace detail {

struct Lanes {
  __m128i v;

  static Lanes load(const char* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  static Lanes splat(char c) { return {_mm_set1_epi8(c)}; }
};
inline Lanes equal(Lanes a, Lanes b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
inline Lanes atMost(Lanes a, Lanes b) { return {_mm_cmpeq_epi8(_mm_min_epu8(a.v, b.v), a.v)}; }
inline Lanes bitAnd(Lanes a, Lanes b) { return {_mm_and_si128(a.v, b.v)}; }
inline Lanes bitOr(Lanes a, Lanes b) { return {_mm_or_si128(a.v, b.v)}; }
inline Lanes add(Lanes a, Lanes b) { return {_mm_add_epi8(a.v, b.v)}; }
inline Lanes subtract(Lanes a, Lanes b) { return {_mm_sub_epi8(a.v, b.v)}; }
inline unsigned mask(Lanes a) { return static_cast<unsigned>(_mm_movemask_epi8(a.v)); }
inline int sum(Lanes a) {
  const __m128i halves = _mm_sad_epu8(a.v, _mm_setzero_si128());
  return _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves));
}

}  // namespace detail
using Lanes = detail::Lanes;
#else
using Lanes = portable::Lanes;
#endif

// All ones in the lanes that hold a digit "0" to "9".
template <typename L = Lanes>
inline L digitLanes(L bytes) {
  const L offsets = subtract(bytes, L::splat('0'));
  return atMost(offsets, L::splat(9));
}

// The digit weights of sixteen bytes: a digit its value, "-" 1, "+" the
// lane of `plus`, every other byte 0.
template <typename L = Lanes>
inline L digitWeights(L bytes, L plus) {
  const L values = bitAnd(subtract(bytes, L::splat('0')), digitLanes(bytes));
  const L minus = equal(bytes, L::splat('-'));  // all ones: subtracting it adds 1
  return bitOr(subtract(values, minus), bitAnd(equal(bytes, L::splat('+')), plus));
}

// The bytes that end a run of ordinary bytes within an item.
template <char... Stops>
struct StopBytes {};

// The stop bytes among the sixteen at `data`, one bit each. Stops below a
// blank are found with one comparison for all of them, so most pieces of a
// line take two or three instructions.
template <typename L = Lanes, char... Stops>
inline unsigned stopMask(StopBytes<Stops...>, const char* data) {
  constexpr auto isLow = [](char stop) { return static_cast<unsigned char>(stop) < ' '; };
  constexpr char kHighestLow = [&] {
    char highest = '\0';
    for (char stop : {Stops...}) {
      if (isLow(stop) && stop > highest) highest = stop;
    }
    return highest;
  }();
  const L bytes = L::load(data);
  L maybe = atMost(bytes, L::splat(kHighestLow));
  ((maybe = isLow(Stops) ? maybe : bitOr(maybe, equal(bytes, L::splat(Stops)))), ...);
  if (mask(maybe) == 0) return 0;
  L hits = L::splat('\0');
  ((hits = bitOr(hits, equal(bytes, L::splat(Stops)))), ...);
  return mask(hits);
}

// Bit i of each mask stands for byte i of sixteen.
struct ByteClasses {
  unsigned digits = 0;
  unsigned zeros = 0;
  unsigned blanks = 0;
  unsigned points = 0;
  unsigned signs = 0;  // "+" and "-"
};

template <typename L = Lanes>
inline ByteClasses classifyBytes(const char* data) {
  const L bytes = L::load(data);
  const auto is = [&bytes](char c) { return equal(bytes, L::splat(c)); };
  return {mask(digitLanes(bytes)), mask(is('0')), mask(is(' ')), mask(is('.')),
          mask(bitOr(is('-'), is('+')))};
}

namespace detail {

// True when one of the 8 bytes of `word` is CR or below: taking 0Eh from
// every byte of the word sets the top bit of the first such byte, and no
// byte above CR whose top bit was clear keeps it set.
inline bool holdsByteUpToCarriageReturn(std::uint64_t word) {
  return ((word - 0x0E0E0E0E0E0E0E0Eu) & ~word & 0x8080808080808080u) != 0;
}

template <typename Word>
std::uint64_t wordAt(const char* data) {
  Word word;
  std::memcpy(&word, data, sizeof word);
  return word;
}

}  // namespace detail

// True when every byte of `bytes` lies above CR, 8 bytes looked at at once,
// the last 8 ending with the last byte; 4 to 7 bytes are looked at as their
// first 4 and their last 4. A fast path: portable::allAboveCarriageReturn
// costs 30 instructions per record (0.75 %), which the budget needs.
inline bool allAboveCarriageReturn(std::string_view bytes) {
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 4) return portable::allAboveCarriageReturn(bytes);
  if (n < 8) {
    return !detail::holdsByteUpToCarriageReturn(detail::wordAt<std::uint32_t>(data) |
                                                detail::wordAt<std::uint32_t>(data + n - 4) << 32);
  }
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (detail::holdsByteUpToCarriageReturn(detail::wordAt<std::uint64_t>(data + i))) return false;
  }
  return !detail::holdsByteUpToCarriageReturn(detail::wordAt<std::uint64_t>(data + n - 8));
}

// Copies `n` <= 32 bytes from `from` to `to` (not overlapping): two
// fixed-size moves that may overlap each other.
inline void copyUpTo32(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Copies `n` bytes from `from` to `to` (not overlapping), the pieces of
// lines and items that are a few dozen bytes at most: up to 80 bytes in
// 16-byte moves, the last one ending with the last byte; longer runs go to
// the library. A fast path, with copyUpTo32: memcpy in their place costs
// 199 instructions per record (4.9 %).
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n <= 32) {
    copyUpTo32(to, from, n);
  } else if (n <= 80) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace t2a
