// Whole runs of the program with redirected input and output: the bytes of
// the standard output and the files left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/support/run_binary.h"

namespace t2a::e2e {
namespace {

// Compares whole transcripts, put together from the constants below in the order the program
// prints them: title, prompt or checksum question, count line, result and results question. An
// entry at the prompt ends with CR or LF, while a question takes a single key, and both are echoed
// into the output. The input strings therefore have to match the questions met, key by key. Tests
// of the conversion use one example record and check the files left behind; tests of the dialogue
// mostly use an empty orbits.txt, which converts nothing and ends with status 1.
const std::string kCrLf = "\r\n";
const std::string kTitle = "\r\n2-Line to Amsat format Kepler conversion by TARNO\r\n";
const std::string kPrompt = "Source filename in full: ";
const std::string kQuestion = "Do you want Amsat-format checksums on the output ? (Y/N) ";
// The count stands at 0 here even when a record follows. One converted record adds " 1 " in front
// of "All done", an empty source adds nothing.
const std::string kCountLine = "\r\n\r\nProcessing data, please QRX.  Records processed:  0 \r\n";
const std::string kResultsQuestion = "Do you want to see the results on the screen Y or N ";

// The worked example's record, its line ends chosen by the caller.
std::string exampleRecord(const std::string& name, const std::string& end) {
  return name + end +
         withChecksum("1 12345U 98067A   98123.45678901  .00012345  00000-0  12345-4 0   99") +
         end +
         withChecksum("2 12345  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353") + end;
}

const std::string kExampleBlock =
    "Satellite: EXAMPLE 1\r\n"
    "Catalog number: 12345\r\n"
    "Epoch time:      98123.45678901\r\n"
    "Element set:     99 \r\n"
    "Inclination:       51.6416 deg\r\n"
    "RA of node:       247.4627 deg\r\n"
    "Eccentricity:    0.0006703\r\n"
    "Arg of perigee:   130.5360 deg\r\n"
    "Mean anomaly:     325.0288 deg\r\n"
    "Mean motion:   15.72125391 rev/day\r\n"
    "Decay rate:     1.2345E-04 rev/day^2\r\n"
    "Epoch rev:           56353\r\n";

TEST(FirstRun, EmptyDirectoryConvertsWithoutMessages) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\r\n"));
  RunResult run = runProgram(dir, {"src.tle", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, kTitle + kCountLine + " 1 All done\r\n" + kResultsQuestion + "n\r\n");
  EXPECT_EQ(dir.read("AMSAT.KEP"), kExampleBlock + kCrLf);
  EXPECT_FALSE(dir.exists("AMSAT.BAK"));
}

TEST(FirstRun, ChecksumsOnEndEachBlockWithTheChecksumLine) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\n"));
  RunResult run = runProgram(dir, {"src.tle", "/CKS"}, "n");
  EXPECT_EQ(run.exitStatus, 0);
  // The digits of the block add up to 293, counting the 1 in the name and the 2 in "day^2". The
  // minus sign of 1.2345E-04 counts 1 more, which gives 294.
  EXPECT_EQ(dir.read("AMSAT.KEP"), kExampleBlock + "Checksum:              294\r\n\r\n");
}

TEST(Backup, PreviousOutputBecomesTheBackup) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\r\n"));
  dir.write("AMSAT.KEP", "previous");
  dir.write("AMSAT.BAK", "older");
  RunResult run = runProgram(dir, {"src.tle", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 0);
  // The backup is one generation deep: "older" is replaced, not kept under another name.
  EXPECT_EQ(dir.read("AMSAT.BAK"), "previous");
  EXPECT_EQ(dir.read("AMSAT.KEP"), kExampleBlock + kCrLf);
}

TEST(Backup, WithoutAPreviousOutputTheBackupStays) {
  ScratchDir dir;
  // An empty source lets the run reach its end without a block, so the test sees what happens to
  // the files when there is nothing to put in place.
  dir.write("src.tle", "");
  dir.write("AMSAT.BAK", "older");
  RunResult run = runProgram(dir, {"src.tle", "/NCS"}, "n");
  EXPECT_EQ(run.exitStatus, 1);  // nothing converted
  EXPECT_EQ(dir.read("AMSAT.BAK"), "older");
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));  // nothing is put in place
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  EXPECT_EQ(run.output, kTitle + kCountLine + "All done\r\n" + kResultsQuestion + "n\r\n");
}

