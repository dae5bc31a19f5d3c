// Writes the whole-run benchmark's generated source to the standard output.
//
//   t2a_make_source records > source.tle
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generated_records.h"

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1000000;
  for (long i = 0; i < records; ++i) {
    const std::string record = t2a::bench::makeRecord(i);
    std::fwrite(record.data(), 1, record.size(), stdout);
  }
  return 0;
}
