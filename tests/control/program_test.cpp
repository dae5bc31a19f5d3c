// Whole runs of the program against the real file layer in a scratch
// directory, with faults the machine cannot make on demand injected through
// the host file layer, and the console's streams faked.
#include "control/program.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/support/sample_records.h"
#include "base/support/whole_blocks.h"
#include "console/keyboard.h"
#include "console/stream_key_source.h"
#include "console/support/console_fakes.h"
#include "control/command_line.h"
#include "files/support/fake_host_files.h"
#include "files/text_file.h"

namespace t2a {
namespace {

using test::FakeHostFiles;
using test::FilesTempDir;
using test::HostCall;
using test::wholeBlocksWithin;

class FakeEnvironment : public ProgramEnvironment {
 public:
  void writeStandardOutput(std::string_view bytes) override { raw.append(bytes); }
  void waitForAnyKey() override { ++waits; }
  void restoreTerminal() override { ++restores; }
  void writeStandardError(std::string_view bytes) override { errors.append(bytes); }
  std::string raw;
  std::string errors;
  int waits = 0;
  int restores = 0;
};

std::string records(int count) { return test::sampleRecords(count); }

// A run's options with the command tail that `arguments` make.
RunOptions withTail(const std::vector<std::string>& arguments) {
  RunOptions options;
  options.commandTail = commandTailOf(arguments);
  return options;
}

// One run in a scratch directory holding src.tle, the arguments and the
// redirected input given, with faults set up on `host` beforehand.
class ProgramRun : public ::testing::Test {
 protected:
  ProgramRun() : host(dir.path()) {}

  void run(const std::string& source, const std::string& input,
           std::vector<std::string> arguments = {"src.tle", "/CKS"}) {
    dir.writeFile("src.tle", source);
    testing::FakeStandardStreams streams(false, false, input);
    StreamKeySource keyboard(streams);
    Keyboard console(streams, keyboard, nullptr);
    TextFile files(host);
    status = runProgram(console, files, environment, withTail(arguments));
    console.flush();
    output = streams.output();
  }

  FilesTempDir dir;
  FakeHostFiles host;
  FakeEnvironment environment;
  std::string output;
  int status = -1;
};

std::string reportOf(int code, int step) {
  return "Error - terminating, error No  " + std::to_string(code) + "  in line  " +
         std::to_string(step) + " \r\n";
}

// One run on `host` with both streams redirected.
struct RedirectedRun {
  int status = -1;
  std::string output;
  FakeEnvironment environment;
};

RedirectedRun runRedirected(HostFiles& host, std::vector<std::string> arguments,
                            const std::string& input = "n") {
  RedirectedRun run;
  testing::FakeStandardStreams streams(false, false, input);
  StreamKeySource keyboard(streams);
  Keyboard console(streams, keyboard, nullptr);
  TextFile files(host);
  run.status = runProgram(console, files, run.environment, withTail(arguments));
  console.flush();
  run.output = streams.output();
  return run;
}

// The AMSAT.KEP of a run without faults.
std::string faultlessOutput(const std::string& source, std::vector<std::string> arguments) {
  FilesTempDir dir;
  FakeHostFiles host(dir.path());
  dir.writeFile("src.tle", source);
  EXPECT_EQ(runRedirected(host, std::move(arguments)).status, 0);
  return dir.readFile("AMSAT.KEP");
}

// The lock file cannot be made: the folder cannot be written, refused
// before anything changes.
TEST_F(ProgramRun, RefusedLockFileReportsStep150) {
  dir.writeFile("AMSAT.KEP", "previous");
  dir.writeFile("AMSAT.BAK", "older");
  host.inject(HostCall::kLock, EACCES);
  run(records(1), "n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(output, reportOf(75, 150));
  EXPECT_EQ(environment.errors,
            "tle2amsat: error 75 (Path/File access error) at step 150: cannot create "
            ".AMSAT.KEP.lock: Permission denied\n");
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), "previous");
  EXPECT_EQ(dir.readFile("AMSAT.BAK"), "older");
  EXPECT_EQ(environment.restores, 1);
}

TEST_F(ProgramRun, FailingOpenOfTheOutputReportsStep360) {
  host.inject(HostCall::kCreate, EACCES);
  run(records(1), "n");
  EXPECT_NE(output.find(reportOf(75, 360)), std::string::npos) << output;
  EXPECT_EQ(environment.errors,
            "tle2amsat: error 75 (Path/File access error) at step 360: cannot create "
            "AMSAT.KEP.part: Permission denied\n");
}

TEST_F(ProgramRun, FullDiskReportsTheStepOfTheLineAndKeepsTheWholeBlocksStored) {
  const std::string full = faultlessOutput(records(5), {"src.tle", "/CKS"});
  host.setCapacity(600);
  run(records(5), "n");
  EXPECT_EQ(status, 1);
  const std::size_t at = output.find("Error - terminating, error No  61  in line  ");
  ASSERT_NE(at, std::string::npos) << output;
  const int step = std::stoi(output.substr(at + 44));
  EXPECT_GE(step, 690);
  EXPECT_LE(step, 940);
  // The disk took 600 bytes; the file is cut back to the blocks within them.
  const std::string kept = wholeBlocksWithin(full, 600);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), kept);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_EQ(environment.raw, "");  // the channel was freed: no second failure at the close
}

