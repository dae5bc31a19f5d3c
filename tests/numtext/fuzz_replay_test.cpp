// Runs the fuzz target over the corpus the fuzzer keeps, as an ordinary
// test; every input it ever found at fault stays in that corpus.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/support/fuzz_target.h"

namespace t2a::test {
int fuzzNumberParser(const std::uint8_t* data, std::size_t size);
namespace {

TEST(FuzzReplay, NumberParserCorpus) {
  EXPECT_GT(replayFuzzCorpus("number_parser", fuzzNumberParser), 0u);
}

}  // namespace
}  // namespace t2a::test
