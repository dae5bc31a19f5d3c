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

// Ends each message about a command line that is not understood. The refusals of a folder that
// cannot be entered come without it, because there the command line itself was well formed.
const std::string kTryHelp = "Try 'tle2amsat --help' for more information.\n";
// There is no line end here, because the echo of the answer follows on the same line, as in kDone
// + "n\r\n". The final blank belongs to the text: the tests compare what stands right after it.
const std::string kResultsQuestion = "Do you want to see the results on the screen Y or N ";

// Reads in binary, so that the bytes compared with AMSAT.KEP are those on disk. A name that cannot
// be opened gives an empty string and no failure of its own.
std::string readExample(const std::string& name) {
  std::ifstream in(std::string(T2A_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  // Inserting the stream buffer copies the bytes unformatted, blanks and line ends included.
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> contentsOf(const ScratchDir& dir) {
  // A map is ordered by name, so two snapshots of the same folder are equal whatever order the
  // directory iterator returns its entries in.
  std::map<std::string, std::string> files;
  // The iterator also returns names that begin with a dot, so a lock file left behind shows up in
  // the comparison.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    // A folder has no bytes to read but still gets an entry, so that one added or removed makes
    // the maps differ.
    files[name] = entry.is_regular_file() ? dir.read(name) : "(folder)";
  }
  return files;
}

// A folder with an output and a backup to lose, a source, and a folder
// "sub" with a source of its own.
void writeFolder(const ScratchDir& dir) {
  // The two texts differ, so a run that moved the output to the backup, or rewrote either of them,
  // changes the snapshot.
  dir.write("AMSAT.KEP", "current");
  dir.write("AMSAT.BAK", "older");
  dir.write("a.tle", readExample("amateur.tle"));
  // ASSERT_EQ needs a function that returns void. On failure it leaves only this helper: the
  // calling test records the failure and goes on.
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  dir.write("sub/a.tle", readExample("amateur.tle"));
}

// One command line that must be refused with exit status 2.
struct RefusedCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* label;
  std::vector<std::string> arguments;
  // The whole standard error, compared for equality and not searched for a part.
  std::string errors;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its reports instead
// of the bytes of the struct. The other PrintTo functions below serve the same end.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.label; }

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhyAndChangesNothing) {
  ScratchDir dir;
  writeFolder(dir);
  // Taken before the run, and compared as a whole afterwards: a changed byte, a missing entry and
  // a new file such as a lock or part file all fail the test.
  const auto before = contentsOf(dir);
  // The keys "yn" would answer the checksum question and the results question. The empty output
  // expected below shows that neither was asked.
  RunResult run = runProgram(dir, GetParam().arguments, "yn");
  // Status 2 is for a refused command line; a conversion that ends with a report gives 1, as the
  // Report case of QuietRun expects.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, GetParam().errors);
  EXPECT_EQ(contentsOf(dir), before);
}

// Messages name an option in full even when it was abbreviated (--dir is reported as --directory),
// but repeat a switch as it was typed (/cks). Control characters in a folder name are written as
// shell escapes, so ESC appears as \033 and never reaches the terminal raw. In
// SecondFolderNotThere the second "sub" is looked up inside the first; writeFolder makes no
// sub/sub, so it is not found.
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
        {"UnknownShortOption", {"-k", "a.tle"}, "tle2amsat: invalid option -- 'k'\n" + kTryHelp},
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
        {"BothChecksumOptions",
         {"--checksums", "--no-checksums", "a.tle"},
         "tle2amsat: options '--checksums' and '--no-checksums' cannot be given together\n" +
             kTryHelp},
        {"BothChecksumOptionsWithoutASource",
         {"--no-check", "--check"},
         "tle2amsat: options '--checksums' and '--no-checksums' cannot be given together\n" +
             kTryHelp},
        {"ChecksumsAgainstTheTailsSwitch",
         {"--checksums", "a.tle", "/NCS"},
         "tle2amsat: option '--checksums' and the switch '/NCS' disagree\n" + kTryHelp},
        {"NoChecksumsAgainstAJoinedSwitch",
         {"--no-checksums", "sub/a.tle/cks"},
         "tle2amsat: option '--no-checksums' and the switch '/cks' disagree\n" + kTryHelp},
        {"ChecksumsAgainstTheStandardInputsSwitch",
         {"--checksums", "-", "/NCS"},
         "tle2amsat: option '--checksums' and the switch '/NCS' disagree\n" + kTryHelp},
        {"ChecksumOptionWithAValue",
         {"--checksums=yes", "a.tle"},
         "tle2amsat: option '--checksums' doesn't allow an argument\n" + kTryHelp},
        {"QuietWithAValue",
         {"--quiet=1", "a.tle"},
         "tle2amsat: option '--quiet' doesn't allow an argument\n" + kTryHelp},
    }),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