TEST_F(ProgramRun, FullDiskAtTheLastBlockReportsStep970) {
  host.setCapacity(100);
  run(records(1), "n");
  EXPECT_NE(output.find("All done\r\n" + reportOf(61, 970)), std::string::npos) << output;
  // 100 bytes hold no whole block.
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), "");
  EXPECT_EQ(environment.raw, "");
}

// Faults while the output is written, each with its report, its exit
// status and what AMSAT.KEP.part holds afterwards: the whole blocks of a
// faultless run that lie within `kept` bytes (all of them for npos), or,
// when the cut failed, exactly `kept` bytes of that run. AMSAT.KEP stays as
// it was before the run.
struct OutputFault {
  const char* label;
  void (*setup)(FakeHostFiles& host, FilesTempDir& dir);
  int code;
  StepNumber firstStep;  // the report's step lies in firstStep..lastStep
  StepNumber lastStep;
  std::size_t kept;
  bool cutBack = true;
};

// 10 records without checksums: 3,560 bytes, six full 512-byte blocks and
// the last one at the close.
const OutputFault kOutputFaults[] = {
    {"FullDiskAtTheFirstBlock", [](FakeHostFiles& host, FilesTempDir&) { host.setCapacity(0); }, 61,
     440, 940, 0},
    {"FullDiskAtAMiddleBlock", [](FakeHostFiles& host, FilesTempDir&) { host.setCapacity(1700); },
     61, 440, 940, 1700},
    {"FullDiskAtTheLastBlock", [](FakeHostFiles& host, FilesTempDir&) { host.setCapacity(3300); },
     61, 970, 970, 3300},
    {"IoErrorOnABlockWrite",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kWrite, EIO, 1); }, 57, 440,
     940, 512},
    {"IoErrorOnTheLastBlockAtTheClose",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kWrite, EIO, 6); }, 57, 970,
     970, 3072},
    // The host's close of the output fails after every byte was taken: the
    // file is not put in place.
    {"IoErrorAtTheHostClose",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kClose, EIO); }, 57, 970, 970,
     std::string::npos},
    // Nor when its sync or its rename fails.
    {"IoErrorAtTheSync",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kSync, EIO); }, 57, 970, 970,
     std::string::npos},
    {"RefusedRename",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kReplace, EACCES); }, 75, 970,
     970, std::string::npos},
    {"RenameToAnotherDisk",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kReplace, EXDEV); }, 74, 970,
     970, std::string::npos},
    {"DiskFullWhilePuttingInPlace",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kReplace, ENOSPC); }, 61, 970,
     970, std::string::npos},
    {"OutputGoneWhilePuttingInPlace",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kReplace, ENOENT); }, 53, 970,
     970, std::string::npos},
    {"LockConflictOnABlockWrite",
     [](FakeHostFiles& host, FilesTempDir&) { host.inject(HostCall::kWrite, EAGAIN, 2); }, 70, 440,
     940, 1024},
    // The cut itself is refused: the report stands, the 700 bytes stay
    // aside, and AMSAT.KEP is never a cut output.
    {"RefusedCut",
     [](FakeHostFiles& host, FilesTempDir&) {
       host.setCapacity(700);
       host.inject(HostCall::kTruncate, EIO, 1);
     },
     61, 440, 940, 700, false},
    // A previous output stays as it was.
    {"APreviousOutputStays",
     [](FakeHostFiles& host, FilesTempDir& dir) {
       dir.writeFile("AMSAT.KEP", "older");
       host.setCapacity(700);
     },
     61, 440, 940, 700},
};

void PrintTo(const OutputFault& c, std::ostream* out) { *out << c.label; }

