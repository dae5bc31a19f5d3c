// Fuzz target: the whole program with no command line and any bytes as the
// redirected keyboard: the prompt's line editing, the checksum question,
// the results question and the listing. The folder holds a good source
// (GOOD.TLE), one that fails on its second record (BAD.TLE) and an AMSAT.KEP
// from an earlier run. The run must end, with no crash, and leave AMSAT.KEP
// in whole AMSAT blocks.
#include <cstdint>
#include <string>

#include "base/support/fuzz_target.h"
#include "control/support/fuzz_program_run.h"

namespace t2a::test {

namespace {

const char kGood[] =
    "KESTREL-1 (KO-151)\r\n"
    "1 61201U 24087B   26362.51834722  .00004521  00000-0  21543-3 0  9992\r\n"
    "2 61201  97.4968 312.6402 0012384  88.4127 271.8453 15.19843217168423\r\n"
    "NORDLYS-2\r\n"
    "1 59874U 24112F   26363.10472199  .00002108  00000-0  10877-3 0  4123\r\n"
    "2 59874  97.6121  45.2236 0008127 140.3372 219.8344 15.08124566133074\r\n";

const char kBadSecond[] =
    "KESTREL-1 (KO-151)\r\n"
    "1 61201U 24087B   26362.51834722  .00004521  00000-0  21543-3 0  9992\r\n"
    "2 61201  97.4968 312.6402 0012384  88.4127 271.8453 15.19843217168423\r\n"
    "NORDLYS-2\r\n"
    "1 59874U 24112F   26363.10472199  .00002108  00000-0  10877-3 0  4123\r\n"
    "2 59874  97.6121  45.2236 0008127 140.3372 219.8344 15.0812456613307%\r\n";

}  // namespace

int fuzzProgramKeys(const std::uint8_t* data, std::size_t size) {
  FakeHostFiles host;  // in memory
  host.put("GOOD.TLE", kGood);
  host.put("BAD.TLE", kBadSecond);
  host.put("AMSAT.KEP", "Satellite: OLD\r\n\r\n");
  runProgramForFuzzing(host, {}, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

}  // namespace t2a::test

T2A_FUZZ_ENTRY(program_keys, t2a::test::fuzzProgramKeys)