struct FolderCase {
  const char* label;
  // Each case must end in the folder "sub" with /NCS as its switch, since the test expects one and
  // the same result from all of them.
  std::vector<std::string> arguments;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.label; }

class FolderOption : public testing::TestWithParam<FolderCase> {};

// The source and AMSAT.KEP are both taken in the folder; the folder the
// program started in is left as it was.
TEST_P(FolderOption, ConvertsInTheFolder) {
  ScratchDir dir;
  writeFolder(dir);
  // The expected state is the state before the run plus two files in "sub". AMSAT.KEP and
  // AMSAT.BAK of the starting folder stay in the map with their old bytes, so a run that converted
  // in the wrong folder fails.
  auto expected = contentsOf(dir);
  expected["sub/AMSAT.KEP"] = readExample("amateur.ncs.kep");
  // The lock file stays after the run, and it is empty. No sub/AMSAT.BAK is expected, because
  // "sub" had no output to keep.
  expected["sub/.AMSAT.KEP.lock"] = "";
  // /NCS has settled the checksums, so the one key needed is the "n" to the results question.
  RunResult run = runProgram(dir, GetParam().arguments, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(contentsOf(dir), expected);
}

// Each -C starts from the folder reached so far. In FoldersInTurn "." is therefore "sub" itself,
// and in PathNamedFromTheStart "../sub/a.tle" climbs out of "sub" and comes back, while the output
// still goes to "sub".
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

struct ChecksumOptionCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string input;  // the answers, then "n" to the results question
  // A file in examples: the .cks.kep one was made with checksums, the .ncs.kep one without.
  const char* golden;
};

void PrintTo(const ChecksumOptionCase& c, std::ostream* out) { *out << c.label; }

class ChecksumOption : public testing::TestWithParam<ChecksumOptionCase> {};

// --checksums and --no-checksums answer the checksum question wherever it
// would be asked, also after the prompt and after a name not found; a
// switch in the tail that agrees is no conflict.
TEST_P(ChecksumOption, AnswersTheQuestion) {
  const ChecksumOptionCase& c = GetParam();
  ScratchDir dir;
  // The folder starts without an AMSAT.KEP, so the one compared below can only come from this run.
  dir.write("a.tle", readExample("amateur.tle"));
  RunResult run = runProgram(dir, c.arguments, c.input);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.find("Do you want Amsat-format checksums"), std::string::npos) << run.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample(c.golden));
}

// In the inputs "\r" is the Enter key that ends a file name. NameNotFound, for example, goes from
// missing.tle to the prompt, reads "a.tle" up to "\r", asks nothing about checksums, and takes "n"
// for the results question. If the checksum question were asked, it would take that "n" instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksumOption,
    testing::ValuesIn(std::vector<ChecksumOptionCase>{
        {"On", {"--checksums", "a.tle"}, "n", "amateur.cks.kep"},
        {"Off", {"--no-checksums", "a.tle"}, "n", "amateur.ncs.kep"},
        {"Abbreviated", {"--check", "a.tle"}, "n", "amateur.cks.kep"},
        {"OffAbbreviated", {"--no", "a.tle"}, "n", "amateur.ncs.kep"},
        {"GivenTwice", {"--checksums", "--checksums", "a.tle"}, "n", "amateur.cks.kep"},
        {"AgreeingSwitch", {"--checksums", "a.tle", "/cks"}, "n", "amateur.cks.kep"},
        {"AgreeingSwitchJoined", {"--no-checksums", "a.tle/NCS"}, "n", "amateur.ncs.kep"},
        {"NameAtThePrompt", {"--checksums"}, "a.tle\rn", "amateur.cks.kep"},
        {"NameNotFound", {"--no-checksums", "missing.tle"}, "a.tle\rn", "amateur.ncs.kep"},
        {"UnknownSwitchThenThePrompt",
         {"--checksums", "a.tle", "/X"},
         "a.tle\rn",
         "amateur.cks.kep"},
    }),
    [](const testing::TestParamInfo<ChecksumOptionCase>& info) {
      return std::string(info.param.label);
    });

// Written here with 68 columns; the check digit of a two-line element set is column 69. manySets
// relies on the last character being that digit.
const std::string kQuietLine1 =
    withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99");
