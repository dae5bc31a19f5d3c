// Number text and template fields: the texts written for every element of
// every block, and the digit sums' texts.
#include <benchmark/benchmark.h>

#include <string_view>

#include "numtext/digits.h"
#include "numtext/field_template.h"
#include "numtext/number_text.h"

namespace {

// A double's printed text from its sixteen digits, as the field writer makes
// it.
void BM_FormatDouble(benchmark::State& state, double value) {
  char text[t2a::NumberText::kLongestText];
  for (auto _ : state) {
    double v = value;
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(
        t2a::NumberText::writePrintedDoubleDigits(t2a::significantDigits(v), text));
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_FormatDouble, element_set_number, 999.0);
BENCHMARK_CAPTURE(BM_FormatDouble, digit_sum, 327.0);
BENCHMARK_CAPTURE(BM_FormatDouble, eccentricity, 0x1.6f0068db8bac6p-11);
BENCHMARK_CAPTURE(BM_FormatDouble, one_third, 1.0 / 3.0);

// A single's text, as the decay rate is written.
void BM_FormatSingle(benchmark::State& state) {
  char text[t2a::NumberText::kLongestText];
  for (auto _ : state) {
    float v = 0.00012345f;
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(t2a::NumberText::write(v, text));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatSingle);

// The template is read once per item, as the block writer does.
void BM_RenderTemplate(benchmark::State& state, std::string_view templateText, double value) {
  char text[t2a::FieldTemplate::kLongestText];
  for (auto _ : state) {
    double v = value;
    benchmark::DoNotOptimize(v);
    const t2a::FieldTemplate field = t2a::FieldTemplate::parse(templateText);
    benchmark::DoNotOptimize(field.render(t2a::significantDigits(v), 'D', text));
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(BM_RenderTemplate, inclination, std::string_view("#####.####"), 51.6416);
BENCHMARK_CAPTURE(BM_RenderTemplate, mean_anomaly, std::string_view("#####.####"), 359.9999);
BENCHMARK_CAPTURE(BM_RenderTemplate, epoch, std::string_view("#####.########"), 24001.5);
BENCHMARK_CAPTURE(BM_RenderTemplate, mean_motion, std::string_view("#####.########"), 15.72125391);

}  // namespace