struct TailCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string input;
  std::string expectedAfterTitle;
  int exitStatus = 1;  // orbits.txt is empty: nothing is converted
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.label; }

class CommandTail : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, ChoosesNameAndSwitch) {
  const TailCase& c = GetParam();
  ScratchDir dir;
  dir.write("orbits.txt", "");
  RunResult run = runProgram(dir, c.arguments, c.input);
  EXPECT_EQ(run.exitStatus, c.exitStatus);
  // Has to be an ASSERT: substr on the next line throws when the output is shorter than the title.
  ASSERT_EQ(run.output.substr(0, kTitle.size()), kTitle);
  EXPECT_EQ(run.output.substr(kTitle.size()), c.expectedAfterTitle);
}

// Contains the echo of "n", so the input of a row that uses it must end with that key. It joins
// strings defined above it, which are initialized first because they stand earlier in the same
// file.
const std::string kEmptyRun = kCountLine + "All done\r\n" + kResultsQuestion + "n\r\n";

// The arguments are joined with blanks before name and switch are told apart, so "orbits.txt" and
// "other" make one name. After a retry the question is asked even though /CKS was given. In
// "orbits.txt\r\nNn" the CR ends the entry, the LF is dropped, N answers the checksums and n the
// results. In "orbits.txt\n\nn" the first LF ends the entry and the second is itself the answer to
// the checksum question, echoed as a bare LF before the line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTail,
    testing::ValuesIn(std::vector<TailCase>{
        {"NoSwitchAsksTheQuestion", {"orbits.txt"}, "yn", kQuestion + "y\r\n" + kEmptyRun},
        {"SwitchAnswersTheQuestion", {"orbits.txt", "/cks"}, "n", kEmptyRun},
        {"SwitchWithoutBlank", {"orbits.txt/NCS"}, "n", kEmptyRun},
        {"WholeTailWithBlankIsTheName", {"orbits.txt", "other"}, "", kQuestion, 1},
        {"BlanksStayInTheName",
         {"orbits.txt", "file.txt", "/CKS"},
         "orbits.txt\rnn",
         "Can't see 'orbits.txt file.txt' try again\r\n" + kTitle + kPrompt + "orbits.txt\r\n" +
             kQuestion + "n\r\n" + kEmptyRun},
        {"TrailingBlankIsNoSwitch",
         {"orbits.txt", "/CKS "},
         "orbits.txt\r\nNn",
         "Incompatible command line argument\r\n" + kPrompt + "orbits.txt\r\n" + kQuestion +
             "N\r\n" + kEmptyRun},
        {"UnknownSwitch",
         {"orbits.txt", "/X"},
         "orbits.txt\nnn",
         "Incompatible command line argument\r\n" + kPrompt + "orbits.txt\r\n" + kQuestion +
             "n\r\n" + kEmptyRun},
        // Only the LF right after a CR that ended an entry is no key.
        {"LineFeedAfterAnEntryEndedByLineFeedIsAKey",
         {"orbits.txt", "/X"},
         "orbits.txt\n\nn",
         "Incompatible command line argument\r\n" + kPrompt + "orbits.txt\r\n" + kQuestion +
             "\n\r\n" + kEmptyRun},
    }),
    [](const testing::TestParamInfo<TailCase>& info) { return std::string(info.param.label); });

TEST(CommandTail, WholeTailWithBlankIsNotFoundThenPrompted) {
  ScratchDir dir;
  dir.write("orbits.txt", "");
  // The checksum question comes before the source is opened, so x is used up as its answer. Then
  // the name is not found, orbits.txt is the new entry, and the two n answer the repeated question
  // and the results question.
  RunResult run = runProgram(dir, {"orbits.txt", "other"}, "xorbits.txt\nnn");
  EXPECT_EQ(run.exitStatus, 1);  // nothing converted
  EXPECT_EQ(run.output, kTitle + kQuestion + "x\r\n" +
                            "Can't see 'orbits.txt other' try again\r\n" + kTitle + kPrompt +
                            "orbits.txt\r\n" + kQuestion + "n\r\n" + kEmptyRun);
}

