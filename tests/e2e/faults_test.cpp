// The real program against hostile input and real faults: sources that never
// end, FIFOs, closed and broken standard streams, signals that arrive
// ignored, resource limits, another user's rights and a full disk. Each
// checks the end (report or status), that the run ends in bounded time, and
// what AMSAT.KEP holds: whole AMSAT blocks, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/support/sample_records.h"
#include "base/support/whole_blocks.h"
#include "e2e/support/fault_run.h"

namespace t2a::e2e {
namespace {

using test::wholeBlocksWithin;

// Built with the address sanitizer (the program too): its runtime needs
// address space and descriptors of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string records(int count) { return test::sampleRecords(count); }

// A run on `source` with the input empty (it runs out at the results
// question).
Launch launchOn(const std::string& source, const std::string& choice) {
  Launch launch;
  launch.arguments = {source, choice};
  launch.in = Stream::kDevNull;
  return launch;
}

// A run on the FIFO "f", made in `dir`.
Launch launchOnFifo(const ScratchDir& dir, const std::string& choice) {
  EXPECT_EQ(mkfifo(dir.file("f").c_str(), 0600), 0);
  return launchOn("f", choice);
}

// Opens the FIFO as its writer and writes `bytes`; the descriptor, kept
// open (-1 when that failed).
int feedFifo(const ScratchDir& dir, const std::string& bytes) {
  const int writer = open(dir.file("f").c_str(), O_WRONLY);
  if (writer >= 0 &&
      write(writer, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(writer);
    return -1;
  }
  return writer;
}

// AMSAT.KEP after a run without faults.
std::string faultlessOutput(const std::string& source, const std::string& choice = "/CKS") {
  ScratchDir dir;
  dir.write("src.tle", source);
  Launch launch = launchOn("src.tle", choice);
  EXPECT_EQ(runFaulty(dir, launch).exitStatus, 0);
  return dir.read("AMSAT.KEP");
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- sources that never end, and FIFOs ---

struct SignalCase {
  const char* label;
  int signal;
  int exitStatus;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.label; }

const SignalCase kSignals[] = {
    {"Terminate", SIGTERM, 143}, {"Interrupt", SIGINT, 130}, {"HangUp", SIGHUP, 129}};

class EndlessSource : public testing::TestWithParam<SignalCase> {};

// Zero bytes are dropped, so /dev/zero is one item that never ends: the
// requests still end the run.
TEST_P(EndlessSource, ZerosEndAtASignal) {
  ScratchDir dir;
  Launch launch = launchOn("/dev/zero", "/CKS");
  RunningProgram program(dir, launch);
  ASSERT_TRUE(program.waitUntil([&] { return dir.exists("AMSAT.KEP.part"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto sent = std::chrono::steady_clock::now();
  program.send(GetParam().signal);
  const FaultResult result = program.finish(5);
  ASSERT_FALSE(result.timedOut);
  EXPECT_LT(secondsSince(sent), 1.0);
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
  EXPECT_TRUE(endsWith(result.output, "*Break*")) << result.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), "");
}

// A FIFO that no writer opens: the open waits, and a signal ends it.
TEST_P(EndlessSource, AFifoWithoutWriterEndsAtASignal) {
  ScratchDir dir;
  Launch launch = launchOnFifo(dir, "/CKS");
  RunningProgram program(dir, launch);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.send(GetParam().signal);
  const FaultResult result = program.finish(5);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));  // the open of step 330 never ended
}

INSTANTIATE_TEST_SUITE_P(Signals, EndlessSource, testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.label); });

// A writer that feeds a few records and then waits: a request ends the run
// and AMSAT.KEP holds exactly the blocks of those records.
TEST_P(EndlessSource, ARequestWhileTheSourceWaitsKeepsTheWholeBlocks) {
  ScratchDir dir;
  Launch launch = launchOnFifo(dir, "/NCS");
  RunningProgram program(dir, launch);
  const std::string five = records(5);
  const int writer = feedFifo(dir, five);
  ASSERT_GE(writer, 0);
  // The five records take a few milliseconds; the run then waits for more.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.send(GetParam().signal);
  const FaultResult result = program.finish(5);
  close(writer);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
  // A stopped run puts nothing in place: its whole blocks stay aside.
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_EQ(dir.read("AMSAT.KEP.part"), faultlessOutput(five, "/NCS"));
  EXPECT_NE(result.errors.find("the 5 complete blocks converted are left in AMSAT.KEP.part"),
            std::string::npos)
      << result.errors;
}

TEST(FifoSource, ConvertsWhatTheWriterSends) {
  ScratchDir dir;
  Launch launch = launchOnFifo(dir, "/CKS");
  RunningProgram program(dir, launch);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string source = records(3);
  close(feedFifo(dir, source));
  const FaultResult result = program.finish(10);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), faultlessOutput(source));
}

