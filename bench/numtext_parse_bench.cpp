// Text to number: an element field, and the one-character texts that the
// checksums parse for every character of a record.
#include <benchmark/benchmark.h>

#include <string_view>

#include "numtext/number_parser.h"

namespace {

// Each pass takes a fresh copy of the view and hides it from the optimizer, so the parse cannot be
// folded to a constant; the result is kept alive the same way.
void BM_ParseElementField(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    std::string_view field = text;
    benchmark::DoNotOptimize(field);
    benchmark::DoNotOptimize(t2a::NumberParser::parse(field));
  }
}
BENCHMARK_CAPTURE(BM_ParseElementField, inclination, std::string_view(" 51.6416"));
BENCHMARK_CAPTURE(BM_ParseElementField, mean_motion, std::string_view("15.72125391"));
BENCHMARK_CAPTURE(BM_ParseElementField, decay, std::string_view(" .00012345"));
BENCHMARK_CAPTURE(BM_ParseElementField, epoch, std::string_view("24001.50000000"));

// One iteration parses one character, so the time is an average over the line's mix of digits,
// blanks, points, letters and minus signs.
void BM_ParseOneCharacter(benchmark::State& state) {
  static constexpr std::string_view kLine =
      "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9005";
  std::size_t i = 0;
  for (auto _ : state) {
    std::string_view one = kLine.substr(i, 1);
    benchmark::DoNotOptimize(one);
    benchmark::DoNotOptimize(t2a::NumberParser::parse(one));
    // Wrapping at the line's size keeps the view one character long.
    if (++i == kLine.size()) i = 0;
  }
}
BENCHMARK(BM_ParseOneCharacter);

}  // namespace
