// The program's own files in a shared folder and after crashes: AMSAT.KEP
// and AMSAT.BAK are matched byte for byte, change only when a run
// succeeds, and are never written through a link; someone else's entries
// at their names are refused, never deleted or renamed; the lock is taken
// only by writers, and only while converting; every name is resolved in the
// folder the run started in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/support/sample_records.h"
#include "base/support/whole_blocks.h"
#include "e2e/support/fault_run.h"

namespace t2a::e2e {
namespace {

const std::string kLockedReport = "Error - terminating, error No  55  in line  150 ";
const std::string kLockedLine =
    "tle2amsat: error 55 (File already open) at step 150: another run is converting in this "
    "folder\n";
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups"};

Launch launchOn(const std::string& source, const std::string& choice = "/CKS") {
  Launch launch;
  launch.arguments = {source, choice};
  launch.in = Stream::kDevNull;
  return launch;
}

// AMSAT.KEP after a run without faults.
std::string outputOf(const std::string& source, const std::string& choice = "/CKS") {
  ScratchDir dir;
  dir.write("src.tle", source);
  EXPECT_EQ(runFaulty(dir, launchOn("src.tle", choice)).exitStatus, 0);
  return dir.read("AMSAT.KEP");
}

struct stat entryOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) info.st_mode = 0;
  return info;
}

bool isLink(const std::string& path) { return S_ISLNK(entryOf(path).st_mode); }

std::string linkTarget(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// Whether a process holds the write lock of the folder's lock file.
bool lockHeld(const ScratchDir& dir) {
  const int fd = open(dir.file(".AMSAT.KEP.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

bool canActAsAnotherUser() { return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }

// Runs a shell command as the unprivileged user.
void asNobody(const std::string& command) {
  std::string line;
  for (const std::string& word : kAsNobody) line += word + " ";
  line += "/bin/sh -c '" + command + "'";
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

class OwnFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("src.tle", test::sampleRecords(2));
    expected = outputOf(test::sampleRecords(2));
  }
  FaultResult run() { return runFaulty(dir, launchOn("src.tle")); }

  ScratchDir dir;
  std::string expected;
};

// Another user's link whose name differs from AMSAT.KEP in case only: its
// target and the link stay, and AMSAT.KEP is the new output.
TEST_F(OwnFiles, ALinkInOtherCaseIsNeverFollowed) {
  dir.write("victim", "precious");
  dir.write("AMSAT.KEP", "previous");
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("amsat.kep").c_str()), 0);
  for (int run = 0; run < 2; ++run) {
    const FaultResult result = this->run();
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_TRUE(isLink(dir.file("amsat.kep")));
    EXPECT_EQ(linkTarget(dir.file("amsat.kep")), dir.file("victim"));
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
  EXPECT_EQ(dir.read("AMSAT.BAK"), expected);  // the second run kept the first's
}

// The user's own files whose names differ in case only are not the
// program's: never renamed, deleted or written.
TEST_F(OwnFiles, NamesInOtherCaseAreLeftAlone) {
  dir.write("amsat.kep", "mine");
  dir.write("Amsat.Bak", "also mine");
  for (int run = 0; run < 2; ++run) EXPECT_EQ(this->run().exitStatus, 0);
  EXPECT_EQ(dir.read("amsat.kep"), "mine");
  EXPECT_EQ(dir.read("Amsat.Bak"), "also mine");
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
  EXPECT_EQ(dir.read("AMSAT.BAK"), expected);
}

// A part file left by a failed run, or planted as a link, is removed
// unopened.
TEST_F(OwnFiles, ALeftoverPartFileIsRemovedUnopened) {
  dir.write("victim", "precious");
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("AMSAT.KEP.part").c_str()), 0);
  EXPECT_EQ(run().exitStatus, 0);
  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
}

// The new output takes the permission bits of the one it replaces.
TEST_F(OwnFiles, ThePermissionBitsOfTheOutputAreKept) {
  for (const mode_t mode : {0600, 0640, 0604}) {
    ASSERT_EQ(run().exitStatus, 0);
    ASSERT_EQ(chmod(dir.file("AMSAT.KEP").c_str(), mode), 0);
    ASSERT_EQ(run().exitStatus, 0);
    EXPECT_EQ(entryOf(dir.file("AMSAT.KEP")).st_mode & 07777, mode);
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected);
  }
}

