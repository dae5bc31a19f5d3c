#include "convert/digit_sum.h"

#include <algorithm>
#include <cstddef>

#include "base/byte_lanes.h"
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

// Characters 1 to 68 of an element line as five pieces of 16 bytes: the
// last piece, at 52, overlaps the fourth, and only its last four lanes
// (characters 65 to 68) are weighed.
constexpr std::size_t kPieces = 5;
constexpr std::size_t kPieceStarts[kPieces] = {0, 16, 32, 48, kWeighedLength - 16};

// All ones in the lanes of each piece that hold a character marked in
// `marks` (any but a blank; every character when `marks` is empty) and
// weighed in no earlier piece.
struct PieceLanes {
  char lanes[kPieces][16];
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

constexpr char kLaneNumbers[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

// Weighed 16 bytes at a time; a "%" counts once, however many the text
// holds.
int sumDigitWeights(std::string_view text, int plusWeight) {
  const Lanes plus = Lanes::splat(static_cast<char>(plusWeight));
  int total = 0;
  Lanes percent = Lanes::splat('\0');
  // Adds the weights of the lanes of `bytes` that `lanes` holds all ones in.
  const auto add = [&](Lanes bytes, Lanes lanes) {
    total += sum(bitAnd(digitWeights(bytes, plus), lanes));
    percent = bitOr(percent, bitAnd(equal(bytes, Lanes::splat('%')), lanes));
  };
  const char* data = text.data();
  const std::size_t size = text.size();
  const Lanes every = Lanes::splat('\xFF');
  if (size < 16) {  // laid over zeros, which weigh nothing
    char piece[16] = {};
    copyUpTo32(piece, data, size);
    add(Lanes::load(piece), every);
  } else {
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) add(Lanes::load(data + at), every);
    if (at < size) {  // the last 16 bytes, of which the last `rest` are new
      const char rest = static_cast<char>(size - at);
      add(Lanes::load(data + size - 16),
          atMost(Lanes::splat(static_cast<char>(16 - rest)), Lanes::load(kLaneNumbers)));
    }
  }
  return mask(percent) != 0 ? total + kPercentMark : total;
}

LineWeights weighElementLineByteByByte(std::string_view line, int lineNumber) {
  const std::string_view summed = kSummedColumns[lineNumber == 1 ? 0 : 1];
  LineWeights weights;
  for (std::size_t i = 0; i < std::min(line.size(), kWeighedLength); ++i) {
    weights.checked += digitWeight(line[i], 0);
    if (summed[i] == 's') weights.summed += digitWeight(line[i], kSummedPlusWeight);
  }
  return weights;
}

namespace {

// Line `kLine` weighed 16 bytes at a time; its lanes are known when compiled,
// so pieces the AMSAT checksum does not sum take no work for it.
// Fast path kept: weighing byte by byte costs 55 % more instructions per record.
template <int kLine>
LineWeights weighLine(std::string_view line) {
  if (line.size() < kWeighedLength) return weighElementLineByteByByte(line, kLine);
  constexpr const PieceLanes& summedLanes = kSummedLanes[kLine - 1];
  const Lanes plus = Lanes::splat(static_cast<char>(kSummedPlusWeight));
  const Lanes none = Lanes::splat('\0');
  // A lane weighs at most 9 in each of the five pieces, so their weights add
  // up in bytes.
  Lanes checked = none;
  Lanes summed = none;
  Lanes percent = none;
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    const Lanes bytes = Lanes::load(line.data() + kPieceStarts[piece]);
    const Lanes every = Lanes::load(kEveryLane.lanes[piece]);
    checked = add(checked, bitAnd(digitWeights(bytes, none), every));
    summed = add(summed, bitAnd(digitWeights(bytes, plus), Lanes::load(summedLanes.lanes[piece])));
    percent = bitOr(percent, bitAnd(equal(bytes, Lanes::splat('%')), every));
  }
  // A line with a "%" is weighed byte by byte, which tells whether the
  // summed characters hold it.
  if (mask(percent) != 0) return weighElementLineByteByByte(line, kLine);
  return {sum(checked), sum(summed)};
}

}  // namespace

LineWeights weighElementLine(std::string_view line, int lineNumber) {
  return lineNumber == 1 ? weighLine<1>(line) : weighLine<2>(line);
}

ElementWeights weighElementTexts(const ElementTexts& texts) {
  constexpr int kPlus = kSummedPlusWeight;
  const Text* const line1[] = {&texts.catalogue, &texts.epoch, &texts.set};
  const Text* const line2[] = {&texts.inclination, &texts.node,   &texts.perigee,
                               &texts.anomaly,     &texts.motion, &texts.revolution};
  ElementWeights weights;
  weights.summedCharacters = 0;
  for (const Text* text : line1) {
    weights.line1.summed += sumDigitWeights(*text, kPlus);
    weights.summedCharacters += static_cast<int>(text->size());
  }
  for (const Text* text : line2) {
    weights.line2.summed += sumDigitWeights(*text, kPlus);
    weights.summedCharacters += static_cast<int>(text->size());
  }
  return weights;
}

}  // namespace t2a
