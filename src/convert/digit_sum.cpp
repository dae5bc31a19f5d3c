#include "convert/digit_sum.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/short_copy.h"
#include "convert/amsat_checksum.h"
#include "numtext/number_parser.h"

namespace t2a {

int digitWeight(char c, int plusWeight) {
  if (c == '-') return 1;
  if (c == '+') return plusWeight;
  if (c == '%') return kPercentMark;
  return static_cast<int>(NumberParser::parse(std::string_view(&c, 1)));
}

namespace {

// Characters 1 to 68 of an element line are weighed; character 69 is the
// check character.
constexpr std::size_t kWeighedLength = 68;

// The characters of element line 1 and line 2 that the AMSAT checksum sums,
// marked "s":           12345678901234567890123456789012345678901234567890123456789012345678
constexpr std::string_view kSummedColumns[2] = {
    "  sssss           ssssssssssssss                                ssss",
    "        ssssssss ssssssss         ssssssss ssssssss ssssssssssssssss",
};
static_assert(kSummedColumns[0].size() == kWeighedLength &&
              kSummedColumns[1].size() == kWeighedLength);
static_assert(std::ranges::count(kSummedColumns[0], 's') +
                  std::ranges::count(kSummedColumns[1], 's') ==
              kSummedCharacters);

std::string_view summedColumnsOf(int lineNumber) { return kSummedColumns[lineNumber == 1 ? 0 : 1]; }

#if defined(__SSE2__)

__m128i load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The weights of 16 bytes: a digit its value, "-" 1 (its lane of all ones is
// subtracted), "+" its lane of `plus`, every other byte 0.
__m128i weightsOf(__m128i bytes, __m128i plus) {
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  const __m128i weights =
      _mm_sub_epi8(_mm_and_si128(offset, digit), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
  return _mm_or_si128(weights, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')), plus));
}

__m128i percentLanes(__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')); }

// The sum of the two 64-bit lanes, each below 2^31.
int laneTotal(__m128i sums) {
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
}

// The sum of the 16 bytes.
int sumOfBytes(__m128i bytes) { return laneTotal(_mm_sad_epu8(bytes, _mm_setzero_si128())); }

// Characters 1 to 68 of an element line as five pieces of 16 bytes: the
// last piece, at 52, overlaps the fourth, and only its last four lanes
// (characters 65 to 68) are weighed.
constexpr std::size_t kPieces = 5;
constexpr std::size_t kPieceStarts[kPieces] = {0, 16, 32, 48, kWeighedLength - 16};

// All ones in the lanes of each piece that hold a character marked in
// `marks` (any but a blank; every character when `marks` is empty) and
// weighed in no earlier piece.
struct PieceLanes {
  alignas(16) char lanes[kPieces][16];
};

constexpr PieceLanes lanesOf(std::string_view marks) {
  PieceLanes pieces{};
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    for (std::size_t lane = piece + 1 < kPieces ? 0 : 64 - kPieceStarts[piece]; lane < 16; ++lane) {
      const bool marked = marks.empty() || marks[kPieceStarts[piece] + lane] != ' ';
      pieces.lanes[piece][lane] = marked ? -1 : 0;
    }
  }
  return pieces;
}

constexpr PieceLanes kEveryLane = lanesOf({});
constexpr PieceLanes kSummedLanes[2] = {lanesOf(kSummedColumns[0]), lanesOf(kSummedColumns[1])};

__m128i lanesOfPiece(const PieceLanes& pieces, std::size_t piece) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(pieces.lanes[piece]));
}

#endif

}  // namespace

int sumDigitWeights(std::string_view text, int plusWeight) {
#if defined(__SSE2__)
  const __m128i plus = _mm_set1_epi8(static_cast<char>(plusWeight));
  __m128i sums = _mm_setzero_si128();  // in the two 64-bit lanes
  __m128i percent = _mm_setzero_si128();
  // Adds the weights of the lanes of `bytes` that `lanes` holds all ones in.
  const auto add = [&](__m128i bytes, __m128i lanes) {
    const __m128i weights = _mm_and_si128(weightsOf(bytes, plus), lanes);
    sums = _mm_add_epi64(sums, _mm_sad_epu8(weights, _mm_setzero_si128()));
    percent = _mm_or_si128(percent, _mm_and_si128(percentLanes(bytes), lanes));
  };
  const char* data = text.data();
  const std::size_t size = text.size();
  const __m128i every = _mm_set1_epi8(-1);
  if (size < 16) {  // laid over zeros, which weigh nothing
    alignas(16) char piece[16] = {};
    copyUpTo32(piece, data, size);
    add(_mm_load_si128(reinterpret_cast<const __m128i*>(piece)), every);
  } else {
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) add(load16(data + at), every);
    if (at < size) {  // the last 16 bytes, of which the last `rest` are new
      const int rest = static_cast<int>(size - at);
      const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
      const __m128i keep = _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(15 - rest)));
      add(load16(data + size - 16), keep);
    }
  }
  const int sum = laneTotal(sums);
  return _mm_movemask_epi8(percent) != 0 ? sum + kPercentMark : sum;
#else
  // A "%" counts once, however many the text holds.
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
#endif
}

LineWeights weighElementLineByteByByte(std::string_view line, int lineNumber) {
  const std::string_view summed = summedColumnsOf(lineNumber);
  LineWeights weights;
  for (std::size_t i = 0; i < std::min(line.size(), kWeighedLength); ++i) {
    weights.checked += digitWeight(line[i], 0);
    if (summed[i] == 's') weights.summed += digitWeight(line[i], AmsatChecksum::kPlusWeight);
  }
  return weights;
}

#if defined(__SSE2__)
namespace {

// Line `kLine` weighed 16 bytes at a time. Its lanes are known when compiled,
// so the pieces where it sums nothing for the AMSAT checksum take no work for
// it.
template <int kLine>
LineWeights weighLine(std::string_view line) {
  if (line.size() < kWeighedLength) return weighElementLineByteByByte(line, kLine);
  constexpr const PieceLanes& summedLanes = kSummedLanes[kLine - 1];
  const __m128i plus = _mm_set1_epi8(static_cast<char>(AmsatChecksum::kPlusWeight));
  // A lane weighs at most 9 in each of the five pieces, so their weights add
  // up in bytes.
  __m128i checked = _mm_setzero_si128();
  __m128i summed = _mm_setzero_si128();
  __m128i percent = _mm_setzero_si128();
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    const __m128i bytes = load16(line.data() + kPieceStarts[piece]);
    const __m128i every = lanesOfPiece(kEveryLane, piece);
    checked = _mm_add_epi8(checked, _mm_and_si128(weightsOf(bytes, _mm_setzero_si128()), every));
    const __m128i marked = lanesOfPiece(summedLanes, piece);
    summed = _mm_add_epi8(summed, _mm_and_si128(weightsOf(bytes, plus), marked));
    percent = _mm_or_si128(percent, _mm_and_si128(percentLanes(bytes), every));
  }
  // A line with a "%" is weighed byte by byte, which tells whether the
  // summed characters hold it.
  if (_mm_movemask_epi8(percent) != 0) return weighElementLineByteByByte(line, kLine);
  return {sumOfBytes(checked), sumOfBytes(summed)};
}

}  // namespace
#endif

LineWeights weighElementLine(std::string_view line, int lineNumber) {
#if defined(__SSE2__)
  return lineNumber == 1 ? weighLine<1>(line) : weighLine<2>(line);
#else
  return weighElementLineByteByByte(line, lineNumber);
#endif
}

}  // namespace t2a