class OutputFaultRun : public ProgramRun, public ::testing::WithParamInterface<OutputFault> {};

TEST_P(OutputFaultRun, ReportsAndLeavesWholeBlocksAside) {
  const OutputFault& c = GetParam();
  const std::string source = records(10);
  const std::string full = faultlessOutput(source, {"src.tle", "/NCS"});
  ASSERT_EQ(full.size(), 3560u);
  c.setup(host, dir);
  const bool hadOutput = dir.exists("AMSAT.KEP");
  const std::string before = hadOutput ? dir.readFile("AMSAT.KEP") : "";
  run(source, "n", {"src.tle", "/NCS"});
  EXPECT_EQ(status, 1);
  const std::size_t at =
      output.find("Error - terminating, error No  " + std::to_string(c.code) + "  in line  ");
  ASSERT_NE(at, std::string::npos) << output;
  const StepNumber step = std::stoi(output.substr(at + 44));
  EXPECT_GE(step, c.firstStep);
  EXPECT_LE(step, c.lastStep);
  EXPECT_EQ(dir.exists("AMSAT.KEP"), hadOutput);
  if (hadOutput) {
    EXPECT_EQ(dir.readFile("AMSAT.KEP"), before);
  }
  const std::string expected = c.cutBack ? wholeBlocksWithin(full, c.kept) : full.substr(0, c.kept);
  if (expected.empty()) {
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  } else {
    EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), expected);
    const std::string left = c.cutBack
                                 ? "; the " + std::to_string(expected.size() / 356) +
                                       " complete blocks converted are left in AMSAT.KEP.part\n"
                                 : "could not be cut back to its last complete block";
    EXPECT_NE(environment.errors.find(left), std::string::npos) << environment.errors;
  }
  EXPECT_EQ(environment.raw, "");  // no fallback report after the report
}

INSTANTIATE_TEST_SUITE_P(Table, OutputFaultRun, ::testing::ValuesIn(kOutputFaults),
                         [](const auto& info) { return std::string(info.param.label); });

// A full disk frees the channel; the report's close then cuts the file and
// leaves its whole blocks aside, without trying to put it in place.
TEST_F(ProgramRun, AFullDiskLeavesTheWholeBlocksAsideUnrenamed) {
  const std::string full = faultlessOutput(records(10), {"src.tle", "/NCS"});
  host.setCapacity(1700);
  host.inject(HostCall::kReplace, EPERM, 0, true);
  run(records(10), "n", {"src.tle", "/NCS"});
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("error No  61  in line  "), std::string::npos) << output;
  EXPECT_EQ(environment.raw, "");
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), wholeBlocksWithin(full, 1700));
  EXPECT_EQ(host.calls(HostCall::kReplace), 0);
  EXPECT_NE(environment.errors.find("cannot write AMSAT.KEP.part: No space left on device; the 4 "
                                    "complete blocks converted are left in AMSAT.KEP.part\n"),
            std::string::npos)
      << environment.errors;
}

// The output is synced before it is renamed into place, and the folder
// after; the lock is the first call and a previous output is exchanged
// with the new one before it becomes the backup.
TEST_F(ProgramRun, TheOutputIsSyncedPutInPlaceAndItsFolderSynced) {
  for (const bool previous : {false, true}) {
    SCOPED_TRACE(previous ? "with a previous output" : "without one");
    if (previous) dir.writeFile("AMSAT.KEP", "older");
    const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(host.journal().size());
    run(records(2), "n");
    ASSERT_EQ(status, 0);
    const std::vector<std::string>& calls = host.journal();
    const std::string part = dir.at("AMSAT.KEP.part");
    const auto at = [&](const std::string& call) {
      return std::find(calls.begin() + from, calls.end(), call) - calls.begin();
    };
    const std::string into = previous ? "exchange " + part + " " + dir.at("AMSAT.KEP")
                                      : "replace " + part + " " + dir.at("AMSAT.KEP");
    const auto created = at("create " + part);
    const auto putInPlace = at(into);
    const auto folderSynced = at("sync directory " + dir.path());
    ASSERT_LT(putInPlace, static_cast<std::ptrdiff_t>(calls.size()));
    ASSERT_LT(folderSynced, static_cast<std::ptrdiff_t>(calls.size()));
    EXPECT_LT(created, putInPlace);
    EXPECT_EQ(calls[putInPlace - 2], "sync");
    EXPECT_EQ(calls[putInPlace - 1], "close");
    if (previous) {
      EXPECT_EQ(calls[putInPlace + 1], "replace " + part + " " + dir.at("AMSAT.BAK"));
      EXPECT_EQ(dir.readFile("AMSAT.BAK"), "older");
    }
    EXPECT_EQ(folderSynced, putInPlace + (previous ? 2 : 1));
    EXPECT_EQ(calls[from], "lock " + dir.at(".AMSAT.KEP.lock"));
    EXPECT_EQ(dir.readFile("AMSAT.KEP"), faultlessOutput(records(2), {"src.tle", "/CKS"}));
    EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  }
}

