#include "convert/digit_sum.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/short_copy.h"
#include "numtext/number_parser.h"

namespace t2a {

int digitWeight(char c, int plusWeight) {
  if (c == '-') return 1;
  if (c == '+') return plusWeight;
  if (c == '%') return kPercentMark;
  return static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
}

namespace {

#if defined(__SSE2__)

// The weights of pieces of 16 bytes, summed in the two 64-bit lanes of
// `sums`; a "%" sets its lane in `percent`. A zero byte weighs nothing.
class LaneSums {
 public:
  explicit LaneSums(int plusWeight) : plus_(_mm_set1_epi8(static_cast<char>(plusWeight))) {}

  // A digit weighs its value, "-" 1 (its lane of all ones is subtracted)
  // and "+" the plus weight.
  void add(__m128i bytes) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    __m128i weights = _mm_and_si128(offset, digit);
    weights = _mm_sub_epi8(weights, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
    weights =
        _mm_or_si128(weights, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), plus_));
    sums_ = _mm_add_epi64(sums_, _mm_sad_epu8(weights, _mm_setzero_si128()));
    percent_ = _mm_or_si128(percent_, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')));
  }

  int total() const {
    const int sum = _mm_cvtsi128_si32(sums_) + _mm_extract_epi16(sums_, 4);
    return _mm_movemask_epi8(percent_) != 0 ? sum + kPercentMark : sum;
  }

 private:
  __m128i plus_;
  __m128i sums_ = _mm_setzero_si128();
  __m128i percent_ = _mm_setzero_si128();
};

__m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

#else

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

#endif

}  // namespace

int sumDigitWeights(std::string_view text, int plusWeight) {
#if defined(__SSE2__)
  const char* data = text.data();
  const std::size_t size = text.size();
  LaneSums lanes(plusWeight);
  if (size < 16) {  // laid over zeros
    alignas(16) char piece[32] = {};
    copyUpTo32(piece, data, size);
    lanes.add(_mm_load_si128(reinterpret_cast<const __m128i*>(piece)));
    return lanes.total();
  }
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) lanes.add(load16(data + at));
  if (at < size) {  // the last 16 bytes, of which the first 16 - rest are zeroed
    const int rest = static_cast<int>(size - at);
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i keep = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(15 - rest)));
    lanes.add(_mm_and_si128(load16(data + size - 16), keep));
  }
  return lanes.total();
#else
  return sumOneByOne(text, plusWeight);
#endif
}

}  // namespace t2a
