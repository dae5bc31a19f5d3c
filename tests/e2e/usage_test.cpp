// --help and --version: answered on the standard output, status 0, and
// nothing else touched; status 1 when the answer cannot be written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/fault_run.h"
#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// Compared with the whole output, so the line ends and the absence of further text count too.
const std::string kVersion =
    "tle2amsat 1.0.0\n"
    "Copyright (C) 2026 the tle2amsat developers.\n"
    "License: MIT (Expat) <https://opensource.org/license/mit>\n";

// One command line and the answer it must get. The label becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct AskCase {
  const char* label;
  std::vector<std::string> arguments;
  bool help;  // else the version
};

// GoogleTest finds this by the argument's type and shows the label in its messages instead of the
// bytes of the struct.
void PrintTo(const AskCase& c, std::ostream* out) { *out << c.label; }

class AskingAboutTheProgram : public testing::TestWithParam<AskCase> {};

// The two files are given different contents beforehand, so that overwriting either, or renaming
// one onto the other, would show in the last two checks.
TEST_P(AskingAboutTheProgram, AnswersAndTouchesNoFile) {
  ScratchDir dir;
  dir.write("AMSAT.KEP", "current");
  dir.write("AMSAT.BAK", "older");
  RunResult run = runProgram(dir, GetParam().arguments, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  if (GetParam().help) {
    // Only the first line is compared exactly. Without any line end, npos + 1 wraps to 0 and the
    // check fails against an empty string instead of throwing.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
              "Usage: tle2amsat [OPTION]... [SOURCE] [/CKS | /NCS]\n");
    // The rest of the usage text is checked by fragments, so its wording can change around them.
    // Leading and trailing blanks tie a fragment to its place in the layout, and the one with a
    // line end inside also fixes where that line breaks.
    for (const char* part : {"      --checksums ",
                             "      --no-checksums ",
                             "-q, --quiet",
                             "as --checksums",
                             "as --no-checksums",
                             "-C, --directory=DIR",
                             "-h, --help",
                             "-V, --version",
                             "--  ",
                             "\"-\" is the\nstandard input",
                             "/CKS",
                             "/NCS",
                             "AMSAT.KEP ",
                             "AMSAT.KEP.part",
                             "AMSAT.BAK",
                             "Ctrl+C",
                             "  0 ",
                             "  1 ",
                             "  2    the command line was not understood",
                             "129",
                             "130",
                             "143",
                             "man tle2amsat"}) {
      EXPECT_NE(run.output.find(part), std::string::npos) << part;
    }
  } else {
    EXPECT_EQ(run.output, kVersion);
  }
  EXPECT_EQ(run.output.find('\033'), std::string::npos) << "no screen clearing";
  EXPECT_EQ(dir.read("AMSAT.KEP"), "current");
  EXPECT_EQ(dir.read("AMSAT.BAK"), "older");
}

// The rows cover full, short and abbreviated spellings, then the order of evaluation: in the
// cluster "-hV" the first letter decides, so help is expected and not the version.
INSTANTIATE_TEST_SUITE_P(Forms, AskingAboutTheProgram,
                         testing::ValuesIn(std::vector<AskCase>{
                             {"Help", {"--help"}, true},
                             {"HelpShort", {"-h"}, true},
                             {"HelpAbbreviated", {"--he"}, true},
                             // Answered where it is met: the folder is never entered, the rest
                             // never read.
                             {"HelpAfterAFolderNotThere", {"-C", "missing", "--help"}, true},
                             {"HelpBeforeAnUnknownOption", {"-h", "--foo"}, true},
                             {"HelpInACluster", {"-hV"}, true},
                             {"Version", {"--version"}, false},
                             {"VersionShort", {"-V"}, false},
                             {"VersionAbbreviated", {"--vers"}, false},
                         }),
                         [](const testing::TestParamInfo<AskCase>& info) {
                           return std::string(info.param.label);
                         });

// Every line of the usage text fits an 80-column terminal.
TEST(AskingAboutTheProgram, HelpFitsEightyColumns) {
  ScratchDir dir;
  RunResult run = runProgram(dir, {"--help"}, "");
  std::istringstream lines(run.output);
  // The limit is 79, not 80, which leaves the last column free.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// After the first operand, "--help" is a word of the command tail.
TEST(AskingAboutTheProgram, HelpAfterTheSourceIsPartOfTheTail) {
  ScratchDir dir;
  RunResult run = runProgram(dir, {"x", "--help"}, "");
  // The fresh directory holds no file "x", yet the run must get as far as the checksum question.
  // That shows "--help" was neither answered nor refused as an option.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output.find("Usage:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Do you want Amsat-format checksums"), std::string::npos) << run.output;
}

class AnswerNotWritten : public testing::TestWithParam<const char*> {};

TEST_P(AnswerNotWritten, FailsWithAMessage) {
  ScratchDir dir;
  Launch launch;
  launch.arguments = {GetParam()};
  // The answer itself is short and valid; only the device it goes to refuses it. The message
  // expected below ends with the system's text for ENOSPC.
  launch.out = Stream::kDevFull;
  FaultResult run = runFaulty(dir, launch);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "tle2amsat: cannot write the standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(IntoAFullDevice, AnswerNotWritten, testing::Values("--help", "--version"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Skips the two leading dashes, which GoogleTest does not accept in a
                           // test name: "--help" becomes "help".
                           return std::string(info.param + 2);
                         });

}  // namespace
}  // namespace t2a::e2e
