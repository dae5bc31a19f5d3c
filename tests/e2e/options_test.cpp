// The options before the command tail: -C (--directory), "--", the source
// "-" (the standard input), and the command lines that are not understood.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/fault_run.h"
#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kTryHelp = "Try 'tle2amsat --help' for more information.\n";
const std::string kResultsQuestion = "Do you want to see the results on the screen Y or N ";

std::string readExample(const std::string& name) {
  std::ifstream in(std::string(T2A_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> contentsOf(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    files[name] = entry.is_regular_file() ? dir.read(name) : "(folder)";
  }
  return files;
}

// A folder with an output and a backup to lose, a source, and a folder
// "sub" with a source of its own.
void writeFolder(const ScratchDir& dir) {
  dir.write("AMSAT.KEP", "current");
  dir.write("AMSAT.BAK", "older");
  dir.write("a.tle", readExample("amateur.tle"));
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  dir.write("sub/a.tle", readExample("amateur.tle"));
}

struct RefusedCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string errors;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhyAndChangesNothing) {
  ScratchDir dir;
  writeFolder(dir);
  const auto before = contentsOf(dir);
  RunResult run = runProgram(dir, GetParam().arguments, "yn");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, GetParam().errors);
  EXPECT_EQ(contentsOf(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::ValuesIn(std::vector<RefusedCase>{
        {"UnknownLongOption",
         {"--foo", "a.tle"},
         "tle2amsat: unrecognized option '--foo'\n" + kTryHelp},
        {"UnknownLongOptionWithValue",
         {"--foo=a.tle"},
         "tle2amsat: unrecognized option '--foo=a.tle'\n" + kTryHelp},
        {"LongOptionsKeepTheirCase",
         {"--HELP"},
         "tle2amsat: unrecognized option '--HELP'\n" + kTryHelp},
        {"UnknownShortOption", {"-q", "a.tle"}, "tle2amsat: invalid option -- 'q'\n" + kTryHelp},
        {"UnknownShortOptionAfterAFolder",
         {"-Csub", "-x", "a.tle"},
         "tle2amsat: invalid option -- 'x'\n" + kTryHelp},
        // A word that begins with "-" is options until "--" ends them.
        {"StandardInputAndSwitchInOneWord",
         {"- /NCS"},
         "tle2amsat: invalid option -- ' '\n" + kTryHelp},
        {"ShortOptionsKeepTheirCase", {"-H"}, "tle2amsat: invalid option -- 'H'\n" + kTryHelp},
        {"FolderMissingLong",
         {"--directory"},
         "tle2amsat: option '--directory' requires an argument\n" + kTryHelp},
        {"FolderMissingAbbreviated",
         {"--dir"},
         "tle2amsat: option '--directory' requires an argument\n" + kTryHelp},
        {"FolderMissingShort",
         {"-C"},
         "tle2amsat: option requires an argument -- 'C'\n" + kTryHelp},
        {"ValueNotAllowed",
         {"--version=2"},
         "tle2amsat: option '--version' doesn't allow an argument\n" + kTryHelp},
        {"StandardInputWithoutSwitch",
         {"-"},
         "tle2amsat: the source '-' (standard input) needs /CKS or /NCS\n" + kTryHelp},
        // With "-", nothing but its switch: a mistyped one or a second name
        // would leave the dialogue to the piped lines.
        {"StandardInputWithAMistypedSwitch",
         {"-", "/CSK"},
         "tle2amsat: the source '-' (standard input) takes /CKS or /NCS, not '/CSK'\n" + kTryHelp},
        {"StandardInputWithASecondName",
         {"-", "a.tle", "/CKS"},
         "tle2amsat: extra operand 'a.tle'\n" + kTryHelp},
        {"StandardInputWithAWordAfterItsSwitch",
         {"-", "/NCS", "a.tle"},
         "tle2amsat: extra operand 'a.tle'\n" + kTryHelp},
        {"AnEscapeSequenceInAFolderName",
         {"-C", "\x1b]0;X\a", "a.tle", "/NCS"},
         "tle2amsat: cannot change to ''$'\\033'']0;X'$'\\a': No such file or directory\n"},
        {"StandardInputWithoutSwitchInAFolder",
         {"-C", "sub", "--", "-"},
         "tle2amsat: the source '-' (standard input) needs /CKS or /NCS\n" + kTryHelp},
        {"FolderNotThere",
         {"-C", "missing", "a.tle", "/NCS"},
         "tle2amsat: cannot change to 'missing': No such file or directory\n"},
        {"FolderIsAFile",
         {"--directory=a.tle", "a.tle", "/NCS"},
         "tle2amsat: cannot change to 'a.tle': Not a directory\n"},
        {"SecondFolderNotThere",
         {"-C", "sub", "-C", "sub", "a.tle", "/NCS"},
         "tle2amsat: cannot change to 'sub': No such file or directory\n"},
    }),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

struct FolderCase {
  const char* label;
  std::vector<std::string> arguments;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.label; }

class FolderOption : public testing::TestWithParam<FolderCase> {};

// The source and AMSAT.KEP are both taken in the folder; the folder the
// program started in is left as it was.
TEST_P(FolderOption, ConvertsInTheFolder) {
  ScratchDir dir;
  writeFolder(dir);
  auto expected = contentsOf(dir);
  expected["sub/AMSAT.KEP"] = readExample("amateur.ncs.kep");
  expected["sub/.AMSAT.KEP.lock"] = "";
  RunResult run = runProgram(dir, GetParam().arguments, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(contentsOf(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, FolderOption,
                         testing::ValuesIn(std::vector<FolderCase>{
                             {"Short", {"-C", "sub", "a.tle", "/NCS"}},
                             {"ShortJoined", {"-Csub", "a.tle", "/NCS"}},
                             {"Long", {"--directory", "sub", "a.tle", "/NCS"}},
                             {"LongWithValue", {"--directory=sub", "a.tle", "/NCS"}},
                             {"Abbreviated", {"--dir=sub", "a.tle", "/NCS"}},
                             {"EndOfOptions", {"-C", "sub", "--", "a.tle", "/NCS"}},
                             {"FoldersInTurn", {"-C", "sub", "-C", ".", "a.tle", "/NCS"}},
                             {"PathNamedFromTheStart", {"-C", "sub", "../sub/a.tle", "/NCS"}},
                         }),
                         [](const testing::TestParamInfo<FolderCase>& info) {
                           return std::string(info.param.label);
                         });

// "--" ends the options, and so does the first operand: what follows is the
// command tail, words beginning with "-" included.
TEST(EndOfOptions, WordsAfterItAreTheTail) {
  ScratchDir dir;
  dir.write("-q.tle", readExample("amateur.tle"));
  dir.write("a.tle -x", readExample("amateur.tle"));
  RunResult run = runProgram(dir, {"--", "-q.tle", "/CKS"}, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.cks.kep"));
  run = runProgram(dir, {"a.tle", "-x", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.ncs.kep"));
}

struct StandardInputCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* folder;  // where AMSAT.KEP goes
  const char* golden;
};

void PrintTo(const StandardInputCase& c, std::ostream* out) { *out << c.label; }

class StandardInputSource : public testing::TestWithParam<StandardInputCase> {};

// The source comes through a pipe; no key is read from it, so the results
// question is answered as at the end of the input, and a file named "-" is
// not read.
TEST_P(StandardInputSource, ConvertsWhatIsPiped) {
  const StandardInputCase& c = GetParam();
  ScratchDir dir;
  writeFolder(dir);
  dir.write("-", "not the source\n");
  dir.write("sub/-", "not the source\n");
  Launch launch;
  launch.arguments = c.arguments;
  launch.input = readExample("amateur.tle");
  launch.prefix = {"sh", "-c", "cat | exec \"$0\" \"$@\""};
  FaultResult run = runFaulty(dir, launch);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.read(std::string(c.folder) + "AMSAT.KEP"), readExample(c.golden));
  EXPECT_NE(run.output.find("All done\r\n"), std::string::npos) << run.output;
  const std::size_t question = run.output.find(kResultsQuestion);
  ASSERT_NE(question, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(question + kResultsQuestion.size()), "") << "no listing";
  EXPECT_EQ(dir.read("-"), "not the source\n");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StandardInputSource,
    testing::ValuesIn(std::vector<StandardInputCase>{
        {"TwoWords", {"-", "/CKS"}, "", "amateur.cks.kep"},
        {"OneWordAfterTheEndOfOptions", {"--", "- /ncs"}, "", "amateur.ncs.kep"},
        {"SwitchJoinedAfterTheEndOfOptions", {"--", "-/NCS"}, "", "amateur.ncs.kep"},
        {"InAFolder", {"-C", "sub", "-", "/CKS"}, "sub/", "amateur.cks.kep"},
    }),
    [](const testing::TestParamInfo<StandardInputCase>& info) {
      return std::string(info.param.label);
    });

// A redirected file is read from where the standard input stands: a line
// that the shell read before starting the program is no part of the source.
TEST(StandardInputSourceFile, IsReadFromWhereTheInputStands) {
  ScratchDir dir;
  Launch launch;
  launch.arguments = {"-", "/CKS"};
  launch.input = "SKIPPED BY THE SHELL\n" + readExample("amateur.tle");
  launch.prefix = {"sh", "-c", "read -r skipped; exec \"$0\" \"$@\""};
  FaultResult run = runFaulty(dir, launch);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.cks.kep"));
}

}  // namespace
}  // namespace t2a::e2e