// The ways a previous output with data becomes the backup, from the best
// the file system offers: an exchange of the two names, else a second name
// for the previous output, else two renames. Each ends with the new output
// in place, the previous one as AMSAT.BAK and no part file.
struct BackupWay {
  const char* label;
  void (*setup)(FakeHostFiles& host);
  // The journal entry that kept the previous output.
  std::string (*call)(const FilesTempDir& dir);
};

void PrintTo(const BackupWay& c, std::ostream* out) { *out << c.label; }

const BackupWay kBackupWays[] = {
    {"Exchange", [](FakeHostFiles&) {},
     [](const FilesTempDir& d) {
       return "exchange " + d.at("AMSAT.KEP.part") + " " + d.at("AMSAT.KEP");
     }},
    {"HardLink", [](FakeHostFiles& host) { host.inject(HostCall::kExchange, EINVAL); },
     [](const FilesTempDir& d) { return "link " + d.at("AMSAT.KEP") + " " + d.at("AMSAT.BAK"); }},
    {"Renames",
     [](FakeHostFiles& host) {
       host.inject(HostCall::kExchange, EINVAL);
       host.inject(HostCall::kLink, EPERM);
     },
     [](const FilesTempDir& d) {
       return "replace " + d.at("AMSAT.KEP") + " " + d.at("AMSAT.BAK");
     }},
};

class BackupWayRun : public ProgramRun, public ::testing::WithParamInterface<BackupWay> {};

TEST_P(BackupWayRun, KeepsThePreviousOutputAsTheBackup) {
  dir.writeFile("AMSAT.KEP", "older");
  dir.writeFile("AMSAT.BAK", "oldest");
  GetParam().setup(host);
  run(records(2), "n");
  EXPECT_EQ(status, 0) << output << environment.errors;
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), faultlessOutput(records(2), {"src.tle", "/CKS"}));
  EXPECT_EQ(dir.readFile("AMSAT.BAK"), "older");
  EXPECT_FALSE(dir.exists("AMSAT.KEP.part"));
  const std::vector<std::string>& calls = host.journal();
  const std::string call = GetParam().call(dir);
  EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
}

INSTANTIATE_TEST_SUITE_P(Ways, BackupWayRun, ::testing::ValuesIn(kBackupWays),
                         [](const auto& info) { return std::string(info.param.label); });

// A failure inside the second block leaves the first one alone: the second
// record's name sums to 32,760, so the digits of its fields overflow the
// total after the block's lines up to "Epoch rev:" were written.
TEST_F(ProgramRun, AFailureInsideABlockLeavesTheBlocksBeforeIt) {
  std::string source = records(2);
  source.replace(source.find("SAT 1"), 5, std::string(3640, '9'));
  run(source, "n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find(reportOf(6, 1030)), std::string::npos) << output;
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), faultlessOutput(records(1), {"src.tle", "/CKS"}));
}

// A source cut short while it is read: the record it cuts through ends the
// run with 62, and the blocks before it stay.
class TruncatingHost : public FakeHostFiles {
 public:
  TruncatingHost(const FilesTempDir& dir, std::size_t length)
      : FakeHostFiles(dir.path()), path_(dir.at("src.tle")), length_(length) {}
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override {
    const int error = FakeHostFiles::read(handle, data, size, got);
    if (!truncated_ && got > 0) {
      truncated_ = true;
      std::filesystem::resize_file(path_, length_);
    }
    return error;
  }

 private:
  std::string path_;
  std::size_t length_;
  bool truncated_ = false;
};