TEST(FifoSource, AWriterThatSendsNothingIsAnEmptySource) {
  ScratchDir dir;
  Launch launch = launchOnFifo(dir, "/CKS");
  RunningProgram program(dir, launch);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  close(open(dir.file("f").c_str(), O_WRONLY));
  const FaultResult result = program.finish(10);
  EXPECT_EQ(result.exitStatus, 1);  // nothing converted
  EXPECT_NE(result.output.find("All done"), std::string::npos) << result.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), "");
}

// Zero bytes are dropped within and between the records: runs of them
// longer than the request check's 64 KiB change nothing.
TEST(HostileSource, ZeroBytesBetweenTheLinesAreDropped) {
  const std::string source = records(3);
  std::string padded;
  for (char c : source) {
    if (c == '\r') padded += std::string(70000, '\0');
    padded += c;
  }
  ScratchDir dir;
  dir.write("src.tle", padded);
  Launch launch = launchOn("src.tle", "/CKS");
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), faultlessOutput(source));
}

// A source padded with zero bytes after its last record (up to a block or
// a medium's size) ends like one that ends in empty lines.
TEST(HostileSource, ZeroPaddingAfterTheLastRecordIsTheEnd) {
  const std::string source = records(3);
  ScratchDir dir;
  dir.write("src.tle", source + std::string(200000, '\0'));
  Launch launch = launchOn("src.tle", "/CKS");
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_NE(result.output.find("All done"), std::string::npos) << result.output;
  EXPECT_EQ(dir.read("AMSAT.KEP"), faultlessOutput(source));
}

// --- standard streams ---

struct StreamsCase {
  const char* label;
  Stream in;
  Stream out;
  Stream err;
};

void PrintTo(const StreamsCase& c, std::ostream* os) { *os << c.label; }

// The screen is no file: however its streams fail, the conversion ends as
// usual (the input, closed or empty, runs out at the results question).
const StreamsCase kStreams[] = {
    {"InputClosed", Stream::kClosed, Stream::kFile, Stream::kFile},
    {"InputAndOutputClosed", Stream::kClosed, Stream::kClosed, Stream::kFile},
    {"AllThreeClosed", Stream::kClosed, Stream::kClosed, Stream::kClosed},
    {"OutputClosed", Stream::kDevNull, Stream::kClosed, Stream::kFile},
    {"OutputFull", Stream::kDevNull, Stream::kDevFull, Stream::kFile},
    {"OutputBrokenPipe", Stream::kDevNull, Stream::kClosedPipe, Stream::kFile},
};

class BrokenStreams : public testing::TestWithParam<StreamsCase> {};

TEST_P(BrokenStreams, TheConversionEndsAsUsual) {
  const StreamsCase& c = GetParam();
  const std::string source = records(50);
  ScratchDir dir;
  dir.write("src.tle", source);
  Launch launch;
  launch.arguments = {"src.tle", "/CKS"};
  launch.in = c.in;
  launch.out = c.out;
  launch.err = c.err;
  const FaultResult result = runFaulty(dir, launch, 10);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(dir.read("AMSAT.KEP"), faultlessOutput(source));
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenStreams, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.label); });

