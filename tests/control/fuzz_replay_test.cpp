// Runs the whole-program fuzz targets over the corpora the fuzzer keeps, as
// ordinary tests; every input it ever found at fault stays in its corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/support/fuzz_target.h"

namespace t2a::test {
int fuzzProgramSource(const std::uint8_t* data, std::size_t size);
int fuzzProgramKeys(const std::uint8_t* data, std::size_t size);
namespace {

TEST(FuzzReplay, ProgramSourceCorpus) {
  const auto inputs = fuzzCorpus("program_source");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) ASSERT_EQ(runFuzzTarget(fuzzProgramSource, input), 0);
}

TEST(FuzzReplay, ProgramKeysCorpus) {
  const auto inputs = fuzzCorpus("program_keys");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) ASSERT_EQ(runFuzzTarget(fuzzProgramKeys, input), 0);
}

}  // namespace
}  // namespace t2a::test