TEST(ProgramFaults, SourceTruncatedWhileItIsRead) {
  FilesTempDir dir;
  const std::string source = records(8);
  dir.writeFile("src.tle", source);
  // Four records and 37 bytes into the fifth one's first element line.
  const std::size_t recordLength = source.size() / 8;
  TruncatingHost host(dir, 4 * recordLength + 44);
  const RedirectedRun run = runRedirected(host, {"src.tle", "/NCS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find(reportOf(62, 380)), std::string::npos) << run.output;
  const std::string full = faultlessOutput(source, {"src.tle", "/NCS"});
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
  EXPECT_EQ(dir.readFile("AMSAT.KEP.part"), full.substr(0, 4 * (full.size() / 8)));
}

// Cut between two records, below what the first read took: the reads that
// follow find the end at once, and the source's size, now below what was
// read, says it was cut. The run fails there, and never says "All done".
TEST(ProgramFaults, SourceCutBelowWhatWasReadIsNoEndOfTheSource) {
  FilesTempDir dir;
  const std::string source = records(8);
  dir.writeFile("src.tle", source);
  const std::size_t recordLength = source.size() / 8;
  ASSERT_LT(2 * recordLength, static_cast<std::size_t>(TextFile::kBlockSize));
  TruncatingHost host(dir, 2 * recordLength);
  const RedirectedRun run = runRedirected(host, {"src.tle", "/NCS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.find("All done"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Error - terminating, error No  62  in line  3"), std::string::npos)
      << run.output;
  EXPECT_NE(run.environment.errors.find("the file became shorter while it was read"),
            std::string::npos)
      << run.environment.errors;
}

// A source changed while it is read, ahead of the reader: cut to a record
// boundary beyond what was read, or written over without growing. Its end
// is no end of the source: 62, no "All done", nothing put in place.
struct SourceChange {
  const char* label;
  void (*change)(const std::string& path, std::size_t recordLength);
  const char* reason;
};

void PrintTo(const SourceChange& c, std::ostream* out) { *out << c.label; }

class ChangingHost : public FakeHostFiles {
 public:
  ChangingHost(const FilesTempDir& dir, const SourceChange& change, std::size_t recordLength)
      : FakeHostFiles(dir.path()),
        path_(dir.at("src.tle")),
        change_(change),
        recordLength_(recordLength) {
    readChunk = 512;
  }
  int read(Handle handle, char* data, std::size_t size, std::size_t& got) override {
    const int error = FakeHostFiles::read(handle, data, size, got);
    if (!changed_ && got > 0) {
      changed_ = true;
      change_.change(path_, recordLength_);
    }
    return error;
  }

 private:
  std::string path_;
  const SourceChange& change_;
  std::size_t recordLength_;
  bool changed_ = false;
};

const SourceChange kSourceChanges[] = {
    {"CutAheadOfTheReader",
     [](const std::string& path, std::size_t recordLength) {
       std::filesystem::resize_file(path, 6 * recordLength);
     },
     "the file became shorter while it was read"},
    {"WrittenOverInPlace",
     [](const std::string& path, std::size_t) {
       const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
       ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
     },
     "the file changed while it was read"},
};

class SourceChangedAhead : public ::testing::TestWithParam<SourceChange> {};

TEST_P(SourceChangedAhead, IsNoEndOfTheSource) {
  FilesTempDir dir;
  const std::string source = records(8);
  dir.writeFile("src.tle", source);
  ChangingHost host(dir, GetParam(), source.size() / 8);
  const RedirectedRun run = runRedirected(host, {"src.tle", "/NCS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.find("All done"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(reportOf(62, 370)), std::string::npos) << run.output;
  EXPECT_NE(run.environment.errors.find(GetParam().reason), std::string::npos)
      << run.environment.errors;
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
}

INSTANTIATE_TEST_SUITE_P(Changes, SourceChangedAhead, ::testing::ValuesIn(kSourceChanges),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProgramRun, NoDescriptorLeftForTheFoldersLockReports67AtStep150) {
  dir.writeFile("AMSAT.KEP", "older");
  host.inject(HostCall::kLock, EMFILE, 0, true);
  run(records(1), "n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find(reportOf(67, 150)), std::string::npos) << output;
  EXPECT_EQ(dir.readFile("AMSAT.KEP"), "older");
}

TEST_F(ProgramRun, DriveGoneWhileWritingEndsWithTheFallbackReportAtTheClose) {
  host.inject(HostCall::kWrite, ENXIO, 0, true);
  host.inject(HostCall::kClose, ENXIO, 0, true);
  run(records(3), "n");
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("error No  71  in line  "), std::string::npos) << output;
  EXPECT_EQ(environment.raw,
            "\r\nDisk not ready in line 3030 of module TLE2AMSA at address 0047:0BD6\r\n");
  // The fallback report is the last word.
  EXPECT_EQ(environment.errors,
            "tle2amsat: error 71 (Disk not ready) at step 3030: cannot close 'src.tle': No such "
            "device or address\n");
  // Both streams are redirected: no end-of-program wait.
  EXPECT_EQ(environment.waits, 0);
}

TEST_F(ProgramRun, OutputRemovedBeforeTheListingReportsStep2040) {
  host.inject(HostCall::kOpenRead, ENOENT, 1);
  run(records(1), "y");
  EXPECT_NE(output.find("Y or N y\r\n\r\n" + reportOf(53, 2040)), std::string::npos) << output;
}

class ThrowingHost : public FakeHostFiles {
 public:
  using FakeHostFiles::FakeHostFiles;
  int read(Handle, char*, std::size_t, std::size_t&) override {
    throw std::runtime_error("unexpected");
  }
};

TEST(ProgramFaults, UnexpectedExceptionEndsThroughTheFallbackReport) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  ThrowingHost host(dir.path());
  const RedirectedRun run = runRedirected(host, {"src.tle", "/NCS"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.environment.raw,
            "\r\nInternal error in line 370 of module TLE2AMSA at address 0100:0172\r\n");
}

TEST(ProgramStops, StopAtTheChecksumQuestionBreaksAndWaitsForAKey) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  FakeHostFiles host(dir.path());
  testing::FakeStandardStreams streams(true, true);
  testing::FakeKeySource keyboard({"!stop"}, false);
  testing::FakeScreen screen;
  Keyboard console(streams, keyboard, &screen);
  TextFile files(host);
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment, withTail({"src.tle"})), 130);
  EXPECT_EQ(environment.raw, "*Break*\r\nHit any key to return to system\r\n");
  EXPECT_EQ(environment.waits, 1);
  EXPECT_EQ(environment.restores, 1);
  EXPECT_FALSE(dir.exists("AMSAT.KEP"));
}

TEST(ProgramStops, TerminateEndsWithoutTheWait) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  FakeHostFiles host(dir.path());
  testing::FakeStandardStreams streams(true, true);
  testing::FakeKeySource keyboard({"!terminate"}, false);
  testing::FakeScreen screen;
  Keyboard console(streams, keyboard, &screen);
  TextFile files(host);
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment, withTail({"src.tle"})), 143);
  // On a terminal the run ends at the start of a line.
  EXPECT_EQ(environment.raw, "*Break*\r\n");
  EXPECT_EQ(environment.waits, 0);
  EXPECT_EQ(environment.errors, "") << "only status 1 is told on the standard error";
}