// After a run that converted nothing, "Y" lists nothing: the AMSAT.KEP of
// an earlier run is no result of this one.
TEST_F(OwnFiles, NothingConvertedListsNothing) {
  dir.write("AMSAT.KEP", "Satellite: EARLIER RUN\r\n\r\n");
  dir.write("empty.tle", "");
  Launch launch = launchOn("empty.tle");
  launch.input = "Y";
  launch.in = Stream::kFile;
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output.find("EARLIER RUN"), std::string::npos) << result.output;
  const std::string question = "Do you want to see the results on the screen Y or N Y\r\n\r\n";
  EXPECT_EQ(result.output.substr(result.output.size() - question.size()), question);
  EXPECT_EQ(dir.read("AMSAT.KEP"), "Satellite: EARLIER RUN\r\n\r\n");
}

// Each kind of failing run after two good ones, twice: the last good
// output stays in AMSAT.KEP and the one before it in AMSAT.BAK, untouched;
// AMSAT.KEP.part holds the whole blocks of a run that reported a failure.
struct FailingRun {
  const char* label;
  std::function<FaultResult(const ScratchDir&)> run;
  int exitStatus;
  std::string report;  // on the screen; "" for none
  enum Part { kGone, kBlocks } part = kGone;
  // For kBlocks: the whole blocks AMSAT.KEP.part keeps.
  std::function<std::string()> blocks = nullptr;
};

void PrintTo(const FailingRun& c, std::ostream* out) { *out << c.label; }

const std::string kOneRecord = test::sampleRecords(1);

FaultResult runWith(const ScratchDir& dir, const std::string& source, Launch launch) {
  dir.write("bad.tle", source);
  return runFaulty(dir, launch);
}

const FailingRun kFailingRuns[] = {
    {"DownloadCutMidSet",
     [](const ScratchDir& d) {
       return runWith(d, kOneRecord + kOneRecord.substr(0, 40), launchOn("bad.tle"));
     },
     1, "Error - terminating, error No  62  in line  380 ", FailingRun::kBlocks,
     [] { return outputOf(kOneRecord); }},
    {"MissingSource", [](const ScratchDir& d) { return runFaulty(d, launchOn("missing.tle")); }, 1,
     ""},
    {"EmptyDownload", [](const ScratchDir& d) { return runWith(d, "", launchOn("bad.tle")); }, 1,
     ""},
    {"HtmlDownload",
     [](const ScratchDir& d) {
       return runWith(d, "<html>\n<body>\nNot found\n</body>\n</html>\n", launchOn("bad.tle"));
     },
     1, ""},
    {"MistypedSwitch",
     [](const ScratchDir& d) { return runWith(d, kOneRecord, launchOn("bad.tle", "/CSK")); }, 1,
     ""},
    {"MistypedSwitchAfterTheStandardInput",
     [](const ScratchDir& d) {
       Launch launch = launchOn("-", "/CSK");
       launch.input = kOneRecord;
       launch.in = Stream::kFile;
       return runFaulty(d, launch);
     },
     2, ""},
    {"DiskFull",
     [](const ScratchDir& d) {
       Launch launch = launchOn("bad.tle");
       launch.limits = {{RLIMIT_FSIZE, 2000}};
       return runWith(d, test::sampleRecords(40), launch);
     },
     1, "Error - terminating, error No  61  in line  ", FailingRun::kBlocks,
     [] { return test::wholeBlocksWithin(outputOf(test::sampleRecords(40)), 2000); }},
    // A request to terminate while the source, a FIFO, waits for more.
    {"Terminated",
     [](const ScratchDir& d) {
       if (!d.exists("feed")) {
         EXPECT_EQ(mkfifo(d.file("feed").c_str(), 0600), 0);
       }
       RunningProgram program(d, launchOn("feed"));
       const int writer = open(d.file("feed").c_str(), O_WRONLY | O_CLOEXEC);
       const std::string five = test::sampleRecords(5);
       EXPECT_EQ(write(writer, five.data(), five.size()), static_cast<ssize_t>(five.size()));
       std::this_thread::sleep_for(std::chrono::milliseconds(300));
       program.send(SIGTERM);
       FaultResult result = program.finish(20);
       close(writer);
       return result;
     },
     143, "", FailingRun::kBlocks, [] { return outputOf(test::sampleRecords(5)); }},
};