// A reader that takes nothing: the screen's writes wait, and SIGTERM still
// ends the run, with AMSAT.KEP in whole blocks.
TEST(BrokenStreams, TerminateWhileTheOutputWaits) {
  const std::string source = records(40000);
  ScratchDir dir;
  dir.write("src.tle", source);
  Launch launch = launchOn("src.tle", "/NCS");
  launch.out = Stream::kUnreadPipe;
  RunningProgram program(dir, launch);
  // The counts fill the pipe long before the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  program.send(SIGTERM);
  const FaultResult result = program.finish(5);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 143);
  const std::string kept = dir.read("AMSAT.KEP");
  const std::string full = faultlessOutput(source, "/NCS");
  EXPECT_LT(kept.size(), full.size());
  EXPECT_EQ(kept, wholeBlocksWithin(full, kept.size()));
}

// --- signals and limits ---

// Signals the program was started with ignored stay ignored (nohup), also
// those whose default would end it.
TEST(InheritedSignals, IgnoredSignalsStayIgnored) {
  for (const int signal : {SIGHUP, SIGUSR1, SIGALRM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDir dir;
    Launch launch = launchOnFifo(dir, "/CKS");
    launch.ignoredSignals = {signal};
    RunningProgram program(dir, launch);
    const std::string source = records(3);
    const int writer = feedFifo(dir, source);
    ASSERT_GE(writer, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    program.send(signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    close(writer);
    const FaultResult result = program.finish(10);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(dir.read("AMSAT.KEP"), faultlessOutput(source));
  }
}

// Beyond the file-size limit a write fails (SIGXFSZ is ignored): a full disk.
TEST(Limits, FileSizeLimitIsAFullDisk) {
  const std::string source = records(100);
  ScratchDir dir;
  dir.write("src.tle", source);
  Launch launch = launchOn("src.tle", "/CKS");
  launch.limits = {{RLIMIT_FSIZE, 8192}};
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Error - terminating, error No  61  in line  "), std::string::npos)
      << result.output;
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_EQ(dir.read("AMSAT.KEP.part"), wholeBlocksWithin(faultlessOutput(source), 8192));
}

TEST(Limits, NoDescriptorsLeftIsTooManyFilesAtStep150) {
  if (kUnderEmulator)
    GTEST_SKIP() << "the emulator needs descriptors of its own; the native build tests this";
  // Their runtime checks memory through a pipe, which the limit refuses.
  if (kSanitized)
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build tests this";
  ScratchDir dir;
  dir.write("src.tle", records(1));
  dir.write("AMSAT.KEP", "older");
  Launch launch = launchOn("src.tle", "/CKS");
  launch.limits = {{RLIMIT_NOFILE, 6}};
  const FaultResult result = runFaulty(dir, launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Error - terminating, error No  67  in line  150 "),
            std::string::npos)
      << result.output;
  EXPECT_EQ(result.errors,
            "tle2amsat: error 67 (Too many files) at step 150: cannot lock the folder: Too many "
            "open files\n");
  EXPECT_EQ(dir.read("AMSAT.KEP"), "older");
}

// However little address space there is, the run ends through its report,
// the fallback report or one line on the standard error with status 1 (or,
// below what the loader itself needs, before the program starts).
TEST(Limits, TightAddressSpaceNeverAborts) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than these limits give";
  if (kUnderEmulator)
    GTEST_SKIP() << "the emulator needs more address space than these limits give";
  const std::string source = records(20);
  const std::string full = faultlessOutput(source);
  for (rlim_t kib = 4000; kib <= 10000; kib += 200) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    ScratchDir dir;
    dir.write("src.tle", source);
    Launch launch = launchOn("src.tle", "/CKS");
    launch.limits = {{RLIMIT_AS, kib * 1024}};
    const FaultResult result = runFaulty(dir, launch);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0) << result.errors;
    if (result.exitStatus == 127) {
      EXPECT_NE(result.errors.find("error while loading shared libraries"), std::string::npos);
      continue;
    }
    EXPECT_TRUE(result.exitStatus == 0 || result.exitStatus == 1) << result.exitStatus;
    if (result.exitStatus == 1) {
      EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
      EXPECT_EQ(result.errors.rfind("tle2amsat: ", 0), 0u) << result.errors;
    }
    const std::string kept = dir.read("AMSAT.KEP");
    EXPECT_EQ(kept, wholeBlocksWithin(full, kept.size()));
  }
}

