// Runs the fuzz target over the corpus the fuzzer keeps, as an ordinary
// test; every input it ever found at fault stays in that corpus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/support/fuzz_target.h"

namespace t2a::test {
int fuzzNumberParser(const std::uint8_t* data, std::size_t size);
namespace {

TEST(FuzzReplay, NumberParserCorpus) {
  const auto inputs = fuzzCorpus("number_parser");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) ASSERT_EQ(runFuzzTarget(fuzzNumberParser, input), 0);
}

}  // namespace
}  // namespace t2a::test