class FailingAfterGoodRuns : public testing::TestWithParam<FailingRun> {};

TEST_P(FailingAfterGoodRuns, LeaveTheGoodOutputsInPlace) {
  const FailingRun& c = GetParam();
  ScratchDir dir;
  dir.write("first.tle", test::sampleRecords(2));
  dir.write("second.tle", test::sampleRecords(3));
  ASSERT_EQ(runFaulty(dir, launchOn("first.tle")).exitStatus, 0);
  ASSERT_EQ(runFaulty(dir, launchOn("second.tle")).exitStatus, 0);
  const std::string kep = dir.read("AMSAT.KEP");
  const std::string bak = dir.read("AMSAT.BAK");
  ASSERT_EQ(kep, outputOf(test::sampleRecords(3)));
  ASSERT_EQ(bak, outputOf(test::sampleRecords(2)));
  for (int again = 0; again < 2; ++again) {
    const FaultResult result = c.run(dir);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.output << result.errors;
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    EXPECT_EQ(dir.read("AMSAT.KEP"), kep);
    EXPECT_EQ(dir.read("AMSAT.BAK"), bak);
    if (c.part == FailingRun::kGone) {
      EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
    } else {
      {
        EXPECT_EQ(dir.read("AMSAT.KEP.part"), c.blocks());
        EXPECT_NE(result.errors.find(" complete blocks converted are left in AMSAT.KEP.part\n"),
                  std::string::npos)
            << result.errors;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailingAfterGoodRuns, testing::ValuesIn(kFailingRuns),
                         [](const auto& info) { return std::string(info.param.label); });

// What another user plants in a sticky folder that everyone may write, and
// how root's run then ends. The victim's own files, and what was planted,
// are never deleted or renamed.
struct Planted {
  const char* label;
  std::string command;  // run as the other user in the folder
  std::string name;     // what it made
  std::string report;   // "" when the run may convert
  std::string errors;   // the line, or its start when it ends in ": "
};

void PrintTo(const Planted& c, std::ostream* out) { *out << c.label; }

const Planted kPlanted[] = {
    {"OutputFile", "echo theirs > AMSAT.KEP", "AMSAT.KEP",
     "Error - terminating, error No  58  in line  160 ",
     "tle2amsat: error 58 (File already exists) at step 160: AMSAT.KEP is someone else's: "
     "another user's file\n"},
    {"OutputLink", "ln -s profile AMSAT.KEP", "AMSAT.KEP",
     "Error - terminating, error No  58  in line  160 ",
     "tle2amsat: error 58 (File already exists) at step 160: AMSAT.KEP is someone else's: a "
     "symbolic link\n"},
    {"OutputLoopLink", "ln -s AMSAT.KEP AMSAT.KEP", "AMSAT.KEP",
     "Error - terminating, error No  58  in line  160 ",
     "tle2amsat: error 58 (File already exists) at step 160: AMSAT.KEP is someone else's: a "
     "symbolic link\n"},
    {"OutputFifo", "mkfifo AMSAT.KEP", "AMSAT.KEP",
     "Error - terminating, error No  58  in line  160 ",
     "tle2amsat: error 58 (File already exists) at step 160: AMSAT.KEP is someone else's: a "
     "FIFO, a device or a socket\n"},
    {"OutputFolder", "mkdir AMSAT.KEP", "AMSAT.KEP",
     "Error - terminating, error No  75  in line  360 ",
     "tle2amsat: error 75 (Path/File access error) at step 360: cannot create AMSAT.KEP: Is a "
     "directory\n"},
    {"BackupLink", "ln -s profile AMSAT.BAK", "AMSAT.BAK",
     "Error - terminating, error No  58  in line  160 ",
     "tle2amsat: error 58 (File already exists) at step 160: AMSAT.BAK is someone else's: a "
     "symbolic link\n"},
    {"PartFile", "echo theirs > AMSAT.KEP.part", "AMSAT.KEP.part",
     "Error - terminating, error No  58  in line  360 ",
     "tle2amsat: error 58 (File already exists) at step 360: cannot remove AMSAT.KEP.part: "
     "another user's file\n"},
    // Refused as a link, or as another user's entry in a sticky folder.
    {"LockLink", "ln -s profile .AMSAT.KEP.lock", ".AMSAT.KEP.lock", kLockedReport,
     "tle2amsat: error 55 (File already open) at step 150: cannot open .AMSAT.KEP.lock: "},
    // Taken over where the system lets root open another user's file in a
    // sticky folder; refused with 55 where it does not.
    {"LockFile", "echo > .AMSAT.KEP.lock; chmod 666 .AMSAT.KEP.lock", ".AMSAT.KEP.lock", "", ""},
};

class PlantedInAStickyFolder : public testing::TestWithParam<Planted> {};

TEST_P(PlantedInAStickyFolder, NothingOfTheVictimsIsLost) {
  if (!canActAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to act as two users";
  const Planted& c = GetParam();
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  dir.write("profile", "precious");
  dir.write("src.tle", test::sampleRecords(1));
  if (c.name != "AMSAT.BAK") dir.write("AMSAT.BAK", "victim's backup");
  asNobody("cd " + dir.path() + " && " + c.command);
  const struct stat planted = entryOf(dir.file(c.name));
  const FaultResult result = runFaulty(dir, launchOn("src.tle"));
  EXPECT_EQ(dir.read("profile"), "precious");
  if (c.name != "AMSAT.BAK") {
    EXPECT_EQ(dir.read("AMSAT.BAK"), "victim's backup");
  }
  const struct stat after = entryOf(dir.file(c.name));
  EXPECT_EQ(after.st_ino, planted.st_ino) << c.name << " was replaced";
  EXPECT_EQ(after.st_uid, planted.st_uid);
  if (!c.report.empty()) {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
    if (c.errors.ends_with(": ")) {
      EXPECT_EQ(result.errors.rfind(c.errors, 0), 0u) << result.errors;
    } else {
      EXPECT_EQ(result.errors, c.errors);
    }
  } else if (result.exitStatus != 0) {
    EXPECT_NE(result.output.find(kLockedReport), std::string::npos) << result.output;
  }
  if (c.name != "AMSAT.KEP.part") {
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
  chmod(dir.path().c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Entries, PlantedInAStickyFolder, testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.label); });

// Two runs started together in one folder: one converts, the other is
// refused at once; what remains is one run's whole output. Runs that do
// not overlap both convert.
TEST(OwnFilesShared, TwoRunsAtOnceNeverMix) {
  const std::string source = test::sampleRecords(20000);
  const std::string expected = outputOf(source);
  int refused = 0;
  for (int trial = 0; trial < 12; ++trial) {
    ScratchDir dir;
    dir.write("src.tle", source);
    auto first = std::make_unique<RunningProgram>(dir, launchOn("src.tle"));
    auto second = std::make_unique<RunningProgram>(dir, launchOn("src.tle"));
    for (const FaultResult& result : {first->finish(60), second->finish(60)}) {
      ASSERT_FALSE(result.timedOut);
      if (result.exitStatus == 0) continue;
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_NE(result.output.find(kLockedReport), std::string::npos) << result.output;
      EXPECT_EQ(result.errors, kLockedLine);
      ++refused;
    }
    EXPECT_EQ(dir.read("AMSAT.KEP"), expected) << "trial " << trial;
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
  EXPECT_GT(refused, 0) << "no two runs overlapped: the lock was never tried";
}

// A run waiting at `question` (its input a FIFO that never ends), then a
// second run in the same folder.
struct WaitingRun {
  const char* label;
  std::vector<std::string> arguments;  // of the waiting run
  bool blocks;                         // the second run is refused
};

void PrintTo(const WaitingRun& c, std::ostream* out) { *out << c.label; }

class ARunWaiting : public testing::TestWithParam<WaitingRun> {};

// While converting the lock is held: a second run changes nothing. Once
// the output is in place it is not, though the run still waits at the
// results question.
TEST_P(ARunWaiting, HoldsTheLockOnlyWhileConverting) {
  ScratchDir dir;
  dir.write("src.tle", test::sampleRecords(1));
  dir.write("AMSAT.KEP", "previous");
  dir.write("AMSAT.BAK", "older");
  ASSERT_EQ(mkfifo(dir.file("keys").c_str(), 0600), 0);
  Launch waiting;
  waiting.arguments = GetParam().arguments;
  waiting.in = Stream::kDevNull;
  waiting.prefix = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <> keys"};
  RunningProgram holder(dir, waiting);
  if (GetParam().blocks) {
    ASSERT_TRUE(holder.waitUntil([&] { return lockHeld(dir); }));
  } else {
    ASSERT_TRUE(holder.waitUntil([&] { return dir.read("AMSAT.BAK") == "previous"; }));
  }
  const FaultResult second = runFaulty(dir, launchOn("src.tle"));
  if (GetParam().blocks) {
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_EQ(second.errors, kLockedLine);
    EXPECT_EQ(dir.read("AMSAT.KEP"), "previous");
    EXPECT_EQ(dir.read("AMSAT.BAK"), "older");
  } else {
    EXPECT_EQ(second.exitStatus, 0) << second.output << second.errors;
    EXPECT_EQ(dir.read("AMSAT.KEP"), outputOf(test::sampleRecords(1)));
  }
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  holder.send(SIGTERM);
  holder.finish(10);
}

INSTANTIATE_TEST_SUITE_P(Questions, ARunWaiting,
                         testing::ValuesIn(std::vector<WaitingRun>{
                             {"AtTheChecksumQuestion", {"src.tle"}, true},
                             {"AtTheResultsQuestion", {"src.tle", "/CKS"}, false},
                         }),
                         [](const auto& info) { return std::string(info.param.label); });

// Once the output is in place the lock is released, and someone may put a
// link at AMSAT.KEP before the answer to the results question: the listing
// refuses it rather than show what it names.
TEST(OwnFilesShared, TheListingNeverFollowsALinkPutInPlaceOfTheOutput) {
  ScratchDir dir;
  dir.write("src.tle", test::sampleRecords(1));
  dir.write("secret", "SECRET DATA\n");
  ASSERT_EQ(mkfifo(dir.file("keys").c_str(), 0600), 0);
  Launch waiting;
  waiting.arguments = {"src.tle", "/CKS"};
  waiting.in = Stream::kDevNull;
  waiting.prefix = {"/bin/sh", "-c", "exec \"$0\" \"$@\" <> keys"};
  RunningProgram holder(dir, waiting);
  ASSERT_TRUE(holder.waitUntil([&] { return dir.exists("AMSAT.KEP") && !lockHeld(dir); }));
  ASSERT_EQ(rename(dir.file("AMSAT.KEP").c_str(), dir.file("mine").c_str()), 0);
  ASSERT_EQ(symlink("secret", dir.file("AMSAT.KEP").c_str()), 0);
  const int keys = open(dir.file("keys").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(keys, 0);
  ASSERT_EQ(write(keys, "Y", 1), 1);
  const FaultResult result = holder.finish(10);
  close(keys);
  EXPECT_EQ(result.output.find("SECRET"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Error - terminating, error No  53  in line  2040 "),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.errors,
            "tle2amsat: error 53 (File not found) at step 2040: cannot open AMSAT.KEP: someone "
            "else's: a symbolic link\n");
}

// A terminal device without a terminal is no device here.
TEST(OwnFilesShared, TheTerminalWithoutATerminalIsNoDevice) {
  if (access("/usr/bin/setsid", X_OK) != 0) GTEST_SKIP() << "no setsid to leave the terminal";
  ScratchDir dir;
  Launch launch = launchOn("/dev/tty", "/NCS");
  launch.prefix = {"/usr/bin/setsid", "--wait"};
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Error - terminating, error No  68  in line  330 "),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.errors,
            "tle2amsat: error 68 (Device unavailable) at step 330: cannot open '/dev/tty': No "
            "such device or address\n");
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
}

// Reading the folder gives no lock: a flock on the folder, which anyone
// who may read it can take, blocks nothing, and the lock file is no file
// that others may open.
TEST(OwnFilesShared, AFlockOnTheFolderBlocksNothing) {
  ScratchDir dir;
  dir.write("src.tle", test::sampleRecords(1));
  const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX | LOCK_NB), 0);
  const FaultResult result = runFaulty(dir, launchOn("src.tle"));
  close(folder);
  EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), outputOf(test::sampleRecords(1)));
  const struct stat lock = entryOf(dir.file(".AMSAT.KEP.lock"));
  EXPECT_TRUE(S_ISREG(lock.st_mode));
  EXPECT_EQ(lock.st_mode & 0007, 0u);
}

// A folder one may write but not read: the lock and the output work, and
// its sync is no failure.
TEST(OwnFilesShared, AFolderThatCannotBeReadIsLockedAndWritten) {
  if (!canActAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to act as two users";
  ScratchDir dir;
  dir.write("src.tle", test::sampleRecords(1));
  ASSERT_EQ(chmod(dir.file("src.tle").c_str(), 0644), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0733), 0);
  Launch launch = launchOn("src.tle");
  launch.prefix = kAsNobody;
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), outputOf(test::sampleRecords(1)));
  // A second run while the first waits at its checksum question is refused.
  ASSERT_EQ(mkfifo(dir.file("keys").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.file("keys").c_str(), 0666), 0);
  Launch waiting = launch;
  waiting.arguments = {"src.tle"};
  waiting.prefix.insert(waiting.prefix.end(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" <> keys"});
  RunningProgram holder(dir, waiting);
  ASSERT_TRUE(holder.waitUntil([&] { return lockHeld(dir); }));
  const FaultResult refused = runFaulty(dir, launch);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.errors, kLockedLine);
  holder.send(SIGTERM);
  holder.finish(10);
  chmod(dir.path().c_str(), 0755);
}

