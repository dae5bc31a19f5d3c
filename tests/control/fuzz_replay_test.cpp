// Runs the whole-program fuzz targets over the corpora the fuzzer keeps, as
// ordinary tests; every input it ever found at fault stays in its corpus.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/support/fuzz_target.h"

namespace t2a::test {
int fuzzProgramSource(const std::uint8_t* data, std::size_t size);
int fuzzProgramKeys(const std::uint8_t* data, std::size_t size);
namespace {

TEST(FuzzReplay, ProgramSourceCorpus) {
  EXPECT_GT(replayFuzzCorpus("program_source", fuzzProgramSource), 0u);
}

TEST(FuzzReplay, ProgramKeysCorpus) {
  EXPECT_GT(replayFuzzCorpus("program_keys", fuzzProgramKeys), 0u);
}

}  // namespace
}  // namespace t2a::test
