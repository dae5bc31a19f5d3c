#include "convert/digit_sum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/steps.h"
#include "numtext/number_parser.h"

namespace t2a {

int digitWeight(char c, int plusWeight) {
  if (c == '-') return 1;
  if (c == '+') return plusWeight;
  if (c == '%') return kPercentMark;
  return static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
}

namespace {

// A "%" counts once, however many the text holds.
int sumOneByOne(std::string_view text, int plusWeight) {
  int sum = 0;
  bool percent = false;
  for (const char c : text) {
    if (c == '%') {
      percent = true;
    } else {
      sum += digitWeight(c, plusWeight);
    }
  }
  return percent ? sum + kPercentMark : sum;
}

#if defined(__SSE2__)

// The weights of pieces of 16 bytes, summed in the two 64-bit lanes of
// `sums`; a "%" sets its lane in `percent`.
struct LaneSums {
  __m128i sums = _mm_setzero_si128();
  __m128i percent = _mm_setzero_si128();

  // Weighs the bytes in the lanes that `keep` holds (all bits of a kept lane
  // set): a digit its value, "-" 1, "+" the weight in each lane of `plus`.
  void add(__m128i bytes, __m128i keep, __m128i plus) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
    const __m128i plusSign = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'));
    __m128i weights = _mm_and_si128(offset, digit);
    weights = _mm_or_si128(weights, _mm_and_si128(minus, _mm_set1_epi8(1)));
    weights = _mm_or_si128(weights, _mm_and_si128(plusSign, plus));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(weights, keep), _mm_setzero_si128()));
    percent = _mm_or_si128(percent, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')), keep));
  }

  int total() const {
    const int sum = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    return _mm_movemask_epi8(percent) != 0 ? sum + kPercentMark : sum;
  }
};

// Lane masks, 0xFF in a kept lane.
using LaneMask = std::array<std::uint8_t, 16>;

// A short text of 4 to 15 bytes is laid out as its first and its last `half`
// bytes side by side; the first 2 * half - size lanes of the second half
// repeat bytes of the first and are dropped.
constexpr int halfOf(int size) { return size < 8 ? 4 : 8; }

constexpr std::array<LaneMask, 16> makeShortKeeps() {
  std::array<LaneMask, 16> masks{};
  for (int size = 4; size < 16; ++size) {
    const int half = halfOf(size);
    for (int lane = 0; lane < 16; ++lane) {
      const bool kept = lane < half || (lane >= 3 * half - size && lane < 2 * half);
      masks[static_cast<size_t>(size)][static_cast<size_t>(lane)] = kept ? 0xFF : 0;
    }
  }
  return masks;
}

// The last 16 bytes of a longer text, of which the last `rest` are new.
constexpr std::array<LaneMask, 16> makeTailKeeps() {
  std::array<LaneMask, 16> masks{};
  for (int rest = 0; rest < 16; ++rest) {
    for (int lane = 16 - rest; lane < 16; ++lane) masks[static_cast<size_t>(rest)][static_cast<size_t>(lane)] = 0xFF;
  }
  return masks;
}

constexpr std::array<LaneMask, 16> kShortKeeps = makeShortKeeps();
constexpr std::array<LaneMask, 16> kTailKeeps = makeTailKeeps();

__m128i mask(const LaneMask& lanes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes.data())); }

__m128i load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return _mm_cvtsi32_si128(static_cast<int>(word));
}
__m128i load8(const char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
__m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

#endif

}  // namespace

int sumDigitWeights(std::string_view text, int plusWeight) {
#if defined(__SSE2__)
  const char* data = text.data();
  const int size = static_cast<int>(text.size());
  if (size < 4) return sumOneByOne(text, plusWeight);
  const __m128i plus = _mm_set1_epi8(static_cast<char>(plusWeight));
  if (size < 16) {
    const __m128i bytes = halfOf(size) == 4 ? _mm_unpacklo_epi32(load4(data), load4(data + size - 4))
                                            : _mm_unpacklo_epi64(load8(data), load8(data + size - 8));
    LaneSums lanes;
    lanes.add(bytes, mask(kShortKeeps[static_cast<size_t>(size)]), plus);
    return lanes.total();
  }
  const __m128i all = _mm_set1_epi8(-1);
  LaneSums lanes;
  int at = 0;
  for (; at + 16 <= size; at += 16) lanes.add(load16(data + at), all, plus);
  if (at < size) {
    lanes.add(load16(data + size - 16), mask(kTailKeeps[static_cast<size_t>(size - at)]), plus);
  }
  return lanes.total();
#else
  return sumOneByOne(text, plusWeight);
#endif
}

std::optional<int> sumAtOnce(std::string_view text, int plusWeight, int limit, int steps) {
  const int sum = sumDigitWeights(text, plusWeight);
  if (sum >= kPercentMark || sum > limit || !Steps::reserve(steps)) return std::nullopt;
  return sum;
}

}  // namespace t2a