// The standard input is read as it is: a pipe of another user is no file
// to open again.
TEST(OwnFilesShared, AnotherUsersPipeIsTheSource) {
  if (!canActAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv to act as two users";
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  Launch launch;
  launch.arguments = {"-", "/CKS"};
  launch.input = test::sampleRecords(3);
  launch.prefix = {"/bin/sh", "-c",
                   "cat | exec " + kAsNobody[0] + " " + kAsNobody[1] + " " + kAsNobody[2] + " " +
                       kAsNobody[3] + " \"$0\" \"$@\""};
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
  EXPECT_EQ(dir.read("AMSAT.KEP"), outputOf(test::sampleRecords(3)));
  chmod(dir.path().c_str(), 0755);
}

// SIGKILL at any moment of a large run: AMSAT.KEP is always a complete
// output, the previous one or the new one, and the next run removes the
// part file left behind.
TEST(OwnFilesShared, AKilledRunLeavesACompleteOutput) {
  const std::string source = test::sampleRecords(20000);
  const std::string fresh = outputOf(source);
  const std::string previous = outputOf(test::sampleRecords(3));
  std::mt19937 random(20261231);
  for (int trial = 0; trial < 16; ++trial) {
    ScratchDir dir;
    dir.write("src.tle", source);
    dir.write("AMSAT.KEP", previous);
    {
      RunningProgram victim(dir, launchOn("src.tle"));
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 80));
      victim.send(SIGKILL);
      victim.finish(10);
    }
    const std::string kep = dir.read("AMSAT.KEP");
    EXPECT_TRUE(kep == previous || kep == fresh) << "trial " << trial << ": " << kep.size();
    if (kep == fresh) {
      EXPECT_EQ(dir.read("AMSAT.BAK"), previous) << "trial " << trial;
    }
    EXPECT_EQ(runFaulty(dir, launchOn("src.tle")).exitStatus, 0);
    EXPECT_EQ(dir.read("AMSAT.KEP"), fresh);
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
}