const std::string kQuietLine2 =
    withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353");

// 300 sets; every seventh fails its line 1 check (flagged), every
// eleventh has a short line 2 (skipped). `messages` gets their lines.
std::string manySets(std::string* messages) {
  // Appends to `messages` in the order of the sets, which is the order the program reports them
  // in. The pointer must not be null, and the caller passes an empty string.
  std::string source;
  for (int i = 1; i <= 300; ++i) {
    const std::string name = "SAT " + std::to_string(i);
    std::string line1 = kQuietLine1;
    std::string line2 = kQuietLine2;
    // Eleven is tested before seven, so a multiple of both, such as 77, is skipped and not flagged
    // as well. Of 300 sets 27 are skipped, and 42 - 3 = 39 are flagged.
    if (i % 11 == 0) {
      line2.pop_back();
      *messages += "Unable to checksum " + name + " - skipping it\r\n";
    } else if (i % 7 == 0) {
      // Gives another digit in every case: '4' becomes '5', and '9' wraps to '0' rather than to
      // the character after it. The line keeps its length, so only the check fails.
      line1.back() = line1.back() == '9' ? '0' : static_cast<char>(line1.back() + 1);
      *messages += "checksum error in " + name + " - flagged\r\n";
    }
    source += name + "\n" + line1 + "\n" + line2 + "\n";
  }
  return source;
}

struct QuietCase {
  const char* label;
  // The quiet option must come first: the test removes the first argument to get the same run
  // without it.
  std::vector<std::string> arguments;
  // The keys for both runs. An empty string means that the input ends at the results question.
  std::string input;
  std::string before;  // the output before the messages about sets
  std::string after;   // and after them
  // Expected of the quiet run and of the loud one alike.
  int exitStatus;
  // "ORPHAN\n", for example, is a name with no lines after it, which ends the run with error 62
  // after the 300 sets.
  std::string tail;  // added to the source
};

void PrintTo(const QuietCase& c, std::ostream* out) { *out << c.label; }

class QuietRun : public testing::TestWithParam<QuietCase> {};

// Quiet on a redirected output: no title, no count line, no running count;
// the dialogue, the messages about sets, "All done", the questions and the
// report stay, and the output ends with a line end. AMSAT.KEP is the same.
TEST_P(QuietRun, KeepsOnlyTheDialogueAndTheMessages) {
  const QuietCase& c = GetParam();
  ScratchDir dir;
  std::string messages;
  dir.write("src.tle", manySets(&messages) + c.tail);
  RunResult run = runProgram(dir, c.arguments, c.input);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.errors;
  // Equality, not a search, is what proves that the title and the counts are gone: one extra byte
  // between the expected parts fails.
  EXPECT_EQ(run.output, c.before + messages + c.after);
  // Must be read before the loud run, which writes the same file.
  const std::string quietKep = dir.read("AMSAT.KEP");
  std::vector<std::string> loud = c.arguments;
  loud.erase(loud.begin());
  RunResult loudRun = runProgram(dir, loud, c.input);
  EXPECT_EQ(loudRun.exitStatus, c.exitStatus);
  EXPECT_NE(loudRun.output.find("Kepler conversion by TARNO\r\n"), std::string::npos);
  // 300 sets less the 27 skipped leave 273, so the count ends at 273; flagged sets are counted.
  // Finding it here shows that this source does produce a running count, which the quiet run then
  // left out.
  EXPECT_NE(loudRun.output.find(" 272  273 "), std::string::npos) << "the running count";
  EXPECT_EQ(dir.read("AMSAT.KEP"), quietKep);
}

const std::string kChecksumQuestion = "Do you want Amsat-format checksums on the output ? (Y/N) ";
// Uses kResultsQuestion, which is defined earlier in this file and so is initialized first.
const std::string kDone = "All done\r\n" + kResultsQuestion;

