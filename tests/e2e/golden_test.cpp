// The bundled example converted by the real program, compared byte for byte
// with the AMSAT.KEP it must write.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// Binary mode keeps each CR LF as it stands, which the byte comparison needs. A file that cannot
// be opened gives an empty string, not an error, so the caller has to check for that.
std::string readExample(const std::string& name) {
  std::ifstream in(std::string(T2A_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct GoldenCase {
  const char* label;
  const char* switchText;
  const char* golden;
};

// GoogleTest finds this overload by argument lookup and prints the label for the parameter instead
// of its raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.label; }

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ExampleConvertsToTheExpectedFile) {
  const GoldenCase& c = GetParam();
  ScratchDir dir;
  dir.write("amateur.tle", readExample("amateur.tle"));
  RunResult run = runProgram(dir, {"amateur.tle", c.switchText}, "n");
  EXPECT_EQ(run.exitStatus, 0);
  const std::string expected = readExample(c.golden);
  // A golden file that is missing or misnamed reads as empty; stopping here keeps it from matching
  // an empty output.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
  // The example holds at least one set that is skipped and one that is flagged, under both
  // switches.
  EXPECT_NE(run.output.find(" - skipping it\r\n"), std::string::npos);
  EXPECT_NE(run.output.find(" - flagged\r\n"), std::string::npos);
  EXPECT_NE(run.output.find("All done\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Switches, Golden,
                         testing::Values(GoldenCase{"ChecksumsOn", "/CKS", "amateur.cks.kep"},
                                         GoldenCase{"ChecksumsOff", "/NCS", "amateur.ncs.kep"}),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace t2a::e2e