// The folder is renamed while the run converts, and another takes its
// name with a part file of its own: the run puts its output in its own
// folder, and the other is left alone.
TEST(OwnFilesShared, AFolderRenamedDuringTheRunGetsItsOwnOutput) {
  ScratchDir outer;
  ASSERT_EQ(mkdir(outer.file("run").c_str(), 0755), 0);
  const std::string source = test::sampleRecords(100000);
  outer.write("run/src.tle", source);
  Launch launch = launchOn("src.tle");
  launch.arguments.insert(launch.arguments.begin(), {"-C", "run"});
  RunningProgram program(outer, launch);
  ASSERT_TRUE(program.waitUntil([&] { return outer.exists("run/AMSAT.KEP.part"); }));
  ASSERT_EQ(rename(outer.file("run").c_str(), outer.file("moved").c_str()), 0);
  ASSERT_EQ(mkdir(outer.file("run").c_str(), 0755), 0);
  outer.write("run/AMSAT.KEP.part", "foreign");
  const FaultResult result = program.finish(60);
  EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
  EXPECT_EQ(outer.read("moved/AMSAT.KEP"), outputOf(source));
  EXPECT_FALSE(outer.exists("moved/AMSAT.KEP.part"));
  EXPECT_EQ(outer.read("run/AMSAT.KEP.part"), "foreign");
  EXPECT_FALSE(outer.exists("run/AMSAT.KEP"));
}