// --- rights and a real full disk ---

// Runs as root here: the refusals come from an unprivileged user, through
// setpriv, in a folder that user may read but not write.
class ReadOnlyFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() == 0) {
      if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root's rights";
      prefix_ = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
  }

  FaultResult runIn(const ScratchDir& dir) {
    EXPECT_EQ(chmod(dir.path().c_str(), 0555), 0);
    Launch launch = launchOn("src.tle", "/CKS");
    launch.prefix = prefix_;
    FaultResult result = runFaulty(dir, launch);
    chmod(dir.path().c_str(), 0755);
    if (result.exitStatus == 121 || result.errors.find("setpriv") != std::string::npos) {
      ADD_FAILURE() << "setpriv could not run the program: " << result.errors;
    }
    return result;
  }

  std::vector<std::string> prefix_;
};

// Each refusal with its report, its line on the standard error and the
// files it leaves: AMSAT.KEP and AMSAT.BAK as given ("" for none).
struct Refusal {
  const char* label;
  std::string kep;
  std::string bak;
  std::string report;
  std::string errors;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.label; }

// Nothing in a folder that cannot be written is changed: the run is
// refused at its start, whatever stands there.
const std::string kReadOnlyReport = "Error - terminating, error No  75  in line  150 ";
const std::string kReadOnlyLine =
    "tle2amsat: error 75 (Path/File access error) at step 150: cannot write in this folder: "
    "Permission denied\n";
const Refusal kRefusals[] = {
    {"OutputAndBackup", "older", "oldest", kReadOnlyReport, kReadOnlyLine},
    {"OutputOnly", "older", "", kReadOnlyReport, kReadOnlyLine},
    {"NoOutput", "", "", kReadOnlyReport, kReadOnlyLine},
};

class ReadOnlyFolderRefusal : public ReadOnlyFolder, public testing::WithParamInterface<Refusal> {};

TEST_P(ReadOnlyFolderRefusal, ReportsItsCauseAndChangesNothing) {
  const Refusal& c = GetParam();
  ScratchDir dir;
  dir.write("src.tle", records(1));
  if (!c.kep.empty()) dir.write("AMSAT.KEP", c.kep);
  if (!c.bak.empty()) dir.write("AMSAT.BAK", c.bak);
  const FaultResult result = runIn(dir);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
  EXPECT_EQ(result.errors, c.errors);
  bool exists = false;
  EXPECT_EQ(dir.read("AMSAT.KEP", &exists), c.kep);
  EXPECT_EQ(exists, !c.kep.empty());
  EXPECT_EQ(dir.read("AMSAT.BAK", &exists), c.bak);
  EXPECT_EQ(exists, !c.bak.empty());
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ReadOnlyFolderRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.label); });

// A small tmpfs, where the machine allows mounting one.
class RealFullDisk : public testing::Test {
 protected:
  void SetUp() override {
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "mounting a tmpfs is refused here (" << std::strerror(errno)
                   << "); the full disk is tested through the host file layer";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(dir_.path().c_str());
  }

  ScratchDir dir_;
  bool mounted_ = false;
};

TEST_F(RealFullDisk, EndsWithTheReportAndWholeBlocks) {
  const std::string source = records(200);
  dir_.write("src.tle", source);
  Launch launch = launchOn("src.tle", "/CKS");
  const FaultResult result = runFaulty(dir_, launch);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Error - terminating, error No  61  in line  "), std::string::npos)
      << result.output;
  EXPECT_FALSE(dir_.exists("AMSAT.KEP"));
  const std::string kept = dir_.read("AMSAT.KEP.part");
  EXPECT_GT(kept.size(), 0u);
  EXPECT_EQ(kept, wholeBlocksWithin(faultlessOutput(source), kept.size()));
}

}  // namespace
}  // namespace t2a::e2e