// Typed names and keys are echoed, so they appear in the expected output: in Dialogue the input
// "src.tle\ryn" shows up as the name after its prompt, "y" after the checksum question and "n"
// after the results question. Where the input ends instead, only the line end follows the
// question. In Report neither "All done" nor the question appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuietRun,
    testing::ValuesIn(std::vector<QuietCase>{
        {"InputEndsAtTheResultsQuestion", {"-q", "src.tle", "/NCS"}, "", "", kDone + "\r\n", 0, ""},
        {"ResultsDeclined", {"--quiet", "src.tle", "/CKS"}, "n", "", kDone + "n\r\n", 0, ""},
        {"Dialogue",
         {"-q"},
         "src.tle\ryn",
         "Source filename in full: src.tle\r\n" + kChecksumQuestion + "y\r\n",
         kDone + "n\r\n",
         0,
         ""},
        {"IncompatibleTail",
         {"-q", "src.tle", "/X"},
         "src.tle\rnn",
         "Incompatible command line argument\r\nSource filename in full: src.tle\r\n" +
             kChecksumQuestion + "n\r\n",
         kDone + "n\r\n",
         0,
         ""},
        {"NameNotFound",
         {"-q", "missing.tle", "/NCS"},
         "src.tle\rnn",
         "Can't see 'missing.tle' try again\r\nSource filename in full: src.tle\r\n" +
             kChecksumQuestion + "n\r\n",
         kDone + "n\r\n",
         0,
         ""},
        {"Report",
         {"-q", "src.tle", "/NCS"},
         "n",
         "",
         "Error - terminating, error No  62  in line  380 \r\n",
         1,
         "ORPHAN\n"},
    }),
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.label); });

// "--" ends the options, and so does the first operand: what follows is the
// command tail, words beginning with "-" included.
TEST(EndOfOptions, WordsAfterItAreTheTail) {
  ScratchDir dir;
  dir.write("-q.tle", readExample("amateur.tle"));
  // One file name with a blank in it: the words "a.tle" and "-x" of the second run are joined by a
  // blank to name the source.
  dir.write("a.tle -x", readExample("amateur.tle"));
  RunResult run = runProgram(dir, {"--", "-q.tle", "/CKS"}, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.cks.kep"));
  // The second run uses the other switch, so its expected output differs from what the first run
  // left in AMSAT.KEP. A run that wrote nothing would be noticed.
  run = runProgram(dir, {"a.tle", "-x", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.ncs.kep"));
}

struct StandardInputCase {
  const char* label;
  std::vector<std::string> arguments;
  // Put directly before "AMSAT.KEP", so it is either empty or ends in "/".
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
  // A decoy in each folder a case may convert in: a program that opened "-" as a file name would
  // read this text instead of the pipe.
  dir.write("-", "not the source\n");
  dir.write("sub/-", "not the source\n");
  Launch launch;
  launch.arguments = c.arguments;
  launch.input = readExample("amateur.tle");
  // After `sh -c` and the script, the next word is $0 and the rest are "$@", here the program and
  // its arguments. `cat |` makes the standard input a real pipe, and the status of the pipeline is
  // that of its last command, the program.
  launch.prefix = {"sh", "-c", "cat | exec \"$0\" \"$@\""};
  FaultResult run = runFaulty(dir, launch);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.read(std::string(c.folder) + "AMSAT.KEP"), readExample(c.golden));
  EXPECT_NE(run.output.find("All done\r\n"), std::string::npos) << run.output;
  const std::size_t question = run.output.find(kResultsQuestion);
  // Has to stop the test here: with npos the sum below would wrap round to a small offset and
  // compare an unrelated part of the output.
  ASSERT_NE(question, std::string::npos) << run.output;
  EXPECT_EQ(run.output.substr(question + kResultsQuestion.size()), "") << "no listing";
  EXPECT_EQ(dir.read("-"), "not the source\n");
}

// "- /ncs" as one word is accepted only after "--"; before it, the same form is refused as an
// invalid option. In ChecksumOption the option takes the place of the switch that "-" otherwise
// needs.
INSTANTIATE_TEST_SUITE_P(
    Forms, StandardInputSource,
    testing::ValuesIn(std::vector<StandardInputCase>{
        {"TwoWords", {"-", "/CKS"}, "", "amateur.cks.kep"},
        {"OneWordAfterTheEndOfOptions", {"--", "- /ncs"}, "", "amateur.ncs.kep"},
        {"SwitchJoinedAfterTheEndOfOptions", {"--", "-/NCS"}, "", "amateur.ncs.kep"},
        {"InAFolder", {"-C", "sub", "-", "/CKS"}, "sub/", "amateur.cks.kep"},
        {"ChecksumOption", {"--no-checksums", "-"}, "", "amateur.ncs.kep"},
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
  // The shell's `read` takes no byte beyond the line end, and exec hands the same open file on, so
  // the program starts at the first set. A program that rewound or reopened its input would meet
  // the skipped line first.
  launch.prefix = {"sh", "-c", "read -r skipped; exec \"$0\" \"$@\""};
  FaultResult run = runFaulty(dir, launch);
  EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), readExample("amateur.cks.kep"));
}

}  // namespace
}  // namespace t2a::e2e