// A folder whose path is longer than the host's path limit: entered step
// by step with -C, it is converted in as any other.
TEST(OwnFilesShared, AFolderPathOfAnyLength) {
  ScratchDir outer;
  const std::string component(200, 'd');
  Launch launch = launchOn("src.tle");
  std::vector<std::string> folders;
  int fd = open(outer.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (int depth = 0; depth < 22; ++depth) {  // 22 x 201 bytes: over 4,300
    ASSERT_EQ(mkdirat(fd, component.c_str(), 0755), 0);
    const int inner = openat(fd, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = inner;
    ASSERT_GE(fd, 0);
    folders.insert(folders.end(), {"-C", component});
  }
  const std::string source = test::sampleRecords(2);
  const int file = openat(fd, "src.tle", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  close(file);
  launch.arguments.insert(launch.arguments.begin(), folders.begin(), folders.end());
  const FaultResult result = runFaulty(outer, launch);
  EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
  const int output = openat(fd, "AMSAT.KEP", O_RDONLY | O_CLOEXEC);
  std::string bytes(1 << 16, '\0');
  const ssize_t got = output < 0 ? -1 : read(output, bytes.data(), bytes.size());
  if (output >= 0) close(output);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  EXPECT_EQ(bytes, outputOf(source));
  // A path this long is beyond what the scratch folder's removal can name.
  for (const char* name : {"src.tle", "AMSAT.KEP", ".AMSAT.KEP.lock", "AMSAT.KEP.part"}) {
    unlinkat(fd, name, 0);
  }
  close(fd);
  for (std::size_t depth = folders.size() / 2; depth > 0; --depth) {
    int parent = open(outer.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 1; i < depth && parent >= 0; ++i) {
      const int inner = openat(parent, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      close(parent);
      parent = inner;
    }
    if (parent < 0) break;
    unlinkat(parent, component.c_str(), AT_REMOVEDIR);
    close(parent);
  }
}

// A source cut while it is read, ahead of what was read so far: what is
// left is no whole source, and nothing is put in place.
TEST(OwnFilesShared, ASourceCutAheadOfTheReaderIsNoSource) {
  ScratchDir dir;
  const std::string source = test::sampleRecords(200000);
  dir.write("src.tle", source);
  dir.write("AMSAT.KEP", "previous");
  RunningProgram program(dir, launchOn("src.tle"));
  ASSERT_TRUE(program.waitUntil([&] { return dir.exists("AMSAT.KEP.part"); }));
  ASSERT_EQ(truncate(dir.file("src.tle").c_str(), static_cast<off_t>(source.size() / 2)), 0);
  const FaultResult result = program.finish(60);
  EXPECT_EQ(result.exitStatus, 1) << result.output;
  EXPECT_NE(result.output.find("Error - terminating, error No  62  in line  "), std::string::npos)
      << result.output.substr(result.output.size() - 200);
  EXPECT_EQ(result.output.find("All done"), std::string::npos);
  EXPECT_EQ(dir.read("AMSAT.KEP"), "previous");
}

}  // namespace
}  // namespace t2a::e2e
