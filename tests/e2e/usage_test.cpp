// --help and --version: answered on the standard output, status 0, and
// nothing else touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

struct AskCase {
  std::vector<std::string> arguments;
  bool help;  // else the version
};

class AskingAboutTheProgram : public testing::TestWithParam<AskCase> {};

TEST_P(AskingAboutTheProgram, AnswersAndTouchesNoFile) {
  ScratchDir dir;
  dir.write("AMSAT.KEP", "current");
  dir.write("AMSAT.BAK", "older");
  RunResult run = runProgram(dir, GetParam().arguments, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  if (GetParam().help) {
    EXPECT_EQ(run.output.substr(0, 10), "Converts a") << run.output;
    for (const char* part : {"/CKS", "/NCS", "AMSAT.KEP", "AMSAT.BAK", "Ctrl+C", "Ctrl+^", "130",
                             "143", "129", "man tle2amsat"}) {
      EXPECT_NE(run.output.find(part), std::string::npos) << part;
    }
  } else {
    EXPECT_EQ(run.output, "tle2amsat 1.0.0\n");
  }
  EXPECT_EQ(run.output.find('\033'), std::string::npos) << "no screen clearing";
  EXPECT_EQ(dir.read("AMSAT.KEP"), "current");
  EXPECT_EQ(dir.read("AMSAT.BAK"), "older");
}

INSTANTIATE_TEST_SUITE_P(Forms, AskingAboutTheProgram,
                         testing::Values(AskCase{{"--help"}, true}, AskCase{{"-h"}, true},
                                         AskCase{{"--HELP"}, true}, AskCase{{" ", "-H"}, true},
                                         AskCase{{"--version"}, false}, AskCase{{"-V"}, false},
                                         AskCase{{"--Version"}, false}));

// Anything more on the command line makes it a source name again.
TEST(AskingAboutTheProgram, OtherTailsFollowTheRules) {
  ScratchDir dir;
  RunResult run = runProgram(dir, {"--help", "x"}, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.output.find("Do you want Amsat-format checksums"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace t2a::e2e