// A stop while "AMSAT.KEP" is written, its close then failing: the fallback
// report follows, and the status is still the stop's.
TEST(ProgramStops, StopWinsOverTheFallbackReportOfTheClose) {
  FilesTempDir dir;
  // Enough records for the step hook to run while the file is open.
  dir.writeFile("src.tle", records(400));
  FakeHostFiles host(dir.path());
  host.inject(HostCall::kClose, ENXIO, 0, true);
  testing::FakeStandardStreams streams(false, false);
  testing::FakeKeySource keyboard({}, false);
  Keyboard console(streams, keyboard, nullptr);
  TextFile files(host);
  keyboard.onPump = [&](ControlRequests* requests) {
    if (files.isOpen(2)) requests->stop = 1;
  };
  FakeEnvironment environment;
  EXPECT_EQ(runProgram(console, files, environment, withTail({"src.tle", "/NCS"})), 130);
  EXPECT_EQ(environment.raw.substr(0, 9), "*Break*\r\n") << environment.raw;
  EXPECT_NE(environment.raw.find("Disk not ready in line"), std::string::npos) << environment.raw;
  EXPECT_EQ(environment.errors, "");
}

// The line end that keeps the shell's prompt off the program's last line
// goes only where the program left the cursor after text.
TEST(ProgramEnds, OnATerminalTheCursorEndsAtTheStartOfALine) {
  FilesTempDir dir;
  dir.writeFile("src.tle", records(1));
  for (const bool answered : {true, false}) {
    FakeHostFiles host(dir.path());
    testing::FakeStandardStreams streams(false, true, answered ? "n" : "");
    StreamKeySource keyboard(streams);
    testing::FakeScreen screen;
    Keyboard console(streams, keyboard, &screen);
    TextFile files(host);
    FakeEnvironment environment;
    // The input running out at the results question ends the run there.
    EXPECT_EQ(runProgram(console, files, environment, withTail({"src.tle", "/NCS"})), 0);
    EXPECT_EQ(environment.raw, answered ? "" : "\r\n") << answered;
  }
}

}  // namespace
}  // namespace t2a
