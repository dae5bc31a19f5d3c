// The command tail on this host: "/" separates folders, names keep their
// blanks and the case typed, and a switch is "/CKS" or "/NCS" at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// Runs the program on a folder of small sources and tells from the result which file it opened.
// The sources hold the same two element lines under different name lines, so the satellite name at
// the top of AMSAT.KEP identifies the file. A table row gives the arguments and the piped answers,
// and the test checks the exit status, the two messages and the checksum line against it. The
// sources must be written before the program starts. The absolute path has a test of its own,
// because the folder's path is known only at run time.
const std::string kQuestion = "Do you want Amsat-format checksums on the output ? (Y/N) ";
// Ends with the echo of the entry, so it is found only when the message, the prompt and the answer
// a.tle follow each other directly. A row that expects it has to begin its input with a.tle.
const std::string kIncompatible =
    "Incompatible command line argument\r\nSource filename in full: a.tle\r\n";

std::string record(const std::string& name) {
  return name + "\n" +
         withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99") +
         "\n" +
         withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353") +
         "\n";
}

// One source per name, each with a satellite of its own.
void writeSources(const ScratchDir& dir) {
  // The folder has to exist before dir/a.tle is written. A failed ASSERT leaves this function, not
  // the test that called it.
  ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0755), 0);
  dir.write("a.tle", record("SAT A"));
  dir.write("dir/a.tle", record("SAT DIR"));
  dir.write("my keps.tle", record("SAT MY"));
  dir.write("keps", record("SAT KEPS"));
  dir.write("KEPS.TLE", record("SAT UPPER"));
  dir.write("keps.tle", record("SAT LOWER"));
  // No source is called MIXED.TLE, so the row that types this name passes only through a match
  // that ignores case. KEPS.TLE and keps.tle both exist, which shows that the exact case wins.
  dir.write("Mixed.tle", record("SAT MIXED"));
}

struct TailCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string input;      // the answers, then "n" to the results question
  std::string satellite;  // whose block AMSAT.KEP holds
  bool checksums;
  bool asked;         // the checksum question was asked
  bool incompatible;  // "Incompatible command line argument" and the prompt
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.label; }

class SourceFromTheTail : public testing::TestWithParam<TailCase> {};

TEST_P(SourceFromTheTail, OpensTheNameTypedWithTheSwitchAtTheEnd) {
  const TailCase& c = GetParam();
  ScratchDir dir;
  writeSources(dir);
  RunResult run = runProgram(dir, c.arguments, c.input);
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(run.output.find(kQuestion) != std::string::npos, c.asked) << run.output;
  EXPECT_EQ(run.output.find(kIncompatible) != std::string::npos, c.incompatible) << run.output;
  const std::string kep = dir.read("AMSAT.KEP");
  // Takes the first line without its CR. With an empty file find gives npos and substr the empty
  // string, so the comparison fails without an exception.
  EXPECT_EQ(kep.substr(0, kep.find('\r')), "Satellite: " + c.satellite);
  EXPECT_EQ(kep.find("Checksum:") != std::string::npos, c.checksums);
}

// The input follows from the questions a row meets. With a switch accepted, "n" answers the
// results question alone. After "/X", "a.tle\rnn" is the entry ended by CR, then n for the
// checksums and n for the results, hence asked true and checksums false. In "keps/ncs" the last
// component is taken as the switch, so the source is keps.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFromTheTail,
    testing::ValuesIn(std::vector<TailCase>{
        {"PlainName", {"a.tle"}, "yn", "SAT A", true, true, false},
        {"NameInAFolder", {"dir/a.tle"}, "nn", "SAT DIR", false, true, false},
        {"DotFolderAndLowerCaseSwitch", {"./a.tle", "/cks"}, "n", "SAT A", true, false, false},
        {"BlankInOneArgument", {"my keps.tle /NCS"}, "n", "SAT MY", false, false, false},
        {"BlankInTwoArguments", {"my keps.tle", "/NCS"}, "n", "SAT MY", false, false, false},
        {"SwitchWithoutBlank", {"a.tle/CKS"}, "n", "SAT A", true, false, false},
        {"FolderAndSwitchWithoutBlank", {"dir/a.tle/CKS"}, "n", "SAT DIR", true, false, false},
        {"LastComponentReadsAsASwitch", {"keps/ncs"}, "n", "SAT KEPS", false, false, false},
        {"TypedCaseFirst", {"keps.tle", "/NCS"}, "n", "SAT LOWER", false, false, false},
        {"UpperCaseTyped", {"KEPS.TLE", "/NCS"}, "n", "SAT UPPER", false, false, false},
        {"OtherCaseMatched", {"MIXED.TLE", "/NCS"}, "n", "SAT MIXED", false, false, false},
        {"MistypedSwitch", {"a.tle", "/X"}, "a.tle\rnn", "SAT A", false, true, true},
        {"TrailingBlank", {"a.tle", "/CKS "}, "a.tle\rnn", "SAT A", false, true, true},
        {"SlashWordInside", {"a", "b", "/c", "d"}, "a.tle\rnn", "SAT A", false, true, true},
        {"SlashWordBeforeTheSwitch",
         {"a.tle", "/X", "/CKS"},
         "a.tle\rnn",
         "SAT A",
         false,
         true,
         true},
        {"TwoSwitches", {"a.tle /CKS /NCS"}, "a.tle\rnn", "SAT A", false, true, true},
    }),
    [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.label); });

TEST(SourceFromTheTail, AbsolutePath) {
  ScratchDir dir;
  writeSources(dir);
  RunResult run = runProgram(dir, {dir.file("dir/a.tle")}, "nn");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  // "Satellite: " has 11 characters, "SAT DIR" 7 and the line end 2, which makes the 20 compared.
  EXPECT_EQ(dir.read("AMSAT.KEP").substr(0, 20), "Satellite: SAT DIR\r\n");
}

}  // namespace
}  // namespace t2a::e2e
