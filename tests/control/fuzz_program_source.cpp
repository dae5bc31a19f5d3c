// Fuzz target: the whole program on any source file, named on the command
// line. The first byte chooses the switch (/CKS or /NCS) and what the
// redirected input answers at the results question (nothing, "N", or "Y"
// and the listing); the rest is the source. The run must end, with no
// crash, and leave AMSAT.KEP in whole AMSAT blocks.
#include <cstdint>
#include <string>

#include "base/support/fuzz_target.h"
#include "control/support/fuzz_program_run.h"

namespace t2a::test {

int fuzzProgramSource(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kAnswers[] = {"", "N", "Y", "Y\r\r\r\r"};
  const char* const switchText = (data[0] & 1) != 0 ? "/NCS" : "/CKS";
  FakeHostFiles host;  // in memory
  host.put("SRC.TLE", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  runProgramForFuzzing(host, {"src.tle", switchText}, kAnswers[(data[0] >> 1) & 3]);
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(program_source, t2a::test::fuzzProgramSource)