TEST(CommandTail, SwitchAloneGivesAnEmptyName) {
  ScratchDir dir;
  // The switch answers the checksum question, so the empty name goes straight to the open at step
  // 330 and fails there without a prompt.
  RunResult run = runProgram(dir, {"/CKS"}, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, kTitle + "Error - terminating, error No  52  in line  330 \r\n");
  EXPECT_EQ(run.errors, "tle2amsat: error 52 (Bad file name or number) at step 330\n");
}

TEST(Prompt, EmptyEntriesAskAgainAndTheRetryAsksTheQuestionAgain) {
  ScratchDir dir;
  dir.write("orbits.txt", "");
  // Four parts: an empty entry, one of blanks alone, a name found despite its outer blanks and
  // other case, and the keys Y and n. The echo keeps the blanks as typed. The /CKS of the command
  // line does not outlast the failed name, so Y is needed.
  RunResult run = runProgram(dir, {"missing.txt", "/CKS"}, "\n   \r\n  orbits.TXT  \r\nYn");
  EXPECT_EQ(run.exitStatus, 1);  // nothing converted
  EXPECT_EQ(run.output, kTitle + "Can't see 'missing.txt' try again\r\n" + kTitle + kPrompt +
                            "\r\nI need the filename\r\n" + kPrompt +
                            "   \r\nI need the filename\r\n" + kPrompt + "  orbits.TXT  \r\n" +
                            kQuestion + "Y\r\n" + kEmptyRun);
}

TEST(Prompt, RefusedEntryIsAskedAgain) {
  ScratchDir dir;
  dir.write("orbits.txt", "");
  // The comma makes the entry refused as a whole; neither a nor b is tried as a name.
  RunResult run = runProgram(dir, {}, "a,b\r\norbits.txt\nNn");
  EXPECT_EQ(run.output, kTitle + kPrompt + "a,b\r\n\r\nRedo from start\r\n" + kPrompt +
                            "orbits.txt\r\n" + kQuestion + "N\r\n" + kEmptyRun);
}

TEST(Prompt, InputEndingDuringTheEntryReportsStep280) {
  ScratchDir dir;
  RunResult run = runProgram(dir, {}, "orbits");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "tle2amsat: error 62 (Input past end of file) at step 280\n");
  // The unfinished "orbits" is neither echoed nor tried as a name, because no CR or LF ended it.
  EXPECT_EQ(run.output, kTitle + kPrompt + "Error - terminating, error No  62  in line  280 \r\n");
}

TEST(PipedAnswers, LineFeedAfterTheChecksumKeyAnswersTheResultsQuestion) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\n"));
  // The LF after y is not dropped, since the entry before it ended with LF and not CR. It becomes
  // the answer to the results question, and as it is not n the listing starts. The "n\n" that
  // follows comes too late to decline it.
  RunResult run = runProgram(dir, {}, "src.tle\ny\nn\n");
  EXPECT_EQ(run.exitStatus, 0);
  // Each line is listed as one item: without the trailing blank of line 4.
  std::string listing = kExampleBlock + "Checksum:              294\r\n\r\n";
  listing.replace(listing.find("99 \r\n"), 5, "99\r\n");
  EXPECT_EQ(run.output, kTitle + kPrompt + "src.tle\r\n" + kQuestion + "y\r\n" + kCountLine +
                            " 1 All done\r\n" + kResultsQuestion + "\n\r\n\r\n" + listing);
}

TEST(PipedAnswers, KeysWithoutLineEndsSkipTheListing) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\n"));
  // Here n comes directly after y and reaches the results question, so the transcript ends with
  // its echo.
  RunResult run = runProgram(dir, {}, "src.tle\nyn");
  EXPECT_EQ(run.output, kTitle + kPrompt + "src.tle\r\n" + kQuestion + "y\r\n" + kCountLine +
                            " 1 All done\r\n" + kResultsQuestion + "n\r\n");
}

TEST(PipedAnswers, InputEndingAtTheChecksumQuestionEndsTheRunQuietlyButFails) {
  ScratchDir dir;
  dir.write("src.tle", exampleRecord("EXAMPLE 1", "\n"));
  RunResult run = runProgram(dir, {"src.tle"}, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "tle2amsat: input ended before the conversion\n");
  // The output stops right behind the question, with no echo and no error report; the reason goes
  // to the standard error alone.
  EXPECT_EQ(run.output, kTitle + kQuestion);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
}

}  // namespace
}  // namespace t2a::e2e
