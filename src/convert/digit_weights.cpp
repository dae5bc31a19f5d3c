#include "convert/digit_weights.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numtext/number_parser.h"

namespace t2a {

std::array<int, 256> makeDigitWeights(int plusWeight) {
  std::array<int, 256> weights{};
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (c == '-') {
      weights[byte] = 1;
    } else if (c == '+') {
      weights[byte] = plusWeight;
    } else if (c == '%') {
      weights[byte] = kPercentMark;
    } else {
      weights[byte] = static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
    }
  }
  return weights;
}

namespace {

int sumByTable(std::string_view text, const std::array<int, 256>& weights) {
  int sum = 0;
  for (unsigned char c : text) sum += weights[c];
  return sum;
}

#if defined(__SSE2__)

// The sum of the weights of the 16 bytes in the lanes that `keep` holds (all
// bits of a kept lane set): a digit its value, "-" 1, "+" the weight in each
// lane of `plus`, a "%" kPercentMark.
int laneSum(__m128i bytes, __m128i keep, __m128i plus) {
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
  const __m128i plusSign = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'));
  __m128i weights = _mm_and_si128(offset, digit);
  weights = _mm_or_si128(weights, _mm_and_si128(minus, _mm_set1_epi8(1)));
  weights = _mm_or_si128(weights, _mm_and_si128(plusSign, plus));
  weights = _mm_and_si128(weights, keep);
  const __m128i percent = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')), keep);
  const __m128i sums = _mm_sad_epu8(weights, _mm_setzero_si128());
  const int sum = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  return _mm_movemask_epi8(percent) != 0 ? sum + kPercentMark : sum;
}

// Lane i holds i.
__m128i laneNumbers() { return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }

__m128i load8(const char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
__m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

#endif

}  // namespace

int sumDigitWeights(std::string_view text, int plusWeight, const std::array<int, 256>& weights) {
#if defined(__SSE2__)
  const char* data = text.data();
  const int size = static_cast<int>(text.size());
  if (size < 8) return sumByTable(text, weights);
  const __m128i plus = _mm_set1_epi8(static_cast<char>(plusWeight));
  if (size < 16) {
    // The first and the last 8 bytes; the last 16 - size lanes of the first
    // half come again at the start of the second half and are dropped there.
    const __m128i bytes = _mm_unpacklo_epi64(load8(data), load8(data + size - 8));
    const __m128i keep = _mm_or_si128(_mm_cmplt_epi8(laneNumbers(), _mm_set1_epi8(8)),
                                      _mm_cmpgt_epi8(laneNumbers(), _mm_set1_epi8(static_cast<char>(23 - size))));
    return laneSum(bytes, keep, plus);
  }
  const __m128i all = _mm_set1_epi8(-1);
  int sum = 0;
  int at = 0;
  for (; at + 16 <= size; at += 16) sum += laneSum(load16(data + at), all, plus);
  if (at < size) {
    // The last 16 bytes, of which only the last size - at are new.
    const __m128i keep = _mm_cmpgt_epi8(laneNumbers(), _mm_set1_epi8(static_cast<char>(15 - (size - at))));
    sum += laneSum(load16(data + size - 16), keep, plus);
  }
  return sum;
#else
  (void)plusWeight;
  return sumByTable(text, weights);
#endif
}

}  // namespace t2a
